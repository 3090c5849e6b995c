/*
 * Cuts a tile into strips, tilts their corners and projects them to pixels, while the texture
 * coordinates keep the flat picture's fractions. strips_into writes four corners for each strip;
 * mesh_into walks the same edges but stores each one once and joins them through indices. Both
 * take the sine and cosine once, in a Projection.
 */
#include "scripts/play/nod_geometry.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Tile units: u from -0.5 (left) to 0.5 (right), v from 0.5 (top) to -0.5 (bottom).
struct Projection {
    int axis;
    float cos_a, sin_a, focal, pivot;

    // Rotates the point about the hinge, then scales it by focal / (focal - z), so what comes
    // nearer grows. Nodding by 0.3 with focal 2.4 and pivot -0.2 takes the top edge, v = 0.5, to
    // vr = 0.7, z = 0.207, s = 1.094 and finally v = 0.513; a point at v = pivot stays put. focal
    // must exceed z, or the scale divides by zero or turns negative.
    engine::Vec2 project(float u, float v) const {
        if (axis == NodGeometry::AXIS_NOD) {
            float vr = v - pivot;
            float z = vr * sin_a;
            float s = focal / (focal - z);
            return {u * s, (vr * cos_a + pivot) * s};
        }
        float z = u * sin_a;
        float s = focal / (focal - z);
        return {u * cos_a * s, v * s};
    }
};

// v points up while pixels count down, hence the minus: (-0.5, 0.5) becomes (0, 0).
engine::Vec2 to_px(engine::Vec2 size, engine::Vec2 uv) { return {size.x * (0.5f + uv.x), size.y * (0.5f - uv.y)}; }

}  // namespace

std::vector<NodGeometry::Strip> NodGeometry::strips(engine::Vec2 size, int axis, float angle, float focal, float pivot,
                                                    int n) {
    std::vector<Strip> out;
    strips_into(out, size, axis, angle, focal, pivot, n);
    return out;
}

void NodGeometry::strips_into(std::vector<Strip>& out, engine::Vec2 size, int axis, float angle, float focal,
                              float pivot, int n) {
    const Projection projection{axis, std::cos(angle), std::sin(angle), focal, pivot};
    const int count = std::max(1, n);
    out.resize(count);
    for (int i = 0; i < count; ++i) {
        // The next strip gets its a0 from the same expression as this a1, so neighbours meet
        // without a gap.
        const float a0 = float(i) / count, a1 = float(i + 1) / count;
        const bool nod = axis == AXIS_NOD;
        const std::array<engine::Vec2, 4> corners =
            nod ? std::array<engine::Vec2, 4>{{{-0.5f, 0.5f - a0},
                                               {0.5f, 0.5f - a0},
                                               {0.5f, 0.5f - a1},
                                               {-0.5f, 0.5f - a1}}}
                : std::array<engine::Vec2, 4>{
                      {{-0.5f + a0, 0.5f}, {-0.5f + a1, 0.5f}, {-0.5f + a1, -0.5f}, {-0.5f + a0, -0.5f}}};
        out[i].uvs = nod ? std::array<engine::Vec2, 4>{{{0, a0}, {1, a0}, {1, a1}, {0, a1}}}
                         : std::array<engine::Vec2, 4>{{{a0, 0}, {a1, 0}, {a1, 1}, {a0, 1}}};
        for (int k = 0; k < 4; ++k) out[i].points[k] = to_px(size, projection.project(corners[k].x, corners[k].y));
    }
}

void NodGeometry::mesh_into(Mesh& out, engine::Vec2 size, int axis, float angle, float focal, float pivot, int n) {
    const Projection projection{axis, std::cos(angle), std::sin(angle), focal, pivot};
    const int count = std::max(1, n);
    const bool nod = axis == AXIS_NOD;
    out.points.clear();
    out.uvs.clear();
    out.indices.clear();
    // Edge k of the strips: vertices 2k and 2k + 1 (left and right when nodding, top and
    // bottom when shaking), in the corners' units of strips_into.
    for (int k = 0; k <= count; ++k) {
        const float a = float(k) / count;
        const std::array<engine::Vec2, 2> ends =
            nod ? std::array<engine::Vec2, 2>{{{-0.5f, 0.5f - a}, {0.5f, 0.5f - a}}}
                : std::array<engine::Vec2, 2>{{{-0.5f + a, 0.5f}, {-0.5f + a, -0.5f}}};
        for (const engine::Vec2 end : ends) out.points.push_back(to_px(size, projection.project(end.x, end.y)));
        out.uvs.insert(out.uvs.end(), nod ? std::initializer_list<engine::Vec2>{{0, a}, {1, a}}
                                          : std::initializer_list<engine::Vec2>{{a, 0}, {a, 1}});
    }
    // The highest index is 2 * count + 1 and has to fit 16 bits, so count may be at most 32767.
    for (int i = 0; i < count; ++i) {
        // The strip's corners in strips_into's order: top-left, top-right, bottom-right, bottom-left.
        const auto e = uint16_t(2 * i);
        const std::array<uint16_t, 4> c =
            nod ? std::array<uint16_t, 4>{e, uint16_t(e + 1), uint16_t(e + 3), uint16_t(e + 2)}
                : std::array<uint16_t, 4>{e, uint16_t(e + 2), uint16_t(e + 3), uint16_t(e + 1)};
        // For the first strip when nodding, c is {0, 1, 3, 2}, which gives the triangles 2, 0, 1
        // and 1, 3, 2.
        out.indices.insert(out.indices.end(), {c[3], c[0], c[1], c[1], c[2], c[3]});
    }
}
