/*
 * Answers layout and drawing requests for whichever look the variant holds: sizes and rectangles
 * all start from content_margin(), while draw() passes the look on to the canvas.
 */
#include "engine/render/style_box.h"

#include "engine/render/canvas.h"

namespace engine {

StyleBox StyleBox::empty(const Sides& content_margin) {
    StyleBox box;
    box._box = content_margin;
    return box;
}

Sides StyleBox::content_margin() const {
    if (const auto* f = flat()) return f->content_margin;
    if (const auto* t = texture()) return t->patch.content_margin;
    // With both looks ruled out, the variant holds the bare margins of an empty box.
    return std::get<Sides>(_box);
}

Vec2 StyleBox::minimum_size() const {
    Sides m = content_margin();
    return {m.left + m.right, m.top + m.bottom};
}

Rect2 StyleBox::content_rect(const Rect2& rect) const {
    Sides m = content_margin();
    // Margins wider than the box leave a size of 0, never a negative one: 20 wide with 15 on each
    // side gives 0.
    Vec2 size{std::max(0.f, rect.size.x - m.left - m.right), std::max(0.f, rect.size.y - m.top - m.bottom)};
    return {{rect.position.x + m.left, rect.position.y + m.top}, size};
}

// An empty box, or a texture box with no texture set, draws nothing.
void StyleBox::draw(Canvas& canvas, const Rect2& rect) const {
    if (const auto* f = flat()) {
        canvas.draw_style_box(*f, rect);
    } else if (const auto* t = texture(); t && t->patch.texture) {
        canvas.draw_nine_patch(t->patch, rect, t->modulate);
    }
}

}  // namespace engine
