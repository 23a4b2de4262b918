/*
 * Tests how CProgressLine times and formats its progress text: Start sets the reference time,
 * Update returns a carriage-return line ending in an erase code only once a second has passed and
 * then no more than every 100 ms, and Finish erases a shown line once.
 */
#include "cli/progress_line.h"

#include <gtest/gtest.h>

using quorvel::cli::CProgressLine;
using namespace std::chrono_literals;

TEST(ProgressLine, SilentForASecondThenAtMostTenTimesASecond)
{
    const CProgressLine::Clock::time_point t0{};
    CProgressLine line;
    EXPECT_EQ(line.Finish(), "") << "nothing shown, nothing to erase";
    line.Start(t0);
    EXPECT_EQ(line.Update(3, 41, t0 + 999ms), "");
    EXPECT_EQ(line.Update(3, 41, t0 + 1s), "\rquorvel-cli: pass 4 of 41\x1b[K");
    // Only 50 ms after the line shown at 1 s, so nothing is written; 1100 ms is 100 ms later and
    // is shown.
    EXPECT_EQ(line.Update(4, 41, t0 + 1050ms), "");
    EXPECT_EQ(line.Update(41, 41, t0 + 1100ms), "\rquorvel-cli: pass 41 of 41\x1b[K");
    EXPECT_EQ(line.Finish(), "\r\x1b[K");
    EXPECT_EQ(line.Finish(), "");

    line.Start(t0 + 5s);
    EXPECT_EQ(line.Update(0, 2, t0 + 5500ms), "") << "a new run waits its own second";
}

TEST(ProgressLine, ShowsTheShareDoneInsideAPass)
{
    const CProgressLine::Clock::time_point t0{};
    CProgressLine line;
    line.Start(t0);
    const struct {
        double fraction;
        const char* text;
    } cases[] = {{0.0, "0%"}, {0.374, "37%"}, {0.999, "99%"}, {1.0, "100%"}, {-0.5, "0%"}, {2.0, "100%"}};
    auto at = t0 + 1s;
    for (const auto& c : cases) {
        EXPECT_EQ(line.Update(0, 1, c.fraction, at), std::string("\rquorvel-cli: pass 1 of 1, ") + c.text + "\x1b[K");
        // A 100 ms step keeps every case shown; fractions are cut to whole percent, so 0.999 reads
        // 99%, and are held within 0 to 100.
        at += 100ms;
    }
}
