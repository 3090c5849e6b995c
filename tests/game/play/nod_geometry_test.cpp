/*
 * Checks two pieces of geometry on a sample tile, without a window. NodGeometry cuts a picture
 * into strips and tilts them in perspective, up and down for a nod or sideways for a shake, and
 * the expected corners are worked out again here from the projection. The same strips then serve
 * as the reference for the indexed mesh. CloudArrows places a pair of chevrons outside the tile's
 * edges from a running phase. Both share the two axis constants, so a change to those affects
 * either half.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scripts/play/cloud_arrows.h"
#include "scripts/play/nod_geometry.h"

namespace {

constexpr float EPS = 1e-4f;
// Width and height differ on purpose: with a square tile, a mix-up of the two axes would go
// unnoticed.
const engine::Vec2 SIZE{100, 80};

void expect_near(engine::Vec2 a, engine::Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, EPS) << what;
    EXPECT_NEAR(a.y, b.y, EPS) << what;
}

TEST(NodGeometry, WithoutTiltTheStripsTileThePictureExactly) {
    for (int axis : {NodGeometry::AXIS_NOD, NodGeometry::AXIS_SHAKE}) {
        // At angle 0 no point comes nearer or goes farther, so the perspective factor is 1 and
        // neither the viewer's distance of 2.4 nor the pivot of -0.2 may have an effect.
        auto strips = NodGeometry::strips(SIZE, axis, 0, 2.4f, -0.2f, 4);
        ASSERT_EQ(strips.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < 4; ++k) {
                // Untilted, every corner sits where its texture coordinate maps on the tile.
                engine::Vec2 uv = strips[i].uvs[k];
                expect_near(strips[i].points[k], {uv.x * SIZE.x, uv.y * SIZE.y}, "corner");
            }
        }
        // Bands run top to bottom for a nod, left to right for a shake.
        if (axis == NodGeometry::AXIS_NOD) {
            // Corners run top left, top right, bottom right, bottom left. Strip 1 of 4 covers the
            // range from 0.25 to 0.5, so corners 0 and 2 are enough to describe it.
            expect_near(strips[1].uvs[0], {0, 0.25f}, "nod band");
            expect_near(strips[1].uvs[2], {1, 0.5f}, "nod band");
        } else {
            expect_near(strips[1].uvs[0], {0.25f, 0}, "shake band");
            expect_near(strips[1].uvs[2], {0.5f, 1}, "shake band");
        }
    }
}

// The mesh is the strips themselves, corner for corner: each strip's two triangles use its own
// points bit for bit, split along the diagonal from the second corner to the fourth.
TEST(NodGeometry, TheMeshIsTheStripsWithSharedEdges) {
    for (int axis : {NodGeometry::AXIS_NOD, NodGeometry::AXIS_SHAKE})
        for (float angle : {0.f, 0.37f, -0.75f}) {
            const std::string what = "axis " + std::to_string(axis) + " angle " + std::to_string(angle);
            const auto strips = NodGeometry::strips(SIZE, axis, angle, 2.4f, -0.2f, 16);
            NodGeometry::Mesh mesh;
            NodGeometry::mesh_into(mesh, SIZE, axis, angle, 2.4f, -0.2f, 16);
            // Sixteen strips have 17 edges of two points each, 34 in all, because neighbours share
            // the edge between them. Separate corners would need 64 points. Each strip still takes
            // six indices.
            ASSERT_EQ(mesh.points.size(), 34u) << what;
            ASSERT_EQ(mesh.uvs.size(), 34u) << what;
            ASSERT_EQ(mesh.indices.size(), 16u * 6) << what;
            for (size_t i = 0; i < strips.size(); ++i) {
                const int corners[6] = {3, 0, 1, 1, 2, 3};
                for (int k = 0; k < 6; ++k) {
                    const uint16_t v = mesh.indices[i * 6 + size_t(k)];
                    ASSERT_LT(v, mesh.points.size()) << what;
                    // Compared exactly and not within EPS: neighbouring strips must meet in the
                    // very same points, or fine gaps could open between them when drawn.
                    EXPECT_EQ(mesh.points[v], strips[i].points[size_t(corners[k])]) << what << " strip " << i;
                    EXPECT_EQ(mesh.uvs[v], strips[i].uvs[size_t(corners[k])]) << what << " strip " << i;
                }
            }
        }
}

TEST(NodGeometry, TheMeshReusesItsStorage) {
    NodGeometry::Mesh mesh;
    NodGeometry::mesh_into(mesh, SIZE, NodGeometry::AXIS_NOD, 0.3f, 2.4f, -0.2f, 16);
    const engine::Vec2* points = mesh.points.data();
    NodGeometry::mesh_into(mesh, SIZE, NodGeometry::AXIS_SHAKE, -0.2f, 2.4f, -0.2f, 16);
    // The second mesh has as many points as the first, so the vector must keep its memory. An
    // unchanged address shows that redrawing with a new angle allocates nothing for the points.
    EXPECT_EQ(mesh.points.data(), points);
    // Zero strips count as one, which has four corners and two triangles. Points left over from
    // the larger mesh must be gone.
    NodGeometry::mesh_into(mesh, SIZE, NodGeometry::AXIS_NOD, 0.3f, 2.4f, -0.2f, 0);
    EXPECT_EQ(mesh.points.size(), 4u) << "at least one strip";
    EXPECT_EQ(mesh.indices.size(), 6u);
}

TEST(NodGeometry, AtLeastOneStrip) {
    // Zero and negative counts are raised to one, so the picture is still drawn and nothing is
    // divided by zero.
    for (int n : {0, -3, 1})
        EXPECT_EQ(NodGeometry::strips(SIZE, NodGeometry::AXIS_NOD, 0.3f, 2.4f, -0.2f, n).size(), 1u);
    EXPECT_EQ(NodGeometry::strips(SIZE, NodGeometry::AXIS_SHAKE, 0.3f, 2.4f, -0.2f, 16).size(), 16u);
}

TEST(NodGeometry, ANodTurnsAboutTheHingeAndBringsTheTopNearer) {
    const float angle = 0.4f;
    // The pivot is measured upwards from the middle, so -0.2 lies at 0.5 + 0.2 = 0.7 of the
    // height. Ten strips put an edge exactly there, as strip 6 covers 0.6 to 0.7.
    auto strips = NodGeometry::strips(SIZE, NodGeometry::AXIS_NOD, angle, 2.4f, -0.2f, 10);
    // The hinge row (70 % down) stays put: strip 6 ends there.
    expect_near(strips[6].points[3], {0, 0.7f * SIZE.y}, "hinge left");
    expect_near(strips[6].points[2], {SIZE.x, 0.7f * SIZE.y}, "hinge right");
    // The top edge tilts toward the viewer: wider than the tile, and lower by the cosine.
    const float vr = 0.5f + 0.2f, z = vr * std::sin(angle), s = 2.4f / (2.4f - z);
    const float top_y = (vr * std::cos(angle) - 0.2f) * s;
    expect_near(strips[0].points[0], {SIZE.x * (0.5f - 0.5f * s), SIZE.y * (0.5f - top_y)}, "top left");
    EXPECT_LT(strips[0].points[0].x, 0);
    EXPECT_GT(strips[0].points[1].x, SIZE.x);
    // The bottom goes away from the viewer: narrower.
    EXPECT_GT(strips[9].points[3].x, 0);
    EXPECT_LT(strips[9].points[2].x, SIZE.x);
    // Mirror symmetry about the vertical centre line.
    for (const auto& strip : strips) EXPECT_NEAR(strip.points[0].x + strip.points[1].x, SIZE.x, EPS);
}

TEST(NodGeometry, AShakeTurnsAboutTheCentreLine) {
    const float angle = 0.5f;
    // Two strips put the shared edge exactly on the centre line, where its points can be read
    // directly.
    auto strips = NodGeometry::strips(SIZE, NodGeometry::AXIS_SHAKE, angle, 2.4f, -0.2f, 2);
    // The centre line is fixed; the pivot plays no part.
    expect_near(strips[0].points[1], {SIZE.x * 0.5f, 0}, "centre top");
    expect_near(strips[0].points[2], {SIZE.x * 0.5f, SIZE.y}, "centre bottom");
    auto other_pivot = NodGeometry::strips(SIZE, NodGeometry::AXIS_SHAKE, angle, 2.4f, 0.3f, 2);
    for (int k = 0; k < 4; ++k) expect_near(other_pivot[1].points[k], strips[1].points[k], "pivot unused");
    // The right edge (u = 0.5) comes nearer and grows taller; the left one shrinks.
    const float s_right = 2.4f / (2.4f - 0.5f * std::sin(angle));
    expect_near(strips[1].points[1],
                {SIZE.x * (0.5f + 0.5f * std::cos(angle) * s_right), SIZE.y * (0.5f - 0.5f * s_right)}, "right top");
    EXPECT_LT(strips[1].points[1].y, 0);
    EXPECT_GT(strips[0].points[0].y, 0);
    // A negative angle mirrors the picture's perspective.
    auto back = NodGeometry::strips(SIZE, NodGeometry::AXIS_SHAKE, -angle, 2.4f, -0.2f, 2);
    // Turning the other way must make the left edge as tall as the right one was before, so their
    // top corners are compared across the two results.
    EXPECT_NEAR(back[0].points[0].y, strips[1].points[1].y, EPS);
}

struct ChevronCase {
    float phase;
    float p;  // expected cycle position
};

class CloudArrowsPhase : public ::testing::TestWithParam<ChevronCase> {};

TEST_P(CloudArrowsPhase, StartAtTheEdgeDriftOutAndFade) {
    const float p = GetParam().p;
    // The drift starts fast and slows down while the size grows evenly. At p = 0.5, eased is 0.75
    // and scale 1.05, so the right tip is at x 107.5 and the span is 0.15 * 80 * 1.05 = 12.6.
    const float s = std::min(SIZE.x, SIZE.y), eased = 1 - (1 - p) * (1 - p), scale = 0.85f + 0.4f * p;
    auto shake = CloudArrows::chevrons(GetParam().phase, NodGeometry::AXIS_SHAKE, SIZE);
    ASSERT_EQ(shake.size(), 2u);
    expect_near(shake[0].dir, {1, 0}, "right first");
    expect_near(shake[1].dir, {-1, 0}, "then left");
    expect_near(shake[0].tip, {SIZE.x + 10 * eased, SIZE.y / 2}, "right tip");
    expect_near(shake[1].tip, {-10 * eased, SIZE.y / 2}, "left tip");
    EXPECT_NEAR(shake[0].span, 0.15f * s * scale, EPS);
    EXPECT_NEAR(shake[0].depth, 0.13f * s * scale, EPS);
    // The opacity is half a sine wave: nothing at the start of the cycle, full in the middle and
    // nothing again at the end, so the jump back to the edge is not seen.
    EXPECT_NEAR(shake[0].alpha, std::sin(3.14159265f * p), EPS);

    auto nod = CloudArrows::chevrons(GetParam().phase, NodGeometry::AXIS_NOD, SIZE);
    ASSERT_EQ(nod.size(), 2u);
    // For a nod the pair moves to the top and bottom edges, the upper one first. Up is negative y,
    // so its tip leaves the tile below zero.
    expect_near(nod[0].tip, {SIZE.x / 2, -10 * eased}, "up tip");
    expect_near(nod[1].tip, {SIZE.x / 2, SIZE.y + 10 * eased}, "down tip");
    expect_near(nod[1].dir, {0, 1}, "down");
}

// Cases are named by number because GoogleTest allows no dots or minus signs in a name, which
// rules out phases such as -2.5.
INSTANTIATE_TEST_SUITE_P(Cycle, CloudArrowsPhase,
                         ::testing::Values(ChevronCase{0, 0}, ChevronCase{5, 0.5f}, ChevronCase{2.5f, 0.25f},
                                           ChevronCase{12.5f, 0.25f}, ChevronCase{-2.5f, 0.75f}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(CloudArrows, NoChevronsOffTheTwoAxes) {
    // An axis that is neither nod nor shake gives an empty list instead of falling back to one of
    // the two.
    for (int axis : {-1, 2, 7}) EXPECT_TRUE(CloudArrows::chevrons(3, axis, SIZE).empty()) << axis;
}

}  // namespace
