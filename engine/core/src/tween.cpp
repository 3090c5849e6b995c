/*
 * Plays steps in groups: the groups run one after another, the steps inside a group together.
 * advance() adds the frame's time, run_group() applies the eased values, and next_group() moves
 * on, starts another loop or finishes. Time left over from one group carries into the next.
 */
#include "engine/core/tween.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/base/log.h"
#include "engine/core/timer.h"

namespace engine {

namespace {
constexpr double TIME_EPSILON = Timer::TIME_EPSILON;
}  // namespace

Tween& Tween::tween_interval(double seconds) { return add_step(seconds, Ease::Linear, nullptr); }

// A step of zero seconds that is applied once, as soon as its group runs.
Tween& Tween::tween_callback(std::function<void()> fn) {
    return add_step(0, Ease::Linear, [fn = std::move(fn)](float) { fn(); });
}

Tween& Tween::parallel() {
    _parallel_next = true;
    return *this;
}

Tween& Tween::set_parallel(bool parallel) {
    _parallel_all = parallel;
    return *this;
}

// Zero, and anything below it, means endless.
Tween& Tween::set_loops(int loops) {
    _loops = std::max(0, loops);
    return *this;
}

Tween& Tween::set_frame_rate(double fps) {
    _step_period = fps > 0 ? 1 / fps : 0;
    return *this;
}

// Stops without emitting finished.
void Tween::kill() { _running = false; }

Tween& Tween::add_step(double seconds, Ease ease, std::function<void(float)> apply) {
    if (seconds < 0) {
        log_warning("Tween.add_step: negative duration %g, using 0", seconds);
        seconds = 0;
    }
    // The first step opens a group even when parallel was asked for. parallel() holds for one
    // step, set_parallel() until it is changed.
    bool join = (_parallel_next || _parallel_all) && !_groups.empty();
    if (!join) _groups.emplace_back();
    _groups.back().push_back({seconds, ease, std::move(apply)});
    _parallel_next = false;
    return *this;
}

double Tween::group_seconds(size_t group) const {
    double longest = 0;
    for (const Step& step : _groups[group]) longest = std::max(longest, step.seconds);
    return longest;
}

bool Tween::run_group(size_t group) {
    bool applied = false;
    // By index: a callback may add steps to this tween.
    for (size_t i = 0; i < _groups[group].size() && _running; ++i) {
        Step& step = _groups[group][i];
        if (step.done) continue;
        // The tolerance keeps a rounding error from costing an extra frame. A step of zero seconds
        // always counts as ended, so the division is never by zero.
        bool ended = _elapsed + TIME_EPSILON >= step.seconds;
        float t = ended ? 1.f : static_cast<float>(_elapsed / step.seconds);
        if (t >= 1) step.done = true;
        if (step.apply) {
            applied = true;
            _groups[group][i].apply(ease(step.ease, t));
        }
    }
    return applied;
}

// Tells advance() whether to go on with the next group in the same call.
bool Tween::next_group() {
    if (++_group < _groups.size()) return true;
    ++_completed_loops;
    if (_loops > 0 && _completed_loops >= _loops) {
        _running = false;
        finished.emit();
        return false;
    }
    _group = 0;
    for (Group& group : _groups)
        for (Step& step : group) step.done = false;
    // If no group takes any time, looping would use up none of _elapsed and advance() would never
    // leave its loop.
    bool instant = true;
    for (size_t g = 0; g < _groups.size(); ++g) instant = instant && group_seconds(g) == 0;
    if (instant) _elapsed = 0;  // an endless loop of instant steps runs once a frame
    return !instant;
}

bool Tween::advance(double delta) {
    if (!_running) return false;
    if (_groups.empty()) {
        _running = false;
        finished.emit();
        return false;
    }
    if (_step_period > 0) {
        // At 10 fps, three deltas of 0.04 add up to 0.04, 0.08 and 0.12; only the third passes
        // 0.1, and it goes on as one delta of 0.12.
        _unstepped += delta;
        if (_unstepped + TIME_EPSILON < _step_period) return false;
        delta = std::exchange(_unstepped, 0.0);
    }
    _elapsed += delta;
    bool applied = false;
    while (_running) {
        applied = run_group(_group) || applied;
        if (!_running) return applied;  // killed by one of its callbacks
        double seconds = group_seconds(_group);
        if (_elapsed + TIME_EPSILON < seconds) return applied;
        // With 0.35 elapsed in a group of 0.3, the next one starts at 0.05. The max covers a group
        // ended slightly early by the tolerance.
        _elapsed = std::max(0.0, _elapsed - seconds);
        if (!next_group()) return applied;
    }
    return applied;
}

double Tween::next_change_in() const {
    if (!_running) return std::numeric_limits<double>::infinity();
    if (_groups.empty()) return 0;
    // A moving value (or a callback due) changes at the next step; a wait when it ends.
    double until = 0;
    for (const Step& step : _groups[_group]) {
        if (step.done) continue;
        if (step.apply) {
            until = 0;
            break;
        }
        until = std::max(until, step.seconds - _elapsed);
    }
    if (_step_period > 0) until = std::max(until, _step_period);  // it steps only that often
    // _unstepped is time already waited but not yet in _elapsed. A moving value with a period of
    // 0.1 and 0.04 waited changes in 0.06.
    return std::max(0.0, until - _unstepped);
}

}  // namespace engine
