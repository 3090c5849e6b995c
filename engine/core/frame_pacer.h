#pragma once
// Spaces frames on the monotonic clock when nothing else does: without vsync a frame loop
// would draw as fast as the machine allows (off-screen, a whole core or more for nothing).
//
//   FramePacer pacer(FramePacer::period_for(vsync, refresh_hz), now);
//   after each frame: backend.wait(pacer.wait_after(now));

namespace engine {

class FramePacer {
public:
    static constexpr double DEFAULT_RATE = 60;  // frames a second when the display's is unknown

    // Seconds between frames: 0 while a vsynced swap already waits for the display, else one
    // refresh of the display (`refresh_hz`, 0 when unknown: DEFAULT_RATE).
    static double period_for(bool vsync, double refresh_hz);

    FramePacer(double period, double start);
    // Seconds to wait after a frame that ended at `now`. A late frame is not made up for
    // with a burst: the next deadline starts from now. Never more than one period.
    double wait_after(double now);

private:
    double _period;
    double _next;  // when the next frame may start
};

}  // namespace engine
