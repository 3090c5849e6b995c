#include "engine/timer.h"

namespace engine {

namespace {
// Sums of frame times miss exact ends by rounding; this much short counts as there.
constexpr double TIME_EPSILON = 1e-9;
}  // namespace

void Timer::advance(double delta) {
    if (_fired) return;
    _time_left -= delta;
    if (_time_left > TIME_EPSILON) return;
    _time_left = 0;
    _fired = true;
    timeout.emit();
}

}  // namespace engine
