#pragma once
// Where a line cat's direction chevrons stand at a given tilt phase: one per side along the
// cat's clearing axis, starting at the tile's edge and drifting outward as they grow and
// fade in and out. Tile draws them; this only lays them out.
//
//   for (const auto& c : CloudArrows::chevrons(phase, NodGeometry::AXIS_SHAKE, size)) ...

#include <vector>

#include "engine/base/geometry.h"

class CloudArrows {
public:
    static constexpr float SPEED = 0.1f;  // cycles per radian of phase
    static constexpr int COUNT_PER_SIDE = 1;
    static constexpr float TRAVEL_PX = 10.0f;
    static constexpr float DEPTH = 0.13f;  // of the shorter edge
    static constexpr float SPAN = 0.15f;   // of the shorter edge
    static constexpr float SCALE_MIN = 0.85f;
    static constexpr float SCALE_MAX = 1.25f;

    struct Chevron {
        engine::Vec2 tip;  // px, tile origin top-left
        engine::Vec2 dir;  // unit, pointing outward
        float span = 0;    // half width across dir, px
        float depth = 0;   // length back from the tip along dir, px
        float alpha = 0;
    };

    CloudArrows() = delete;

    // The chevrons of a tile of `size` px; none for an axis that is neither nod nor shake.
    static std::vector<Chevron> chevrons(float phase, int axis, engine::Vec2 size);
    // The same into `out`, reusing its storage (the per-frame path).
    static void chevrons_into(std::vector<Chevron>& out, float phase, int axis, engine::Vec2 size);
};
