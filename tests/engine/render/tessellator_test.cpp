// Geometry without GL: ear clipping covers exactly the polygon's area, outlines of
// rounded rectangles have their corners where they belong.

#include "engine/render/src/tessellator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

float triangles_area(std::span<const Vec2> p, const std::vector<uint16_t>& idx) {
    float area = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        area += std::abs((p[idx[i + 1]] - p[idx[i]]).cross(p[idx[i + 2]] - p[idx[i]])) * 0.5f;
    return area;
}

TEST(Tessellator, EarClippingCoversThePolygon) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        float area;
        size_t most_triangles;
    };
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100, 2},
        {"square, other winding", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 100, 2},
        {"C shape", {{0, 0}, {40, 0}, {40, 10}, {10, 10}, {10, 30}, {40, 30}, {40, 40}, {0, 40}}, 1000, 6},
        {"star", {{0, -10}, {3, -3}, {10, 0}, {3, 3}, {0, 10}, {-3, 3}, {-10, 0}, {-3, -3}}, 120, 6},
        {"collinear point", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 100, 3},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> idx, ring;
        EXPECT_TRUE(Tessellator::triangulate(c.points, idx, ring)) << c.name;
        EXPECT_LE(idx.size(), c.most_triangles * 3) << c.name;
        EXPECT_NEAR(triangles_area(c.points, idx), c.area, 0.01f) << c.name;
    }
}

TEST(Tessellator, DegenerateInputIsRefused) {
    std::vector<uint16_t> idx, ring;
    const Vec2 two[] = {{0, 0}, {1, 1}};
    EXPECT_FALSE(Tessellator::triangulate(two, idx, ring));
    EXPECT_TRUE(idx.empty());
    const Vec2 bow_tie[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    std::vector<uint16_t> bow;
    Tessellator::triangulate(bow_tie, bow, ring);  // must end; whatever it keeps stays in range
    for (uint16_t i : bow) EXPECT_LT(i, 4);
}

TEST(Tessellator, RoundedRectOutline) {
    std::vector<Vec2> points, normals;
    Tessellator::rounded_rect({{0, 0}, {100, 50}}, {10, 0, 20, 5}, 4, 0, points, &normals);
    ASSERT_EQ(points.size(), 20u);
    EXPECT_NEAR(points[0].x, 0, 1e-4);  // top-left arc starts on the left side
    EXPECT_NEAR(points[0].y, 10, 1e-4);
    EXPECT_NEAR(points[4].x, 10, 1e-4);  // and ends on the top side
    EXPECT_NEAR(points[4].y, 0, 1e-4);
    EXPECT_NEAR(points[7].x, 100, 1e-4);  // a sharp corner collapses to its point
    EXPECT_NEAR(points[7].y, 0, 1e-4);
    EXPECT_NEAR(normals[0].x, -1, 1e-4);
    // Moved outward by 2, every point lies 2 further along its normal.
    std::vector<Vec2> grown;
    Tessellator::rounded_rect({{0, 0}, {100, 50}}, {10, 0, 20, 5}, 4, 2, grown);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(grown[i].x, points[i].x + normals[i].x * 2, 1e-3);
        EXPECT_NEAR(grown[i].y, points[i].y + normals[i].y * 2, 1e-3);
    }
}

TEST(Tessellator, RadiiThatDoNotFitAreScaledDown) {
    Corners fit = Tessellator::fit_radii({{0, 0}, {40, 20}}, Corners::all(20));
    EXPECT_FLOAT_EQ(fit.top_left, 10);
    EXPECT_FLOAT_EQ(fit.bottom_right, 10);
    Corners same = Tessellator::fit_radii({{0, 0}, {40, 20}}, Corners::all(5));
    EXPECT_EQ(same, Corners::all(5));
}

}  // namespace
}  // namespace engine
