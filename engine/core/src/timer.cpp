/*
 * Counts down once, by frame deltas or against a clock in milliseconds, and emits timeout at the
 * end.
 */
#include "engine/core/timer.h"

#include <utility>

namespace engine {

Timer::Timer(double seconds, Clock clock)
    : _time_left(seconds), _clock(std::move(clock)), _deadline_ms(double(_clock()) + seconds * 1000) {}

void Timer::advance(double delta) {
    if (_fired) return;
    // With a clock, delta is ignored, so uneven frames do not shift the end.
    _time_left = _clock ? (_deadline_ms - double(_clock())) / 1000 : _time_left - delta;
    if (_time_left > TIME_EPSILON) return;
    _time_left = 0;
    _fired = true;
    timeout.emit();
}

}  // namespace engine
