#pragma once
// Shows a nine-patch texture over its whole rectangle: the margins keep their size, the
// middle stretches (pill art, frames). Its minimum size is the two margins' sums. Pointer
// events pass (MouseFilter::Ignore by default, as art behind a button should be).
//
//   auto& art = button.add_child(std::make_unique<engine::NinePatchRect>());
//   art.set_patch({.texture = pill, .margin = {40, 0, 40, 0}});
//   art.set_anchors_and_offsets_preset(engine::Control::Preset::FullRect);

#include "engine/ui/control.h"
#include "engine/render/style_box_flat.h"

namespace engine {

class NinePatchRect : public Control {
public:
    NinePatchRect();

    const NinePatch& patch() const { return _patch; }
    void set_patch(NinePatch patch) {
        _patch = std::move(patch);
        queue_redraw();
    }

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;

protected:
    std::span<const std::string_view> theme_classes() const override;

private:
    NinePatch _patch;
};

}  // namespace engine
