#pragma once
// A one-shot countdown owned by the SceneTree: `timeout` fires once, then the timer is
// freed. Made by SceneTree::create_timer; wait_seconds() awaits one. It counts the tree's
// updates, or a clock of its own.
//
//   tree.create_timer(2.0).timeout.connect(this, [this] { hide_hint(); });
//   co_await engine::wait_seconds(0.5);

#include <cstdint>
#include <functional>

#include "engine/core/ref.h"
#include "engine/core/signal.h"

namespace engine {

class Timer : public Tracked {
public:
    // Sums of frame times miss exact ends by rounding; this much short counts as there.
    static constexpr double TIME_EPSILON = 1e-9;  // seconds

    // A monotonic clock in milliseconds (OS::ticks_msec, or a test's).
    using Clock = std::function<uint64_t()>;

    explicit Timer(double seconds) : _time_left(seconds) {}
    // Counts `clock` instead of the updates: a stalled frame counts at its full length, where
    // the tree counts it as at most MainLoop::MAX_STEP. Fires in the first update at which
    // the clock has run `seconds` on.
    Timer(double seconds, Clock clock);

    Signal<> timeout;

    double time_left() const { return _time_left; }  // seconds
    bool has_fired() const { return _fired; }

    // Counts down by delta seconds and fires when the time is up.
    void advance(double delta);

private:
    double _time_left;
    Clock _clock;             // empty: the updates count
    double _deadline_ms = 0;  // on _clock
    bool _fired = false;
};

}  // namespace engine
