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
    EXPECT_EQ(line.Update(4, 41, t0 + 1050ms), "");
    EXPECT_EQ(line.Update(41, 41, t0 + 1100ms), "\rquorvel-cli: pass 41 of 41\x1b[K");
    EXPECT_EQ(line.Finish(), "\r\x1b[K");
    EXPECT_EQ(line.Finish(), "");

    line.Start(t0 + 5s);
    EXPECT_EQ(line.Update(0, 2, t0 + 5500ms), "") << "a new run waits its own second";
}
