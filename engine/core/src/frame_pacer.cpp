#include "engine/core/frame_pacer.h"

namespace engine {

double FramePacer::period_for(bool vsync, double refresh_hz) {
    if (vsync) return 0;
    return 1 / (refresh_hz > 0 ? refresh_hz : DEFAULT_RATE);
}

FramePacer::FramePacer(double period, double start) : _period(period), _next(start) {}

double FramePacer::wait_after(double now) {
    if (_period <= 0) return 0;
    _next += _period;
    if (_next < now) _next = now;
    if (_next > now + _period) _next = now + _period;  // a clock that went back: one frame at most
    return _next - now;
}

}  // namespace engine
