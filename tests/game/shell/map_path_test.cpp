// Where the map puts its nodes: gaps, canvas height, the path's centre line and the tilts.

#include <gtest/gtest.h>

#include "scripts/shell/map_path.h"

namespace {

// The smallest allowed gap is written out here instead of taken from MapPath, so a changed
// MIN_NODE_GAP fails the first test rather than moving the expected values along with it.
constexpr double MIN = 180.64;

TEST(MapPath, GapsFollowTheHandRhythmButNeverFallBelowTheMinimum) {
    EXPECT_NEAR(MapPath::MIN_NODE_GAP, MIN, 1e-9);
    struct Case {
        int k;
        double gap;
    };
    // The rhythm repeats after 15 gaps: 17 expects the 194.7 of 2, and 19 the 206.25 of 4.
    for (Case c : {Case{1, MIN},
                   {2, 194.7},
                   {3, MIN},
                   {4, 206.25},
                   {6, MIN},
                   {7, MIN},
                   {8, 201.3},
                   {11, 198},
                   {12, MIN},
                   {14, 184.8},
                   {15, MIN},
                   {17, 194.7},
                   {19, 206.25}})
        EXPECT_NEAR(MapPath::gap(c.k), c.gap, 1e-9) << "gap below node " << c.k;
    for (int k = 1; k < 200; ++k) EXPECT_GE(MapPath::gap(k), MIN - 1e-9) << k;
}

TEST(MapPath, OffsetIsTheRunningSumOfTheGapsAtAnyDistance) {
    double sum = 0;
    EXPECT_EQ(MapPath::offset(0), 0);
    // Gap i lies between nodes i - 1 and i, so node 0 stands at 0 and node 1 at 180.64.
    for (int i = 1; i <= 2000; ++i) {
        sum += MapPath::gap(i);
        ASSERT_NEAR(MapPath::offset(i), sum, 1e-6) << "node " << i;
    }
}

TEST(MapPath, FirstAtFindsTheLowestNodeAtOrAboveADistanceAnywhereOnThePath) {
    EXPECT_EQ(MapPath::first_at(-5), 0);
    EXPECT_EQ(MapPath::first_at(0), 0);
    EXPECT_EQ(MapPath::first_at(1), 1);
    EXPECT_EQ(MapPath::first_at(MIN), 1);
    EXPECT_EQ(MapPath::first_at(MIN + 0.01), 2);
    // 14 to 16, 29 and 30 lie around the ends of the 15-gap rounds, and the last index has an
    // offset beyond a billion units. One unit is far less than the smallest gap, so a step back
    // still finds node i and a step on finds i + 1.
    for (int i : {2, 14, 15, 16, 29, 30, 1000, 99'999, 10'000'010}) {
        const double at = MapPath::offset(i);
        EXPECT_EQ(MapPath::first_at(at), i) << i;
        EXPECT_EQ(MapPath::first_at(at - 1), i) << i;
        EXPECT_EQ(MapPath::first_at(at + 1), i + 1) << i;
    }
}

TEST(MapPath, TheCanvasHoldsTheFrontierAndTenMoreWithTheirMargins) {
    struct Case {
        int level;
        int count;
    };
    // The count is the level plus 11, so 39 gives 50. A negative level counts as 0, which is why
    // -4 gives 11.
    for (Case c : {Case{0, 11}, {3, 14}, {39, 50}, {1000, 1011}, {-4, 11}}) {
        EXPECT_EQ(MapPath::node_count(c.level), c.count) << c.level;
        double h = MapPath::canvas_height(c.count);
        double gaps = 0;
        for (int k = 1; k < c.count; ++k) gaps += MapPath::gap(k);
        EXPECT_NEAR(h, 210 + 170 + gaps, 1e-6) << c.level;
        EXPECT_NEAR(MapPath::node_y(0, h), h - 170, 1e-6) << "level 1 sits 170 above the bottom";
        EXPECT_NEAR(MapPath::node_y(c.count - 1, h), 210, 1e-6) << "the last node sits 210 below the top";
    }
    // Of gaps 1 to 10, the 2nd, 4th and 8th exceed the minimum and the other seven sit at it. With
    // 380 for both margins that makes 2246.73.
    EXPECT_NEAR(MapPath::canvas_height(11), 380 + 7 * MIN + 194.7 + 206.25 + 201.3, 1e-6);
}

TEST(MapPath, TheCentreTracesTheTableAndJoinsFromTileToTile) {
    const double th = 1080;
    struct Case {
        double y;
        double center;
    };
    // A tile has 64 table rows with straight lines between them, so row 26.5 gives 0.3723. Row 63
    // leads back to row 0, and a negative y wraps: -22/64 of a tile is row 42, and -th/128 is row
    // 63.5.
    for (Case c : {Case{0, 0.5432},
                   {th * 26 / 64, 0.367},
                   {th * 42 / 64, 0.6496},
                   {th * 26.5 / 64, (0.367 + 0.3776) / 2},
                   {th * 63.5 / 64, (0.5243 + 0.5432) / 2},
                   {th, 0.5432},
                   {th * 3 + th * 42 / 64, 0.6496},
                   {-th * 22 / 64, 0.6496},
                   {-th / 128, (0.5243 + 0.5432) / 2}})
        EXPECT_NEAR(MapPath::center(c.y, th), c.center, 1e-9) << "y " << c.y;
    EXPECT_EQ(MapPath::center(500, 0), 0.5) << "no tile: the middle";
    EXPECT_EQ(MapPath::center(500, -3), 0.5);
}

TEST(MapPath, NodesFollowThePathButStayOffTheEdges) {
    const double width = 540, th = 1080;
    // 37 shares no factor with 1080, so the samples fall on different heights of the tile as it
    // repeats.
    for (double y = -2000; y < 20000; y += 37) {
        double x = MapPath::node_x(y, width, th);
        EXPECT_GE(x, 0.13 * width - 1e-9);
        EXPECT_LE(x, 0.87 * width + 1e-9);
        EXPECT_NEAR(x, MapPath::center(y, th) * width, 1e-9) << "the table lies inside the margins";
    }
    EXPECT_NEAR(MapPath::node_x(th * 26 / 64, 1000, th), 367, 1e-6);
    EXPECT_NEAR(MapPath::node_x(123, width, 0), 270, 1e-9) << "without a tile every node is centred";
}

TEST(MapPath, TiltsAreAFixedHashWithinSixDegrees) {
    // These values are rounded to two decimals, and the tolerance of 0.006 leaves room for that.
    const double expected[] = {-5.31, 5.81, 1.80, 4.20, -0.27, 3.00};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(MapPath::tilt_deg(i), expected[i], 0.006) << "node " << i;
    double lowest = 0, highest = 0;
    for (int i = 0; i < 5000; ++i) {
        double t = MapPath::tilt_deg(i);
        ASSERT_LE(std::abs(t), 6.0) << i;
        lowest = std::min(lowest, t);
        highest = std::max(highest, t);
    }
    EXPECT_LT(lowest, -5.5) << "both ways, nearly to the limit";
    EXPECT_GT(highest, 5.5);
}

}  // namespace
