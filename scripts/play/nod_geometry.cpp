#include "scripts/play/nod_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Tile units: u from -0.5 (left) to 0.5 (right), v from 0.5 (top) to -0.5 (bottom).
struct Projection {
    int axis;
    float cos_a, sin_a, focal, pivot;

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

engine::Vec2 to_px(engine::Vec2 size, engine::Vec2 uv) { return {size.x * (0.5f + uv.x), size.y * (0.5f - uv.y)}; }

}  // namespace

std::vector<NodGeometry::Strip> NodGeometry::strips(engine::Vec2 size, int axis, float angle, float focal,
                                                    float pivot, int n) {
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
        const float a0 = float(i) / count, a1 = float(i + 1) / count;
        const bool nod = axis == AXIS_NOD;
        const std::array<engine::Vec2, 4> corners =
            nod ? std::array<engine::Vec2, 4>{{{-0.5f, 0.5f - a0}, {0.5f, 0.5f - a0}, {0.5f, 0.5f - a1}, {-0.5f, 0.5f - a1}}}
                : std::array<engine::Vec2, 4>{{{-0.5f + a0, 0.5f}, {-0.5f + a1, 0.5f}, {-0.5f + a1, -0.5f}, {-0.5f + a0, -0.5f}}};
        out[i].uvs = nod ? std::array<engine::Vec2, 4>{{{0, a0}, {1, a0}, {1, a1}, {0, a1}}}
                         : std::array<engine::Vec2, 4>{{{a0, 0}, {a1, 0}, {a1, 1}, {a0, 1}}};
        for (int k = 0; k < 4; ++k) out[i].points[k] = to_px(size, projection.project(corners[k].x, corners[k].y));
    }
}
