#pragma once
// Filled antialiased discs as one textured octagon each, looking like Canvas::draw_circle (its
// polygon, solid to half a pixel inside the radius, fading to nothing half a pixel outside)
// for a fraction of its triangles. The discs come pre-rendered in one strip texture at radii a quarter
// octave apart; a draw picks the nearest by on-screen radius and scales it the rest,
// through an octagon that holds no more than the canvas's circle would cover.
//
//   engine::TextureRef strip = SoftDiscs::strip();   // hold it while drawing
//   SoftDiscs::draw(canvas, *strip, centre, radius, color);

#include "engine/base/geometry.h"
#include "engine/render/canvas.h"
#include "engine/render/texture.h"

class SoftDiscs {
public:
    static constexpr float RADIUS_MIN = 0.5f;  // px, the smallest disc in the strip
    static constexpr int STEPS_PER_OCTAVE = 4;
    static constexpr int COUNT = 27;  // up to 0.5 x 2^6.5, about 45 px

    // The shared strip: the one last shared while it is held, else made (GL context current).
    static engine::TextureRef strip();
    // Makes `texture` (the strip's pixels, e.g. on an atlas page) the shared strip.
    static void share(const engine::TextureRef& texture);
    // The strip's pixels.
    static engine::Image image();
    // Larger discs than the strip holds fall back to the canvas's own circle.
    static void draw(engine::Canvas& canvas, const engine::Texture& strip, engine::Vec2 centre, float radius,
                     const engine::Color& color);
    // Radius (px) of disc k and its square cell in the strip (texture pixels).
    static float radius_px(int k);
    static engine::Rect2 cell(int k);
};
