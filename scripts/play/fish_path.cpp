/*
 * Computes points and directions on a quadratic flight curve and turns a direction into a rotation
 * for the fish image.
 */
#include "scripts/play/fish_path.h"

#include <cmath>

engine::Vec2 FishPath::bezier(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, float t) {
    float u = 1 - t;
    return a * (u * u) + b * (2 * u * t) + c * (t * t);
}

engine::Vec2 FishPath::tangent(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, float t) {
    return (b - a) * (2 * (1 - t)) + (c - b) * (2 * t);
}

engine::Vec2 FishPath::pullback(engine::Vec2 start, engine::Vec2 target) {
    engine::Vec2 away = start - target;
    if (away.length() < 0.001f) return start;
    return start + away.normalized() * ANTICIPATE_DIST;
}

// Using -|vel.x| mirrors rightward travel to the left: (3, 0) gives atan2(0, -3) - pi = 0, no
// tilt.
float FishPath::heading_angle(engine::Vec2 vel) { return std::atan2(vel.y, -std::fabs(vel.x)) - FORWARD_ANGLE; }

float FishPath::nose_first_angle(engine::Vec2 vel) { return vel.angle() - FORWARD_ANGLE; }
