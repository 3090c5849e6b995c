/*
 * Lays out and draws a block of text aligned within the control. Measuring and drawing both go
 * through text_layout, so the minimum size and the picture come from the same font, text and wrap
 * width.
 */
#include "engine/ui/label.h"

#include "engine/render/canvas.h"

namespace engine {

namespace {

float fraction(Label::HAlign a) { return a == Label::HAlign::Left ? 0 : a == Label::HAlign::Center ? 0.5f : 1; }
float fraction(Label::VAlign a) { return a == Label::VAlign::Top ? 0 : a == Label::VAlign::Center ? 0.5f : 1; }
TextAlign text_align(Label::HAlign a) {
    return a == Label::HAlign::Left     ? TextAlign::Left
           : a == Label::HAlign::Center ? TextAlign::Center
                                        : TextAlign::Right;
}

}  // namespace

// Finds the top left corner for inner, with h and v as fractions of the leftover room: 41 in 100
// at 0.5 gives floor(29.5) = 29. An inner box larger than outer gets a negative offset, unless the
// fraction is 0.
Vec2 align_in(const Rect2& outer, Vec2 inner, float h, float v) {
    return {outer.position.x + std::floor((outer.size.x - inner.x) * h),
            outer.position.y + std::floor((outer.size.y - inner.y) * v)};
}

Label::Label(std::string_view text) {
    set_mouse_filter(MouseFilter::Ignore);
    _text.set(text);
}

std::span<const std::string_view> Label::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"Label", "Control"};
    return TYPES;
}

const TextLayout* Label::text_layout() const {
    std::optional<Font> font = get_theme_font();
    if (!font) return nullptr;
    float width = _autowrap ? size().x : 0;  // not laid out yet (width 0): one line, not a letter a line
    return &_paragraph.layout(*font, float(get_theme_font_size()), shown_text(),
                              {.max_width = width, .align = text_align(_h_align)});
}

Vec2 Label::get_minimum_size() const {
    const TextLayout* layout = text_layout();
    if (!layout) return {};
    // With wrapping, only the height is demanded: a minimum width taken from the text would stop
    // the label from being made narrower.
    return _autowrap ? Vec2{0, layout->size.y} : layout->size;
}

void Label::draw(Canvas& canvas) {
    const TextLayout* layout = text_layout();
    if (!layout || shown_text().empty()) return;
    Vec2 at = align_in({{}, size()}, layout->size, fraction(_h_align), fraction(_v_align));
    TextOutline outline{float(get_theme_constant("outline_size")), get_theme_color("font_outline_color")};
    canvas.draw_text_layout(*layout, at, get_theme_color("font_color"), outline);
}

}  // namespace engine
