/*
 * Builds a node whose own tween waits, sweeps its progress from 0 to 1 and then queues it for
 * freeing.
 */
#include "scripts/play/effect_mark.h"

#include "engine/core/tween.h"

EffectMark& EffectMark::spawn(engine::Node& parent, double seconds, Painter painter, double delay) {
    auto made = std::make_unique<EffectMark>();
    made->_painter = std::move(painter);
    EffectMark& mark = parent.add_child(std::move(made));
    mark.create_tween()
        .tween_interval(delay)
        .tween_callback([&mark] { mark._started = true; })
        .tween_property(mark, &EffectMark::set_progress, 0.0f, 1.0f, seconds)
        .tween_callback([&mark] { mark.queue_free(); });
    return mark;
}

void EffectMark::draw(engine::Canvas& canvas) {
    // Without the started flag, progress 0 would be painted during the delay.
    if (_started && _painter) _painter(canvas, _t);
}
