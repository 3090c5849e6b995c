#include "engine/core/tween.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/timer.h"

namespace engine {

namespace {
constexpr double TIME_EPSILON = Timer::TIME_EPSILON;
}  // namespace

Tween& Tween::tween_interval(double seconds) { return add_step(seconds, Ease::Linear, nullptr); }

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

Tween& Tween::set_loops(int loops) {
    _loops = std::max(0, loops);
    return *this;
}

void Tween::kill() { _running = false; }

Tween& Tween::add_step(double seconds, Ease ease, std::function<void(float)> apply) {
    if (seconds < 0) {
        log_warning("Tween.add_step: negative duration %g, using 0", seconds);
        seconds = 0;
    }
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

void Tween::run_group(size_t group) {
    // By index: a callback may add steps to this tween.
    for (size_t i = 0; i < _groups[group].size() && _running; ++i) {
        Step& step = _groups[group][i];
        if (step.done) continue;
        bool ended = _elapsed + TIME_EPSILON >= step.seconds;
        float t = ended ? 1.f : static_cast<float>(_elapsed / step.seconds);
        if (t >= 1) step.done = true;
        if (step.apply) _groups[group][i].apply(ease(step.ease, t));
    }
}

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
    bool instant = true;
    for (size_t g = 0; g < _groups.size(); ++g) instant = instant && group_seconds(g) == 0;
    if (instant) _elapsed = 0;  // an endless loop of instant steps runs once a frame
    return !instant;
}

void Tween::advance(double delta) {
    if (!_running) return;
    if (_groups.empty()) {
        _running = false;
        finished.emit();
        return;
    }
    _elapsed += delta;
    while (_running) {
        run_group(_group);
        if (!_running) return;  // killed by one of its callbacks
        double seconds = group_seconds(_group);
        if (_elapsed + TIME_EPSILON < seconds) return;
        _elapsed = std::max(0.0, _elapsed - seconds);
        if (!next_group()) return;
    }
}

}  // namespace engine
