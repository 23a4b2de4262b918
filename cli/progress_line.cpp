#include "cli/progress_line.h"

namespace quorvel::cli {

void CProgressLine::Start(Clock::time_point now)
{
    m_start = now;
    m_shown = false;
}

std::string CProgressLine::Update(std::int64_t done, std::int64_t total, Clock::time_point now)
{
    using namespace std::chrono_literals;
    if (now - m_start < 1s || (m_shown && now - m_lastShown < 100ms))
        return {};
    m_shown = true;
    m_lastShown = now;
    return "\rquorvel-cli: pass " + std::to_string(done + 1 > total ? total : done + 1) + " of " +
           std::to_string(total) + "\x1b[K";
}

std::string CProgressLine::Finish()
{
    if (!m_shown)
        return {};
    m_shown = false;
    return "\r\x1b[K";
}

} // namespace quorvel::cli
