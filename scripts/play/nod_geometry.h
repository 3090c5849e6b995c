#pragma once
// The strips a line cat's picture is cut into to fake a 3D tilt: the head nods about a
// horizontal hinge (AXIS_NOD) or turns about its vertical centre line (AXIS_SHAKE), seen
// through a simple perspective. Pure geometry; PolygonNodRenderer draws the strips' mesh.
//
//   auto strips = NodGeometry::strips(size, NodGeometry::AXIS_NOD, 0.3f, 2.4f, -0.2f, 16);

#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/geometry.h"

class NodGeometry {
public:
    static constexpr int AXIS_NOD = 0;    // vertical clearer: nods
    static constexpr int AXIS_SHAKE = 1;  // horizontal clearer: shakes

    struct Strip {
        std::array<engine::Vec2, 4> points;  // corners in px, tile origin top-left
        std::array<engine::Vec2, 4> uvs;     // texture coordinates of those corners
    };

    NodGeometry() = delete;

    // max(1, n) strips of a picture of `size` px tilted by `angle` (rad); `focal` is the
    // viewer's distance and `pivot` the nod hinge, both in tile units.
    static std::vector<Strip> strips(engine::Vec2 size, int axis, float angle, float focal, float pivot, int n);
    // The same into `out`, reusing its storage.
    static void strips_into(std::vector<Strip>& out, engine::Vec2 size, int axis, float angle, float focal, float pivot,
                            int n);

    // The same strips as one mesh: each edge two strips share is one pair of vertices, and
    // each strip is two triangles, split along the diagonal from its second corner to its
    // fourth. Reuses the storage of `out` (the per-frame path).
    struct Mesh {
        std::vector<engine::Vec2> points;  // px, tile origin top-left
        std::vector<engine::Vec2> uvs;
        std::vector<uint16_t> indices;  // triangles
    };
    static void mesh_into(Mesh& out, engine::Vec2 size, int axis, float angle, float focal, float pivot, int n);
};
