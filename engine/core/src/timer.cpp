#include "engine/core/timer.h"

namespace engine {

void Timer::advance(double delta) {
    if (_fired) return;
    _time_left -= delta;
    if (_time_left > TIME_EPSILON) return;
    _time_left = 0;
    _fired = true;
    timeout.emit();
}

}  // namespace engine
