// The flight path arithmetic: curve, tangent, pull-back and how a fish turns along its travel.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "scripts/play/fish_path.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Where a vector of the image points after the turn (and the vertical mirror).
engine::Vec2 turned(engine::Vec2 v, float angle, float y_scale = 1) {
    // The mirror comes before the turn, as the order changes the result. With y pointing down, a
    // quarter turn takes {-1, 0} to {0, -1}, so a left-facing nose points up.
    v.y *= y_scale;
    return {v.x * std::cos(angle) - v.y * std::sin(angle), v.x * std::sin(angle) + v.y * std::cos(angle)};
}

// Brings an angle difference into -PI to PI, so 2 * PI - 0.1 reads as -0.1 and not as a large
// jump.
float wrap(float a) { return std::remainder(a, 2 * PI); }

constexpr engine::Vec2 NOSE{-1, 0};  // the art faces left
constexpr engine::Vec2 BELLY{0, 1};

TEST(FishPath, CurveRunsFromStartThroughTheControlPullToTarget) {
    const engine::Vec2 a{0, 0}, b{50, -100}, c{100, 0};
    struct Case {
        // At 0.5 the weights are 1/4, 1/2 and 1/4, giving {25 + 25, -50}; the curve is pulled
        // towards b without reaching it.
        float t;
        engine::Vec2 point;
    } cases[] = {{0, a}, {1, c}, {0.5f, {50, -50}}, {0.25f, {25, -37.5f}}};
    for (const Case& k : cases) {
        engine::Vec2 p = FishPath::bezier(a, b, c, k.t);
        EXPECT_NEAR(p.x, k.point.x, 1e-4f) << k.t;
        EXPECT_NEAR(p.y, k.point.y, 1e-4f) << k.t;
    }
    engine::Vec2 mid = FishPath::tangent(a, b, c, 0.5f);
    EXPECT_NEAR(mid.y, 0, 1e-4f) << "horizontal at the top of a symmetric arc";
    EXPECT_GT(mid.x, 0);
    // The tangent is not normalized: at the start it is 2 * (b - a).
    engine::Vec2 t0 = FishPath::tangent(a, b, c, 0);
    EXPECT_NEAR(t0.x, 100, 1e-4f);
    EXPECT_NEAR(t0.y, -200, 1e-4f);
}

TEST(FishPath, PullbackMovesAwayFromTheTarget) {
    engine::Vec2 back = FishPath::pullback({100, 100}, {100, 0});
    EXPECT_NEAR(back.x, 100, 1e-4f);
    EXPECT_NEAR(back.y, 100 + FishPath::ANTICIPATE_DIST, 1e-4f);
    // The target is 50 away in direction {-0.6, -0.8}, so 26 px the other way is {15.6, 20.8}.
    engine::Vec2 diag = FishPath::pullback({0, 0}, {-30, -40});
    EXPECT_NEAR(diag.x, 26 * 0.6f, 1e-4f);
    EXPECT_NEAR(diag.y, 26 * 0.8f, 1e-4f);
    // A gap of 0.0005 is too short to give a direction, so the point comes back unchanged.
    engine::Vec2 same = FishPath::pullback({5, 5}, {5, 5.0005f});
    EXPECT_EQ(same.x, 5);
    EXPECT_EQ(same.y, 5);
}

TEST(FishPath, HeadingKeepsTheBellyDownAndIsContinuousAcrossVerticalTravel) {
    float previous = 0;
    for (int i = 0; i < 72; ++i) {
        SCOPED_TRACE(i);
        engine::Vec2 vel = engine::Vec2::from_angle(2 * PI * i / 72) * 10;
        float a = FishPath::heading_angle(vel);
        EXPECT_GE(turned(BELLY, a).y, -1e-4f) << "belly down";
        engine::Vec2 nose = turned(NOSE, a);
        // Only the tilt is compared: for travel to the right the angle is 0 and the nose still
        // points left.
        EXPECT_NEAR(nose.y * 10, vel.y, 1e-3f) << "the nose tilts with the vertical travel";
        if (i > 0) {
            EXPECT_LT(std::fabs(wrap(a - previous)), 2 * PI / 72 * 1.01f) << "no jump between neighbours";
        }
        previous = a;
    }
}

TEST(FishPath, NoseFirstPointsAlongTheTravelWithTheBellyDown) {
    for (int i = 0; i < 72; ++i) {
        SCOPED_TRACE(i);
        // The small offset keeps the samples off exactly vertical travel, where the belly points
        // sideways and either flip would fit.
        engine::Vec2 vel = engine::Vec2::from_angle(2 * PI * i / 72 + 0.01f);
        float a = FishPath::nose_first_angle(vel);
        float y_scale = FishPath::nose_first_flip(vel) ? -1.0f : 1.0f;
        engine::Vec2 nose = turned(NOSE, a, y_scale);
        EXPECT_NEAR(nose.x, vel.x, 1e-4f);
        EXPECT_NEAR(nose.y, vel.y, 1e-4f);
        EXPECT_GE(turned(BELLY, a, y_scale).y, -1e-4f) << "belly down";
    }
    // Travel to the right needs a half turn, which would put the belly on top without the flip.
    EXPECT_TRUE(FishPath::nose_first_flip({1, 0}));
    EXPECT_FALSE(FishPath::nose_first_flip({-1, 0}));
}

}  // namespace
