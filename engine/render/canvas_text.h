#pragma once
// Text drawing on the canvas (Canvas::draw_text, Canvas::draw_text_layout). The canvas
// keeps a glyph atlas and one texture per atlas page, uploaded again when a page changes.
// Glyphs are rasterised at the canvas's pixel scale, in quarter-octave steps, so zoomed
// or animated text stays sharp without filling the atlas with every passing size.
//
//   canvas.draw_text(font, 22, {40, 100}, "Play", Color::hex(0xfff8f0),
//                    {.size = 4, .color = Color::hex(0xb23c28)});

#include "engine/base/geometry.h"

namespace engine {

struct TextOutline {
    float size = 0;           // px, the stroke's total width (half outside the glyph); 0: none
    Color color{0, 0, 0, 1};  // straight alpha
};

class TextPages;  // the canvas's glyph atlas and page textures (engine/render/src/canvas_text.cpp)

}  // namespace engine
