#pragma once
// Pure geometry for the canvas: outlines of rounded rectangles and arcs, and ear-clipping
// triangulation of simple polygons. No GL; results go into caller-owned vectors so the
// canvas can reuse its buffers.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/style_box_flat.h"

namespace engine {

class Tessellator {
public:
    // Clockwise outline (on screen) of a rounded rectangle moved outward by `offset`
    // (inward when negative): 4 * (detail + 1) points, corner by corner from the top-left.
    // `normals` (optional) receives the outward unit normal of each point.
    static void rounded_rect(const Rect2& rect, const Corners& radii, int detail, float offset,
                             std::vector<Vec2>& points, std::vector<Vec2>* normals = nullptr);
    // Radii scaled down so that no two corners along a side overlap.
    static Corners fit_radii(const Rect2& rect, const Corners& radii);
    // segments + 1 points on the arc from start to end (radians).
    static void arc(Vec2 center, float radius, float start, float end, int segments, std::vector<Vec2>& points);
    // A segment count that keeps chords about 4 pixels long for a radius in pixels.
    static int segments_for(float radius_px, float angle);
    // Triangle indices (three per triangle) of a simple polygon by ear clipping.
    // Collinear points are allowed; returns false for fewer than 3 points or when the
    // outline self-intersects (the triangles found so far are kept).
    // `ring` is working space, passed in so that a caller drawing every frame can reuse it.
    static bool triangulate(std::span<const Vec2> polygon, std::vector<uint16_t>& indices, std::vector<uint16_t>& ring);
};

}  // namespace engine
