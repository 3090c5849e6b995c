/*
 * Picks one texture from the button's draw mode, falling back to the normal one, and paints it
 * over the whole control through draw_texture_stretched.
 */
#include "engine/ui/texture_button.h"

#include "engine/render/canvas.h"

namespace engine {

std::span<const std::string_view> TextureButton::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"TextureButton", "Control"};
    return TYPES;
}

const TextureRef& TextureButton::current_texture() const {
    switch (draw_mode()) {
        case DrawMode::Disabled: return _disabled_tex ? _disabled_tex : _normal;
        case DrawMode::Pressed:
        // Without a pressed texture, a held button under the pointer keeps its hover look.
        case DrawMode::HoverPressed: return _pressed_tex ? _pressed_tex : _hover && is_hovered() ? _hover : _normal;
        case DrawMode::Hover: return _hover ? _hover : _normal;
        case DrawMode::Normal: break;
    }
    // Focus shows only in Normal mode; the other modes have returned by now.
    return has_focus() && _focused ? _focused : _normal;
}

Vec2 TextureButton::get_minimum_size() const { return _normal && !_ignore_size ? _normal->size() : Vec2{}; }

void TextureButton::draw(Canvas& canvas) {
    if (const TextureRef& t = current_texture()) draw_texture_stretched(canvas, *t, {{}, size()}, _stretch);
}

}  // namespace engine
