/*
 * Measures and draws a button's box, icon and text. names_of() maps the mode from draw_mode() to
 * theme item names, through which the style box and colours are looked up. get_minimum_size() and
 * draw() count the same parts (icon, gap, text, the strip from right_reserve()), so a change to
 * one needs the matching change in the other.
 */
#include "engine/ui/button.h"

#include "engine/render/canvas.h"

namespace engine {

namespace {

struct ModeNames {
    std::string_view style, font, icon;
};

ModeNames names_of(BaseButton::DrawMode mode) {
    switch (mode) {
        case BaseButton::DrawMode::Normal: return {"normal", "font_color", "icon_normal_color"};
        case BaseButton::DrawMode::Hover: return {"hover", "font_hover_color", "icon_hover_color"};
        case BaseButton::DrawMode::Pressed: return {"pressed", "font_pressed_color", "icon_pressed_color"};
        case BaseButton::DrawMode::HoverPressed:
            return {"hover_pressed", "font_hover_pressed_color", "icon_hover_pressed_color"};
        case BaseButton::DrawMode::Disabled: return {"disabled", "font_disabled_color", "icon_disabled_color"};
    }
    // Reached only by a value outside the enumerators.
    return {"normal", "font_color", "icon_normal_color"};
}

}  // namespace

Button::Button(std::string_view text) { _text.set(text); }

std::span<const std::string_view> Button::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"Button", "Control"};
    return TYPES;
}

const StyleBox& Button::current_stylebox() const { return get_theme_stylebox(names_of(draw_mode()).style); }

Color Button::current_font_color() const {
    DrawMode mode = draw_mode();
    // Focus recolours just the normal look; a focused button under the pointer keeps its hover
    // colour.
    if (mode == DrawMode::Normal && has_focus()) return get_theme_color("font_focus_color");
    return get_theme_color(names_of(mode).font);
}

Color Button::current_icon_color() const {
    DrawMode mode = draw_mode();
    if (mode == DrawMode::Normal && has_focus()) return get_theme_color("icon_focus_color");
    return get_theme_color(names_of(mode).icon);
}

// Returns nullptr without a font or with empty text, which callers take as no text to measure or
// draw.
const TextLayout* Button::text_layout() const {
    std::optional<Font> font = get_theme_font();
    if (!font || shown_text().empty()) return nullptr;
    return &_paragraph.layout(*font, float(get_theme_font_size()), shown_text());
}

Vec2 Button::get_minimum_size() const {
    Vec2 content;
    if (const TextLayout* t = text_layout()) content = t->size;
    if (Vec2 icon = icon_size(); icon.x > 0) {
        // The gap counts only when there is text: text 50 by 20 with an icon 16 by 16 and a
        // separation of 4 gives 70 by 20, before the reserve and the style box.
        float gap = content.x > 0 ? float(get_theme_constant("h_separation")) : 0;
        content = {content.x + gap + icon.x, std::max(content.y, icon.y)};
    }
    content.x += right_reserve();
    // Measured with the "normal" box in every mode, so hovering or pressing does not change the
    // minimum size.
    return content + get_theme_stylebox("normal").minimum_size();
}

void Button::draw_icon(Canvas& canvas, const Rect2& rect) const {
    if (_icon) canvas.draw_texture(*_icon, rect, current_icon_color());
}

void Button::draw(Canvas& canvas) {
    Rect2 whole{{}, size()};
    const StyleBox& box = current_stylebox();
    if (!_flat) box.draw(canvas, whole);
    // Only over the normal look: a focused button still shows its hover and pressed looks.
    if (has_focus() && !_flat && draw_mode() == DrawMode::Normal) get_theme_stylebox("focus").draw(canvas, whole);
    // A flat button skips drawing the box but still takes its content rectangle from it.
    Rect2 content = box.content_rect(whole);
    // Cut off before the icon and text are placed, so neither is laid out over the strip a
    // subclass reserves, as OptionButton does by overriding right_reserve().
    content.size.x = std::max(0.f, content.size.x - right_reserve());
    if (Vec2 icon = icon_size(); icon.x > 0) {
        Vec2 at{content.position.x, content.position.y + std::floor((content.size.y - icon.y) / 2)};
        draw_icon(canvas, {at, icon});
        // The alignment moves only the text, within what the icon leaves: a content width of 100
        // with an icon of 16 and a separation of 4 leaves 80, starting 20 further right.
        float used = icon.x + float(get_theme_constant("h_separation"));
        content.position.x += used;
        content.size.x = std::max(0.f, content.size.x - used);
    }
    const TextLayout* text = text_layout();
    if (!text) return;
    // Horizontal factor for align_in(): 0 left, 0.5 centre, 1 right; the vertical one stays 0.5
    // for all three.
    float h = _alignment == Label::HAlign::Left ? 0 : _alignment == Label::HAlign::Center ? 0.5f : 1;
    Vec2 at = align_in(content, text->size, h, 0.5f);
    TextOutline outline{float(get_theme_constant("outline_size")), get_theme_color("font_outline_color")};
    canvas.draw_text_layout(*text, at, current_font_color(), outline);
}

}  // namespace engine
