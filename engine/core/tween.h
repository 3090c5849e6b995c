#pragma once
// Animations of values over time. Steps run one after another; parallel() joins the next
// step to the previous one (a group lasts as long as its longest step). A tween starts by
// itself on the next frame, is owned by the node that created it and dies with it.
//
//   auto& tween = create_tween();                  // Node::create_tween or SceneTree's
//   tween.tween_property(*this, &Node2D::set_position, from, to, 0.3, Ease::OutQuad)
//        .parallel()
//        .tween_property(*this, &Node2D::set_modulate, Color{}, Color{1, 1, 1, 0}, 0.3)
//        .tween_interval(0.5)
//        .tween_callback([this] { queue_free(); });
//   co_await tween.finished;
//
// The reference from create_tween is for configuring now; keep a Ref<Tween> to reach the
// tween later (it is freed when it finishes or is killed). A killed tween never emits
// `finished`, so tasks awaiting it are cancelled when it is freed.

#include <concepts>
#include <functional>
#include <vector>

#include "engine/core/ease.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"

namespace engine {

// Linear interpolation of tweenable values: numbers, and types with an engine::lerp.
template <class V>
V interpolate(const V& from, const V& to, float t) {
    if constexpr (std::is_arithmetic_v<V>) {
        return static_cast<V>(from + (to - from) * t);
    } else {
        return lerp(from, to, t);
    }
}

class Tween : public Tracked {
public:
    Signal<> finished;  // after the last step of the last loop

    // Calls target.*setter with values from `from` to `to` over `seconds`. Skipped once
    // the target is destroyed.
    template <class Obj, class Cls, class Arg>
    requires std::derived_from<Obj, Cls> && std::derived_from<Obj, Tracked> Tween& tween_property(
        Obj& target, void (Cls::*setter)(Arg), const std::decay_t<Arg>& from, const std::decay_t<Arg>& to,
        double seconds, Ease ease = Ease::Linear) {
        Ref<Obj> ref{&target};
        return add_step(seconds, ease, [ref, setter, from, to](float t) {
            if (Obj* obj = ref.get()) (obj->*setter)(interpolate(from, to, t));
        });
    }
    // Calls fn(value) with values from `from` to `to` over `seconds`.
    template <class V, class F>
    requires std::invocable<F, V> Tween& tween_method(F fn, V from, V to, double seconds, Ease ease = Ease::Linear) {
        return add_step(seconds, ease, [fn = std::move(fn), from, to](float t) { fn(interpolate(from, to, t)); });
    }
    // Waits `seconds`.
    Tween& tween_interval(double seconds);
    // Calls fn once, when the steps before it are done.
    Tween& tween_callback(std::function<void()> fn);

    // The next step runs together with the previous one.
    Tween& parallel();
    // From now on every step runs together with the previous one (false: back to sequence).
    Tween& set_parallel(bool parallel = true);
    // Runs the whole tween `loops` times; 0 repeats it forever.
    Tween& set_loops(int loops = 0);
    // Steps at most `fps` times a second instead of every frame (0: every frame). A slow
    // animation that runs for ever (a glow's pulse) looks the same at a lower rate, and the
    // frames between its steps are neither updated nor drawn for it.
    Tween& set_frame_rate(double fps);

    // Stops it where it is; no `finished`. It is freed in the next frame.
    void kill();
    // True from creation until it finishes or is killed.
    bool is_running() const { return _running; }
    // Loops finished so far.
    int completed_loops() const { return _completed_loops; }

    // Moves the tween on by delta seconds. The owner calls it once a frame. True when a
    // step set a value or ran a callback (what is on screen may have changed).
    bool advance(double delta);
    // Seconds until advancing it can change anything: 0 while a value is moving (or it has
    // not started), the rest of a wait (tween_interval), the time to its next step at its
    // frame rate; infinite once it stopped.
    double next_change_in() const;

private:
    struct Step {
        double seconds = 0;
        Ease ease = Ease::Linear;
        std::function<void(float)> apply;
        bool done = false;
    };
    using Group = std::vector<Step>;

    Tween& add_step(double seconds, Ease ease, std::function<void(float)> apply);
    double group_seconds(size_t group) const;
    bool run_group(size_t group);
    bool next_group();  // false when nothing more runs this frame

    std::vector<Group> _groups;
    size_t _group = 0;
    double _elapsed = 0;      // in the current group, seconds
    double _step_period = 0;  // seconds between steps at a frame rate; 0: every frame
    double _unstepped = 0;    // seconds not yet handed to the steps at that rate
    int _loops = 1;
    int _completed_loops = 0;
    bool _running = true;
    bool _parallel_next = false;
    bool _parallel_all = false;
};

}  // namespace engine
