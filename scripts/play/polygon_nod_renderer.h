#pragma once
// The game's line-cat tilt: the picture drawn as NodRenderer::STRIPS textured quadrilaterals
// from NodGeometry, computed each frame as one mesh; the picture itself is never rebuilt.

#include <vector>

#include "scripts/play/nod_geometry.h"
#include "scripts/play/nod_renderer.h"

class PolygonNodRenderer : public NodRenderer {
public:
    // Nothing without a texture; the plain picture without an axis or with amp <= 0.
    void draw(engine::Canvas& canvas, const engine::Texture* texture, engine::Vec2 size, int axis, float phase,
              float amp) override;

private:
    NodGeometry::Mesh _mesh;  // reused so a frame does not allocate
};
