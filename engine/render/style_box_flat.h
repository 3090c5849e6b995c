#pragma once
// Descriptions of the two box looks the canvas draws: a flat box (fill, rounded corners,
// border, drop shadow) and a nine-patch (a texture whose margins keep their size while
// the middle stretches). Plain values; zero-initialised fields mean "none".
//
//   engine::StyleBoxFlat panel{.bg_color = CREAM, .corner_radius = engine::Corners::all(24),
//                              .border_width = engine::Sides::all(3), .border_color = border,
//                              .shadow_color = shadow, .shadow_size = 4, .shadow_offset = {0, 4}};
//   canvas.draw_style_box(panel, rect);

#include "engine/base/geometry.h"
#include "engine/render/texture.h"

namespace engine {

struct Sides {
    float left = 0, top = 0, right = 0, bottom = 0;
    static constexpr Sides all(float v) { return {v, v, v, v}; }
    constexpr bool operator==(const Sides&) const = default;
};

struct Corners {
    float top_left = 0, top_right = 0, bottom_right = 0, bottom_left = 0;
    static constexpr Corners all(float v) { return {v, v, v, v}; }
    constexpr bool operator==(const Corners&) const = default;
};

struct StyleBoxFlat {
    Color bg_color{0.6f, 0.6f, 0.6f, 1};
    bool draw_center = true;  // false: border and shadow only
    Corners corner_radius{};  // canvas units
    int corner_detail = 8;    // segments per rounded corner
    Sides border_width{};     // canvas units, drawn inside the rectangle
    Color border_color{0.8f, 0.8f, 0.8f, 1};
    Color shadow_color{0, 0, 0, 0};  // transparent: no shadow
    float shadow_size = 0;           // canvas units the shadow spreads beyond the box
    Vec2 shadow_offset{};            // canvas units
    bool anti_aliased = true;        // a one-pixel soft edge
    Sides content_margin{};          // for the controls that lay children inside; not drawn
};

struct NinePatch {
    TextureRef texture;
    Rect2 region{};  // source in texture pixels; empty = the whole texture
    Sides margin{};  // fixed borders, texture pixels (drawn at the same canvas size)
    bool draw_center = true;
    Sides content_margin{};  // for the controls layer; not drawn
};

}  // namespace engine
