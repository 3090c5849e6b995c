#pragma once
// A one-shot countdown owned by the SceneTree: `timeout` fires once, then the timer is
// freed. Made by SceneTree::create_timer; wait_seconds() awaits one.
//
//   tree.create_timer(2.0).timeout.connect(this, [this] { hide_hint(); });
//   co_await engine::wait_seconds(0.5);

#include "engine/core/ref.h"
#include "engine/core/signal.h"

namespace engine {

class Timer : public Tracked {
public:
    // Sums of frame times miss exact ends by rounding; this much short counts as there.
    static constexpr double TIME_EPSILON = 1e-9;  // seconds

    explicit Timer(double seconds) : _time_left(seconds) {}

    Signal<> timeout;

    double time_left() const { return _time_left; }  // seconds
    bool has_fired() const { return _fired; }

    // Counts down by delta seconds and fires when the time is up.
    void advance(double delta);

private:
    double _time_left;
    bool _fired = false;
};

}  // namespace engine
