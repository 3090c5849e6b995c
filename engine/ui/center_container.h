#pragma once
// Shows each child at its minimum size, centred in the container.
//
//   auto& center = add_child(std::make_unique<engine::CenterContainer>());
//   center.set_anchors_and_offsets_preset(engine::Control::Preset::FullRect);
//   center.add_child(std::move(panel));

#include "engine/ui/container.h"

namespace engine {

class CenterContainer : public Container {
public:
    Vec2 get_minimum_size() const override { return largest_child_minimum(); }

protected:
    std::span<const std::string_view> theme_classes() const override;
    void sort_children() override;
};

}  // namespace engine
