/*
 * Copies the sprite's alpha into a padded float plane, blurs it, then amplifies and caps it as the
 * alpha of a single-colour image.
 */
#include "tools/art_kit/glow.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Sliding window over one line of n samples spaced `stride` apart.
void blur_line(float* line, int n, int stride, int radius, std::vector<float>& scratch) {
    // Results wait in scratch because the window still needs the unblurred samples behind it. n
    // must be at least 1 for the clamp to have a valid range.
    scratch.resize(static_cast<size_t>(n));
    auto at = [&](int i) { return line[static_cast<ptrdiff_t>(std::clamp(i, 0, n - 1)) * stride]; };
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    float window = 2.0f * radius + 1.0f;
    for (int i = 0; i < n; ++i) {
        scratch[static_cast<size_t>(i)] = sum / window;
        // Moving on adds one sample and drops one, so the cost doesn't depend on radius. At i = 0
        // with radius 12, sample 13 enters and -12, read as sample 0, leaves.
        sum += at(i + radius + 1) - at(i - radius);
    }
    for (int i = 0; i < n; ++i) line[static_cast<ptrdiff_t>(i) * stride] = scratch[static_cast<size_t>(i)];
}

}  // namespace

void Glow::box_blur(std::vector<float>& plane, int w, int h, int radius) {
    std::vector<float> scratch;
    for (int y = 0; y < h; ++y) blur_line(plane.data() + static_cast<ptrdiff_t>(y) * w, w, 1, radius, scratch);
    // A column is a line whose samples lie w apart.
    for (int x = 0; x < w; ++x) blur_line(plane.data() + x, h, w, radius, scratch);
}

engine::Image Glow::around(const engine::Image& src) {
    int w = src.width() + 2 * MARGIN, h = src.height() + 2 * MARGIN;
    std::vector<float> plane(static_cast<size_t>(w) * h, 0.0f);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            plane[static_cast<size_t>(y + MARGIN) * w + x + MARGIN] = src.pixel(x, y).a / 255.0f;
    // Each pass spreads alpha by 12 px, so two reach 24, well within the margin of 64.
    for (int pass = 0; pass < PASSES; ++pass) box_blur(plane, w, h, BLUR_R);
    auto byte = [](float c) { return static_cast<uint8_t>(std::lround(c * 255.0f)); };
    engine::Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A blurred alpha of 0.5 gives 1.2 and is capped at 0.85; values from about 0.354 up
            // form a flat plateau.
            float a = std::clamp(GAIN * plane[static_cast<size_t>(y) * w + x], 0.0f, MAX_A);
            out.set_pixel(x, y, {byte(GOLD[0]), byte(GOLD[1]), byte(GOLD[2]), byte(a)});
        }
    return out;
}

}  // namespace art
