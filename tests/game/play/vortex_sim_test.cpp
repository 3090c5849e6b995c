// The orbit of a cat drawn into a rainbow: one spring step, the seeded jitter on 64 bits, the
// sideways launch, capture within the radius at any step size, the stretch, the lean, and when
// a vortex's centre may crush (including movers that start inside the capture radius).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "scripts/play/board_effects.h"
#include "scripts/play/vortex_sim.h"

namespace {

using engine::Vec2;

// Steps from rel with its launch velocity until the accumulated time reaches `until`.
Vec2 orbit_until(Vec2 rel, int64_t seed, double until, double dt = VortexSim::DT) {
    // Positions are relative to the vortex's centre. Whole steps are taken until the time is
    // reached, so the last may run past it, and an `until` of 0 returns rel untouched.
    VortexSim::State s{rel, VortexSim::initial_velocity(rel, seed)};
    for (double t = 0; t < until; t += dt) s = VortexSim::step(s.pos, s.vel, dt);
    return s.pos;
}

TEST(VortexSim, OneStepFromRestPullsStraightInVelocityFirst) {
    // The position moves by the velocity just computed. With the old velocity of 0 it would stay
    // at 60. The pull gives -70, and the drag factor of 0.9375 brings that to -65.625.
    const VortexSim::State s = VortexSim::step({60, 0}, {0, 0}, 1.0 / 120);
    // vel = (0 - 140 × 60 / 120) × (1 - 7.5 / 120) = -65.625; pos = 60 - 65.625 / 120.
    EXPECT_FLOAT_EQ(s.vel.x, -65.625f);
    EXPECT_FLOAT_EQ(s.vel.y, 0.0f);
    EXPECT_FLOAT_EQ(s.pos.x, 59.453125f);
    EXPECT_LE(s.pos.length(), 60.0f);
}

TEST(VortexSim, JitterIsTheIntegerHashWithANonNegativeRemainder) {
    struct Case {
        int64_t seed;
        float jx, jy;
    };
    // Each expected value is a remainder in [0, 65536) divided by 32768, less 1: 12345 gives
    // -0.62326. That is why -1 can occur and 1 can't. The smallest 64-bit seed expects the same
    // pair as seed 0.
    const Case cases[] = {
        {0, -0.623260498046875f, 0.901336669921875f},
        {7, -0.3343505859375f, -0.82171630859375f},
        {8, 0.278350830078125f, -0.210723876953125f},
        {-1, 0.7640380859375f, 0.29034423828125f},  // a negative product still lands in [0, 65536)
        {-12345, -0.4222412109375f, 0.19976806640625f},
        {4404, -0.286224365234375f, -0.287994384765625f},           // x × 101 + y of (43, 61)
        {(int64_t(1) << 62) + 3, -0.78515625f, 0.73431396484375f},  // the product wraps on 64 bits
        {std::numeric_limits<int64_t>::min(), -0.623260498046875f, 0.901336669921875f},
    };
    for (const Case& c : cases) {
        const Vec2 j = VortexSim::jitter(c.seed);
        EXPECT_FLOAT_EQ(j.x, c.jx) << "seed " << c.seed;
        EXPECT_FLOAT_EQ(j.y, c.jy) << "seed " << c.seed;
        EXPECT_GE(j.x, -1.0f);
        EXPECT_LT(j.x, 1.0f);
        EXPECT_GE(j.y, -1.0f);
        EXPECT_LT(j.y, 1.0f);
    }
}

TEST(VortexSim, TheLaunchIsSidewaysClockwiseAndSeeded) {
    const Vec2 v7 = VortexSim::initial_velocity({60, 0}, 7);
    EXPECT_LT(std::abs(v7.x), std::abs(v7.y)) << "mostly sideways";
    EXPECT_GT(v7.y, 0.0f) << "right of the centre, moving down: clockwise with y down";
    EXPECT_EQ(VortexSim::initial_velocity({60, 0}, 7), v7);
    const Vec2 v8 = VortexSim::initial_velocity({60, 0}, 8);
    EXPECT_NE(v8, v7);
    // The spread keeps a launch between 0.7 and 1.3 times its middle speed, so two seeds at one
    // distance differ by at most 1 - 0.7 / 1.3, about 46% of the faster.
    EXPECT_LT(std::abs(v8.length() - v7.length()), 0.5f * std::max(v7.length(), v8.length()));
    // 1.35 times the circular speed √K × r, spread by the seed's first jitter.
    const float circular = float(std::sqrt(VortexSim::K)) * 60;
    // With K at 140 the circular speed is about 710 px/s. Seed 7 has a first jitter of -0.334, so
    // the launch is 710 × 1.35 × 0.9, about 862 px/s.
    EXPECT_NEAR(v7.length(), circular * 1.35f * (1 + 0.3f * VortexSim::jitter(7).x), 1e-2);
    EXPECT_EQ(VortexSim::initial_velocity({0, 0}, 7), (Vec2{0, 0}));
    // Almost at the centre there is no reliable direction to launch in, so the velocity is zero
    // there as well as at exactly zero distance.
    EXPECT_EQ(VortexSim::initial_velocity({0.0005f, 0}, 7), (Vec2{0, 0}));
}

TEST(VortexSim, CaptureLandsWithinTheRadiusAtAnyStepSize) {
    // The longest time the simulation may run. A capture time below it means that the cat arrived,
    // not that the steps ran out.
    const double limit = VortexSim::MAX_STEPS * VortexSim::DT;
    const double cap = VortexSim::capture_time({180, 120}, 3);
    EXPECT_GT(cap, 0.0);
    EXPECT_LT(cap, limit);
    EXPECT_LT(orbit_until({180, 120}, 3, cap).length(), 36.0f);
    // Halving the step may shift the capture by less than 0.05 s, so the result belongs to the
    // orbit and not to the step size.
    EXPECT_LT(std::abs(VortexSim::capture_time({180, 120}, 3, VortexSim::DT / 2) - cap), 0.05);
    const double near = VortexSim::capture_time({160, 0}, 3);
    EXPECT_GT(near, 0.2);
    EXPECT_LT(near, 0.65);

    for (int64_t seed : {3, 17, 250}) {
        for (Vec2 rel : {Vec2{180, 120}, Vec2{-408, 408}, Vec2{68, 0}}) {
            const double t = VortexSim::capture_time(rel, seed);
            EXPECT_LT(t, limit) << "seed " << seed << " from (" << rel.x << ", " << rel.y << ")";
            // Replays the orbit for the time returned, which checks that capture_time() and step()
            // agree on where the cat is.
            EXPECT_LE(orbit_until(rel, seed, t).length(), VortexSim::CAPTURE_RADIUS)
                << "seed " << seed << " from (" << rel.x << ", " << rel.y << ")";
        }
    }
}

TEST(VortexSim, AStartInsideTheCaptureRadiusIsCapturedAtOnce) {
    // Distances of 0, 35 and about 31.2 px. No step is taken, so the time is exactly 0 and needs
    // no tolerance.
    for (Vec2 rel : {Vec2{0, 0}, Vec2{35, 0}, Vec2{-20, 24}}) EXPECT_EQ(VortexSim::capture_time(rel, 3), 0.0);
    // A neighbour on a board fitted at scale 0.4: stride 27.2 px, lean 0.12 of a 25.6 px tile.
    const Vec2 start = VortexSim::lean_start({27.2f, 0}, BoardEffects::VORTEX_LEAN_FRAC * 25.6f);
    // The lean pushes the cat out by 0.12 × 25.6 = 3.07 px to about 30.3, still inside the radius,
    // so this neighbour has a lean but no orbit.
    EXPECT_LT(start.length(), VortexSim::CAPTURE_RADIUS);
    EXPECT_EQ(VortexSim::capture_time(start, 27 * 101), 0.0);
}

TEST(VortexSim, StretchGrowsWithSpeedOverTileSize) {
    const float circular_two_tiles_out = float(std::sqrt(VortexSim::K)) * 128;
    struct Case {
        float speed, tile, expected;
    };
    // The last three cases are the limits: a huge speed stops at 1.5, and a tile size of zero or
    // less gives no stretch instead of a division by it.
    const Case cases[] = {
        {0, 64, 1.0f}, {circular_two_tiles_out, 64, 1.3005f}, {1e7f, 64, 1.5f}, {1000, 0, 1.0f}, {1000, -4, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VortexSim::stretch(c.speed, c.tile), c.expected, 1e-3) << c.speed << " px/s, " << c.tile << " px";
    // The same speed covers fewer tile lengths per second on a larger tile, so it stretches less.
    EXPECT_LT(VortexSim::stretch(circular_two_tiles_out, 96), VortexSim::stretch(circular_two_tiles_out, 64));
}

TEST(VortexSim, TheLeanIsSeededAndPushesOutwardAlongTheRadius) {
    const double lean = VortexSim::lean_duration(7, 0.13, 0.2);
    EXPECT_GE(lean, 0.13);
    EXPECT_LE(lean, 0.2);
    EXPECT_DOUBLE_EQ(VortexSim::lean_duration(7, 0.13, 0.2), lean);
    // Taking the jitter's absolute value keeps the time within the two bounds: for seed 7, 0.13 +
    // 0.334 × 0.07 is about 0.153 s.
    EXPECT_NEAR(lean, 0.13 + std::abs(VortexSim::jitter(7).x) * 0.07, 1e-9);
    const Vec2 out = VortexSim::lean_start({100, 0}, 8);
    EXPECT_NEAR(out.x, 108, 1e-4);
    EXPECT_EQ(out.y, 0.0f);
    // The distance is 50, so 5 px more makes 55 and scales both coordinates by 1.1, keeping the
    // direction.
    const Vec2 diagonal = VortexSim::lean_start({-30, 40}, 5);
    EXPECT_NEAR(diagonal.x, -33, 1e-4);
    EXPECT_NEAR(diagonal.y, 44, 1e-4);
    // The centre has no outward direction, so the push is dropped and the result stays finite.
    EXPECT_EQ(VortexSim::lean_start({0, 0}, 8), (Vec2{0, 0}));
}

TEST(VortexHold, TheLastMoverToLandSetsTheHold) {
    using Mover = BoardEffects::VortexMover;
    struct Case {
        const char* name;
        std::vector<Mover> movers;
        double hold;
    };
    // A mover lands after its first two times plus 1.1 times the third. The three movers give
    // 0.70, 0.722 and 0.35, so the second sets the hold although it has neither the latest start
    // nor the longest lean.
    const Case cases[] = {
        {"three movers", {{0, 0.15, 0.5}, {0.02, 0.13, 0.52}, {0.04, 0.2, 0.1}}, 0.02 + 0.13 + 0.52 * 1.1},
        {"no movers", {}, 0},
        {"captured at once: lean only", {{0.16, 0.13, 0}}, 0.29},
        {"one slow orbit", {{0, 0.2, 2.0}}, 2.4},
    };
    for (const Case& c : cases) EXPECT_NEAR(BoardEffects::vortex_hold(c.movers), c.hold, 1e-9) << c.name;
}

}  // namespace
