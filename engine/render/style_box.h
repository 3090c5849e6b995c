#pragma once
// The look of a box as themes and controls hold it: nothing (only content margins), a flat
// box (StyleBoxFlat: fill, corners, border, shadow) or a texture box (a nine-patch with a
// tint). A plain value; copying shares the texture.
//
//   engine::StyleBox normal = engine::StyleBoxFlat{.bg_color = CORAL, .corner_radius = Corners::all(18),
//                                                  .content_margin = {30, 10, 30, 14}};
//   engine::StyleBox frame = engine::StyleBoxTexture{.patch = {.texture = tex, .margin = Sides::all(24)}};
//   box.draw(canvas, rect);
//   Rect2 inner = box.content_rect(rect);   // where a control puts its text or children

#include <variant>

#include "engine/base/geometry.h"
#include "engine/render/style_box_flat.h"

namespace engine {

class Canvas;

struct StyleBoxTexture {
    NinePatch patch;   // texture, fixed margins, content margins
    Color modulate{};  // multiplies the texture's colours
};

class StyleBox {
public:
    // An empty box: draws nothing.
    StyleBox() = default;
    StyleBox(const StyleBoxFlat& flat) : _box(flat) {}           // NOLINT: a look converts to a box
    StyleBox(const StyleBoxTexture& texture) : _box(texture) {}  // NOLINT
    // An empty box that still keeps its content this far from the edges.
    static StyleBox empty(const Sides& content_margin);

    bool is_empty() const { return std::holds_alternative<Sides>(_box); }
    const StyleBoxFlat* flat() const { return std::get_if<StyleBoxFlat>(&_box); }
    const StyleBoxTexture* texture() const { return std::get_if<StyleBoxTexture>(&_box); }

    Sides content_margin() const;
    // The room the margins take: (left + right, top + bottom).
    Vec2 minimum_size() const;
    // The rectangle left for content inside `rect`.
    Rect2 content_rect(const Rect2& rect) const;
    void draw(Canvas& canvas, const Rect2& rect) const;

private:
    std::variant<Sides, StyleBoxFlat, StyleBoxTexture> _box;
};

}  // namespace engine
