/*
 * Sizes and paints a biscuit disc, with the radius held to at least 1.
 */
#include "scripts/play/cookie_chunk.h"

#include <algorithm>

#include "engine/render/canvas.h"

void CookieChunk::setup(float radius) {
    _radius = std::max(radius, 1.0f);
    set_size({2 * _radius, 2 * _radius});
    set_pivot_offset({_radius, _radius});
    set_mouse_filter(MouseFilter::Ignore);
}

void CookieChunk::draw(engine::Canvas& canvas) {
    engine::Vec2 c{_radius, _radius};
    canvas.draw_circle(c, _radius, BASE_FILL);
    // Its far edge lies about 0.81 of the radius from c, inside the disc.
    canvas.draw_circle(c - engine::Vec2{_radius, _radius} * 0.22f, 0.5f * _radius, CRUMB);
    canvas.draw_circle_outline(c, _radius, EDGE, std::max(0.16f * _radius, 1.5f));
}
