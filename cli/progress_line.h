#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

namespace quorvel::cli {

// The progress line of a long run on a terminal: nothing for the first second,
// then "pass X of Y" at most ten times a second, erased when the run ends.
class CProgressLine {
public:
    using Clock = std::chrono::steady_clock;

    explicit CProgressLine(std::string program = "quorvel-cli") : m_program(std::move(program)) {}

    void Start(Clock::time_point now);
    // The text to write now (carriage return and line), or nothing.
    std::string Update(std::int64_t done, std::int64_t total, Clock::time_point now);
    // The same with the share of the run done (0 to 1) as a whole percentage, which
    // moves inside a long pass: "pass 1 of 1, 37%".
    std::string Update(std::int64_t done, std::int64_t total, double fraction, Clock::time_point now);
    // What erases the line, if one was written.
    std::string Finish();

private:
    bool Due(Clock::time_point now);
    std::string PassText(std::int64_t done, std::int64_t total) const;

    std::string m_program;

    Clock::time_point m_start;
    Clock::time_point m_lastShown;
    bool m_shown = false;
};

} // namespace quorvel::cli
