#pragma once
// Checks of a rendered picture as a player would judge it: where the ink of a piece lies,
// whether it stays inside its box or the window, whether it keeps clear of another piece,
// and whether a colour shows in a region. Boxes are in picture pixels, right and bottom
// exclusive; a box of zero width or height is "nothing".
//
//   const engine::PixelRect ink = picture::ink_box(shot, picture::pixels_of(panel_rect), ground);
//   EXPECT_TRUE(picture::lies_inside(ink, picture::window(shot)));

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/image/image.h"

namespace picture {

inline bool is_nothing(const engine::PixelRect& r) { return r.width <= 0 || r.height <= 0; }

inline std::string describe(const engine::PixelRect& r) {
    if (is_nothing(r)) return "(nothing)";
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height) + ")";
}

inline std::string describe(engine::Rgba8 p) {
    return "rgb(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

// A rectangle in canvas units as the picture pixels it covers at `scale`, rounded outward.
inline engine::PixelRect pixels_of(const engine::Rect2& units, float scale = 2) {
    const int x0 = int(std::floor(units.position.x * scale)), y0 = int(std::floor(units.position.y * scale));
    const int x1 = int(std::ceil(units.end().x * scale)), y1 = int(std::ceil(units.end().y * scale));
    return {x0, y0, x1 - x0, y1 - y0};
}

// The whole picture.
inline engine::PixelRect window(const engine::Image& shot) { return {0, 0, shot.width(), shot.height()}; }

// The part of `r` inside the picture.
inline engine::PixelRect clipped(const engine::PixelRect& r, const engine::Image& shot) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, shot.width()), y1 = std::min(r.y + r.height, shot.height());
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Grows a bounding box, pixel by pixel.
class BoxBuilder {
public:
    void add(int x, int y) {
        _x0 = std::min(_x0, x), _y0 = std::min(_y0, y);
        _x1 = std::max(_x1, x + 1), _y1 = std::max(_y1, y + 1);
    }
    engine::PixelRect box() const {
        return _x1 > _x0 ? engine::PixelRect{_x0, _y0, _x1 - _x0, _y1 - _y0} : engine::PixelRect{};
    }

private:
    int _x0 = 1 << 30, _y0 = 1 << 30, _x1 = -(1 << 30), _y1 = -(1 << 30);
};

// The bounding box of the set pixels of a row-major mask `width` pixels wide.
inline engine::PixelRect ink_box(const std::vector<bool>& ink, int width) {
    BoxBuilder box;
    for (size_t i = 0; i < ink.size(); ++i)
        if (ink[i]) box.add(int(i % size_t(width)), int(i / size_t(width)));
    return box.box();
}

// How many pixels of `region` a row-major mask `width` pixels wide sets.
inline int count_set(const std::vector<bool>& ink, int width, const engine::PixelRect& region) {
    int count = 0;
    const int height = int(ink.size() / size_t(width));
    for (int y = std::max(region.y, 0); y < std::min(region.y + region.height, height); ++y)
        for (int x = std::max(region.x, 0); x < std::min(region.x + region.width, width); ++x)
            count += ink[size_t(y) * size_t(width) + size_t(x)];
    return count;
}

// The mean colour of the pixels a mask of the picture's size sets; black for none.
inline engine::Rgba8 mean_colour(const engine::Image& shot, const std::vector<bool>& ink) {
    long sum[3] = {0, 0, 0}, n = 0;
    for (size_t i = 0; i < ink.size(); ++i) {
        if (!ink[i]) continue;
        const engine::Rgba8 p = shot.pixel(int(i % size_t(shot.width())), int(i / size_t(shot.width())));
        sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, ++n;
    }
    if (n == 0) return {0, 0, 0, 255};
    return {uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n), 255};
}

// The distance of two colours in RGB.
inline float colour_distance(engine::Rgba8 a, engine::Rgba8 b) {
    const float dr = float(a.r - b.r), dg = float(a.g - b.g), db = float(a.b - b.b);
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// How many pixels of `region` satisfy `pick`.
inline int count_where(const engine::Image& shot, const engine::PixelRect& region,
                       const std::function<bool(engine::Rgba8)>& pick) {
    const engine::PixelRect r = clipped(region, shot);
    int count = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) count += pick(shot.pixel(x, y));
    return count;
}

// At least `share` of the pixels of `region` satisfy `pick`.
inline ::testing::AssertionResult mostly(const engine::Image& shot, const engine::PixelRect& region,
                                         const std::function<bool(engine::Rgba8)>& pick, float share = 0.5f) {
    const engine::PixelRect r = clipped(region, shot);
    const int hits = count_where(shot, r, pick), all = r.width * r.height;
    if (all > 0 && float(hits) >= share * float(all)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << hits << " of " << all << " pixels of " << describe(region)
                                         << " in the expected colour";
}

// The middle of a box: `fraction` of its width and height about its centre.
inline engine::PixelRect middle(const engine::PixelRect& r, float fraction) {
    const int w = int(float(r.width) * fraction), h = int(float(r.height) * fraction);
    return {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}

// Some channel further than `tolerance` from the ground's.
inline bool differs(engine::Rgba8 p, engine::Rgba8 ground, int tolerance) {
    return std::abs(p.r - ground.r) > tolerance || std::abs(p.g - ground.g) > tolerance ||
           std::abs(p.b - ground.b) > tolerance;
}

// The bounding box of the pixels of `region` that stand out from a plain `ground`.
inline engine::PixelRect ink_box(const engine::Image& shot, const engine::PixelRect& region, engine::Rgba8 ground,
                                 int tolerance = 24) {
    const engine::PixelRect r = clipped(region, shot);
    BoxBuilder box;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (differs(shot.pixel(x, y), ground, tolerance)) box.add(x, y);
    return box.box();
}

// Shown ink wholly inside `outer`, give or take `slack` pixels of edge smoothing; nothing at
// all fails too, as a piece the player cannot see.
inline ::testing::AssertionResult lies_inside(const engine::PixelRect& inner, const engine::PixelRect& outer,
                                              int slack = 0) {
    if (is_nothing(inner)) return ::testing::AssertionFailure() << "nothing drawn";
    const bool inside = inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
                        inner.x + inner.width <= outer.x + outer.width + slack &&
                        inner.y + inner.height <= outer.y + outer.height + slack;
    if (inside) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(inner) << " reaches outside " << describe(outer);
}

// The two boxes share no pixel.
inline ::testing::AssertionResult keeps_clear(const engine::PixelRect& a, const engine::PixelRect& b) {
    const bool apart = is_nothing(a) || is_nothing(b) || a.x + a.width <= b.x || b.x + b.width <= a.x ||
                       a.y + a.height <= b.y || b.y + b.height <= a.y;
    if (apart) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(a) << " overlaps " << describe(b);
}

// Warm colours (wood, gold, coral): red well above blue.
inline bool is_warm(engine::Rgba8 p) { return p.r > p.b + 40; }
// The gold of win titles and coins: red and green both well above blue.
inline bool is_gold(engine::Rgba8 p) { return p.r > p.b + 100 && p.g > p.b + 60; }
// The red of the primary pills and coral texts.
inline bool is_red(engine::Rgba8 p) { return p.r > p.g + 40 && p.r > p.b + 40; }
// The green of the secondary pills and grass.
inline bool is_green(engine::Rgba8 p) { return p.g > p.r + 10 && p.g > p.b + 10; }

}  // namespace picture
