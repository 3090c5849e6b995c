/*
 * Swings the picture between -amp and +amp radians as phase advances, rebuilding the mesh for each
 * draw; without a tilt it skips the mesh altogether.
 */
#include "scripts/play/polygon_nod_renderer.h"

#include <cmath>

void PolygonNodRenderer::draw(engine::Canvas& canvas, const engine::Texture* texture, engine::Vec2 size, int axis,
                              float phase, float amp) {
    if (!texture) return;
    if (amp <= 0 || axis < 0) {
        canvas.draw_texture(*texture, {{0, 0}, size});
        return;
    }
    NodGeometry::mesh_into(_mesh, size, axis, amp * std::sin(phase), FOCAL, PIVOT, STRIPS);
    canvas.draw_textured_mesh(_mesh.points, _mesh.uvs, _mesh.indices, *texture);
}
