/*
 * Turns a tilt phase into chevron positions, sizes and opacities, computed afresh on each call
 * with no state kept between calls. The by-value form wraps chevrons_into, which empties the
 * caller's vector first, so an unknown axis leaves it empty.
 */
#include "scripts/play/cloud_arrows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "scripts/play/nod_geometry.h"

std::vector<CloudArrows::Chevron> CloudArrows::chevrons(float phase, int axis, engine::Vec2 size) {
    std::vector<Chevron> out;
    chevrons_into(out, phase, axis, size);
    return out;
}

void CloudArrows::chevrons_into(std::vector<Chevron>& out, float phase, int axis, engine::Vec2 size) {
    static constexpr std::array<engine::Vec2, 2> SHAKE_SIDES{{{1, 0}, {-1, 0}}};  // right, then left
    static constexpr std::array<engine::Vec2, 2> NOD_SIDES{{{0, -1}, {0, 1}}};    // up, then down
    out.clear();
    if (axis != NodGeometry::AXIS_SHAKE && axis != NodGeometry::AXIS_NOD) return;
    const float s = std::min(size.x, size.y);
    const engine::Vec2 centre = size * 0.5f;
    for (engine::Vec2 dir : axis == NodGeometry::AXIS_SHAKE ? SHAKE_SIDES : NOD_SIDES) {
        const float edge = dir.x != 0 ? size.x * 0.5f : size.y * 0.5f;
        for (int i = 0; i < COUNT_PER_SIDE; ++i) {
            const float offset = float(i) / COUNT_PER_SIDE;
            // fmod keeps the sign of its first argument, so a negative phase is shifted up by one
            // to keep the cycle running forward.
            float p = std::fmod(phase * SPEED + offset, 1.0f);
            if (p < 0) p += 1.0f;
            // Quick at first, then slowing: at phase 5, p is 0.5 and eased 0.75, so the tip stands
            // 7.5 px past the edge at full alpha.
            const float eased = 1 - (1 - p) * (1 - p);
            const float scale = SCALE_MIN + (SCALE_MAX - SCALE_MIN) * p;
            out.push_back({.tip = centre + dir * (edge + TRAVEL_PX * eased),
                           .dir = dir,
                           .span = SPAN * s * scale,
                           .depth = DEPTH * s * scale,
                           .alpha = std::sin(std::numbers::pi_v<float> * p)});
        }
    }
}
