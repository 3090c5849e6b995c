/*
 * Insets its children by four theme constants, and adds the same four to the largest child's
 * minimum so that a container given its minimum size has room for both.
 */
#include "engine/ui/margin_container.h"

namespace engine {

std::span<const std::string_view> MarginContainer::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"MarginContainer", "Container", "Control"};
    return TYPES;
}

Sides MarginContainer::margins() const {
    return {float(get_theme_constant("margin_left")), float(get_theme_constant("margin_top")),
            float(get_theme_constant("margin_right")), float(get_theme_constant("margin_bottom"))};
}

Vec2 MarginContainer::get_minimum_size() const {
    Sides m = margins();
    return largest_child_minimum() + Vec2{m.left + m.right, m.top + m.bottom};
}

void MarginContainer::sort_children() {
    Sides m = margins();
    // Clamped at zero: with margins of 15 and 15 in a width of 20, children get width 0, not -10.
    Rect2 inner{{m.left, m.top},
                {std::max(0.f, size().x - m.left - m.right), std::max(0.f, size().y - m.top - m.bottom)}};
    for_each_child([&](Control& c) { fit_child_in_rect(c, inner); });
}

}  // namespace engine
