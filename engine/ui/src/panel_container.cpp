/*
 * Draws the "panel" stylebox behind its children and fits each child into that box's content
 * rectangle. The minimum size adds the box's own minimum to the largest child's, so measuring,
 * layout and drawing must keep using the same stylebox.
 */
#include "engine/ui/panel_container.h"

namespace engine {

PanelContainer::PanelContainer() { set_mouse_filter(MouseFilter::Stop); }

std::span<const std::string_view> PanelContainer::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"PanelContainer", "Container", "Control"};
    return TYPES;
}

Vec2 PanelContainer::get_minimum_size() const {
    return largest_child_minimum() + get_theme_stylebox("panel").minimum_size();
}

void PanelContainer::sort_children() {
    Rect2 inner = get_theme_stylebox("panel").content_rect({{}, size()});
    for_each_child([&](Control& c) { fit_child_in_rect(c, inner); });
}

void PanelContainer::draw(Canvas& canvas) { get_theme_stylebox("panel").draw(canvas, {{}, size()}); }

}  // namespace engine
