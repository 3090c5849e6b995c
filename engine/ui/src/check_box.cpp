/*
 * Draws a toggle button's state as a box, taken from a theme icon when there is one and otherwise
 * built from style boxes. Both icon_size and draw_icon go through box_icon, so the space measured
 * and the picture drawn follow the same pressed and disabled state.
 */
#include "engine/ui/check_box.h"

#include "engine/render/canvas.h"

namespace engine {

CheckBox::CheckBox(std::string_view text) : Button(text) {
    set_toggle_mode(true);
    set_alignment(Label::HAlign::Left);
}

std::span<const std::string_view> CheckBox::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"CheckBox", "Button", "Control"};
    return TYPES;
}

const TextureRef& CheckBox::box_icon() const {
    if (is_disabled()) return get_theme_icon(is_pressed() ? "checked_disabled" : "unchecked_disabled");
    return get_theme_icon(is_pressed() ? "checked" : "unchecked");
}

Vec2 CheckBox::icon_size() const {
    if (const TextureRef& icon = box_icon()) return icon->size();
    float side = float(get_theme_constant("check_size"));
    return {side, side};
}

void CheckBox::draw_icon(Canvas& canvas, const Rect2& rect) const {
    if (const TextureRef& icon = box_icon()) {
        canvas.draw_texture(*icon, rect, current_icon_color());
        return;
    }
    // A tenth of the width, never under 1: a box 30 wide gets a border of 3, and its check mark
    // below is inset by 6 on each side.
    float border = std::max(1.f, std::floor(rect.size.x / 10));
    canvas.draw_style_box({.bg_color = {0, 0, 0, 0},
                           .corner_radius = Corners::all(border * 2),
                           .border_width = Sides::all(border),
                           .border_color = current_font_color()},
                          rect);
    if (is_pressed())
        canvas.draw_style_box({.bg_color = current_icon_color(), .corner_radius = Corners::all(border)},
                              rect.grow(-border * 2));
}

}  // namespace engine
