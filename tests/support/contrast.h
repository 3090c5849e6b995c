#pragma once
// Contrast of a text against its ground, by the usual formula on sRGB colours: 4.5:1 is
// the floor for text, 3:1 for large text (18 px bold and up).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/image/image.h"
#include "engine/base/geometry.h"

namespace contrast {

constexpr double TEXT = 4.5;
constexpr double LARGE_TEXT = 3.0;

inline double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

inline double luminance(double r, double g, double b) {
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}
inline double luminance(const engine::Color& c) { return luminance(c.r, c.g, c.b); }

inline double ratio_of(double la, double lb) { return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05); }
inline double ratio(const engine::Color& a, const engine::Color& b) { return ratio_of(luminance(a), luminance(b)); }

// The contrast that the `ink` pixels (what a text paints) show between the picture with
// the text and the picture without it. Glyph edges blend into the ground, so the figure is
// taken at the 80th percentile of the ink: the glyphs' cores. 0 without any ink.
inline double of_ink(const engine::Image& with, const engine::Image& without, const std::vector<bool>& ink) {
    std::vector<double> ratios;
    const uint8_t* a = with.data();
    const uint8_t* b = without.data();
    auto lum = [](const uint8_t* p) { return luminance(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0); };
    for (size_t i = 0; i < ink.size(); ++i)
        if (ink[i]) ratios.push_back(ratio_of(lum(a + i * 4), lum(b + i * 4)));
    if (ratios.empty()) return 0;
    auto at = ratios.begin() + std::ptrdiff_t(ratios.size() * 8 / 10);
    std::nth_element(ratios.begin(), at, ratios.end());
    return *at;
}

}  // namespace contrast
