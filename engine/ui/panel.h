#pragma once
// A plain box drawn with the theme's "panel" style box (type "Panel"); it takes pointer
// events, so presses on it do not reach what lies below. Children keep their anchors.
//
//   auto& backdrop = add_child(std::make_unique<engine::Panel>());
//   backdrop.set_anchors_and_offsets_preset(engine::Control::Preset::FullRect);
//   backdrop.add_theme_stylebox_override("panel", StyleBoxFlat{.bg_color = {0, 0, 0, 0.5f}});

#include "engine/ui/control.h"

namespace engine {

class Panel : public Control {
public:
    void draw(Canvas& canvas) override;

protected:
    std::span<const std::string_view> theme_classes() const override;
};

}  // namespace engine
