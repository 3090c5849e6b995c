#include "scripts/play/polygon_nod_renderer.h"

#include <cmath>

void PolygonNodRenderer::draw(engine::Canvas& canvas, const engine::Texture* texture, engine::Vec2 size, int axis,
                              float phase, float amp) {
    if (!texture) return;
    if (amp <= 0 || axis < 0) {
        canvas.draw_texture(*texture, {{0, 0}, size});
        return;
    }
    NodGeometry::strips_into(_strips, size, axis, amp * std::sin(phase), FOCAL, PIVOT, STRIPS);
    for (const NodGeometry::Strip& strip : _strips) canvas.draw_textured_polygon(strip.points, strip.uvs, *texture);
}
