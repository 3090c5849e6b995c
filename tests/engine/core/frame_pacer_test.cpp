// Frame pacing: how long the loop waits after each frame, for fast, slow and late frames.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/frame_pacer.h"

namespace {

using engine::FramePacer;

TEST(FramePacerTest, ThePeriodIsOneRefreshUnlessVsyncWaitsAlready) {
    struct Case {
        bool vsync;
        double refresh;
        double period;
    };
    const Case cases[] = {
        {true, 60, 0},  // the swap waits
        {true, 0, 0},
        {false, 0, 1.0 / 60},  // off-screen: no display to follow
        {false, 144, 1.0 / 144},
        {false, -5, 1.0 / 60},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FramePacer::period_for(c.vsync, c.refresh), c.period) << c.vsync << " " << c.refresh;
}

TEST(FramePacerTest, FramesKeepToTheirDeadlinesAndALateOneIsNotMadeUpFor) {
    const double p = 0.01;
    FramePacer pacer(p, 100);
    struct Step {
        double ends_at;
        double wait;
    };
    const Step steps[] = {
        {100.002, 0.008},  // a fast frame waits out the rest of its period
        {100.010, 0.010},  // a frame that took no time: a whole period
        {100.050, 0},      // late: no wait, and the deadline restarts from now
        {100.051, 0.009},  // not two quick frames to catch up
        {100.060, 0.010},
    };
    for (const Step& s : steps) EXPECT_NEAR(pacer.wait_after(s.ends_at), s.wait, 1e-9) << s.ends_at;
}

TEST(FramePacerTest, NoPeriodNeverWaitsAndABackwardClockWaitsOnePeriodAtMost) {
    FramePacer unpaced(0, 0);
    for (double now : {0.0, 0.001, 5.0}) EXPECT_EQ(unpaced.wait_after(now), 0);
    FramePacer pacer(0.01, 50);
    EXPECT_NEAR(pacer.wait_after(1), 0.01, 1e-9);       // the clock jumped back 49 s
    EXPECT_NEAR(pacer.wait_after(1.012), 0.008, 1e-9);  // and keeps its deadlines from there
}

}  // namespace
