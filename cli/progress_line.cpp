/*
 * Formats a terminal progress line on a clock the caller passes in. Start marks when the run
 * began. Each Update returns text only when Due allows it, and Finish erases the line once one has
 * been shown.
 */
#include "cli/progress_line.h"

#include <algorithm>

namespace quorvel::cli {

void CProgressLine::Start(Clock::time_point now)
{
    m_start = now;
    m_shown = false;
}

bool CProgressLine::Due(Clock::time_point now)
{
    using namespace std::chrono_literals;
    // Nothing is shown in the first second after Start. After that, lines come at least 100 ms
    // apart; m_shown lets the first line through without a gap.
    if (now - m_start < 1s || (m_shown && now - m_lastShown < 100ms))
        return false;
    m_shown = true;
    m_lastShown = now;
    return true;
}

std::string CProgressLine::PassText(std::int64_t done, std::int64_t total) const
{
    // The pass shown is the one under way, done + 1, capped at total so that a finished run of 3
    // reads "pass 3 of 3" rather than 4.
    return "\r" + m_program + ": pass " + std::to_string(done + 1 > total ? total : done + 1) + " of " +
           std::to_string(total);
}

std::string CProgressLine::Update(std::int64_t done, std::int64_t total, Clock::time_point now)
{
    if (!Due(now))
        return {};
    return PassText(done, total) + "\x1b[K";
}

std::string CProgressLine::Update(std::int64_t done, std::int64_t total, double fraction, Clock::time_point now)
{
    constexpr double kPercent = 100.0;
    if (!Due(now))
        return {};
    // The fraction is clamped first, so 0.374 gives 37 and anything above 1 gives 100.
    const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * kPercent);
    return PassText(done, total) + ", " + std::to_string(percent) + "%\x1b[K";
}

std::string CProgressLine::Finish()
{
    if (!m_shown)
        return {};
    m_shown = false;
    return "\r\x1b[K";
}

} // namespace quorvel::cli
