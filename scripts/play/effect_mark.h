#pragma once
// A short-lived drawn mark of the move replay (ring, beam, streak, wave, glint): a painter
// called with the mark's progress 0..1, driven by its own tween; the mark frees itself at 1.
//
//   EffectMark::spawn(view, 0.2, [](engine::Canvas& c, float t) { ... });

#include <functional>

#include "engine/render/canvas.h"
#include "engine/core/canvas_item.h"

class EffectMark : public engine::Node2D {
public:
    using Painter = std::function<void(engine::Canvas&, float)>;

    // A new mark under parent, starting after delay and living for seconds.
    static EffectMark& spawn(engine::Node& parent, double seconds, Painter painter, double delay = 0);

    void set_progress(float t) { change(_t, t); }
    float progress() const { return _t; }
    void draw(engine::Canvas& canvas) override;

private:
    Painter _painter;
    float _t = 0;
    bool _started = false;
};
