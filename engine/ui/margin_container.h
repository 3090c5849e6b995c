#pragma once
// Keeps its children inside margins (theme constants "margin_left", "margin_top",
// "margin_right", "margin_bottom", canvas units); each child fills the inner rectangle
// by its size flags.
//
//   auto& margin = add_child(std::make_unique<engine::MarginContainer>());
//   margin.add_theme_constant_override("margin_left", 16);

#include "engine/ui/container.h"

namespace engine {

class MarginContainer : public Container {
public:
    Vec2 get_minimum_size() const override;

protected:
    std::span<const std::string_view> theme_classes() const override;
    void sort_children() override;

private:
    Sides margins() const;
};

}  // namespace engine
