#pragma once
// A box drawn with the theme's "panel" style box (type "PanelContainer") whose children
// fill the box's content rectangle (inside the style box's content margins). It takes
// pointer events (MouseFilter::Stop), like a Panel.
//
//   auto& card = column.add_child(std::make_unique<engine::PanelContainer>());
//   card.set_theme_type_variation("Chip");
//   card.add_child(std::make_unique<engine::Label>()).set_text("SCORE");

#include "engine/ui/container.h"

namespace engine {

class PanelContainer : public Container {
public:
    PanelContainer();

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;

protected:
    std::span<const std::string_view> theme_classes() const override;
    void sort_children() override;
};

}  // namespace engine
