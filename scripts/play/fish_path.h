#pragma once
// Path arithmetic of everything that flies over the play screen: a quadratic curve, its
// tangent, the pull-back before a flight and how a fish image turns along its travel.
// Screen coordinates (y down); angles are atan2(y, x). The fish art faces left.
//
//   Vec2 p = FishPath::bezier(start, ctrl, target, t);
//   fish.set_rotation(FishPath::heading_angle(FishPath::tangent(start, ctrl, target, t)));

#include <numbers>

#include "engine/base/geometry.h"

class FishPath {
public:
    static constexpr float ANTICIPATE_DIST = 26.0f;                    // px, pull-back distance
    static constexpr float FORWARD_ANGLE = std::numbers::pi_v<float>;  // the nose points to -x

    FishPath() = delete;

    static engine::Vec2 bezier(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, float t);
    static engine::Vec2 tangent(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, float t);
    // start moved ANTICIPATE_DIST away from target; start itself when the two coincide.
    static engine::Vec2 pullback(engine::Vec2 start, engine::Vec2 target);
    // Keeps facing left and only tilts with the vertical travel: never upside down.
    static float heading_angle(engine::Vec2 vel);
    // Nose along the travel; mirror vertically when nose_first_flip so the belly stays down.
    static float nose_first_angle(engine::Vec2 vel);
    static bool nose_first_flip(engine::Vec2 vel) { return vel.x > 0; }
};
