#pragma once
// Measures of a picture as a player sees it: the box its ink fills, its mean colour in
// CIE L*a*b* (D65), and the light-dark contrast of its pixels.
//
//   ArtMeasure::ink_box(image).aspect();                       // width over height
//   ArtMeasure::delta_e(ArtMeasure::mean_lab(a), ArtMeasure::mean_lab(b));

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/image/image.h"

namespace art_test {

struct InkBox {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive pixel bounds
    bool empty() const { return right < left || bottom < top; }
    float aspect() const { return empty() ? 0.0f : float(right - left + 1) / float(bottom - top + 1); }
};

struct Lab {
    float l = 0, a = 0, b = 0;
};

class ArtMeasure {
public:
    // The smallest box around every pixel whose alpha exceeds alpha_min.
    static InkBox ink_box(const engine::Image& image, int alpha_min = 64) {
        InkBox box{image.width(), image.height(), -1, -1};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y).a <= alpha_min) continue;
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
        return box;
    }

    // The mean colour of the opaque pixels (alpha above alpha_min).
    static Lab mean_lab(const engine::Image& image, int alpha_min = 200) {
        double sum[3] = {0, 0, 0};
        int count = 0;
        for (const engine::Rgba8& p : opaque_pixels(image, alpha_min)) {
            sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
            ++count;
        }
        if (count == 0) return {};
        return lab(float(sum[0] / count), float(sum[1] / count), float(sum[2] / count));
    }

    static float delta_e(Lab x, Lab y) { return std::hypot(x.l - y.l, x.a - y.a, x.b - y.b); }

    // Relative luminance of an sRGB pixel, 0 (black) to 1 (white).
    static float luminance(const engine::Rgba8& p) {
        return 0.2126f * linear(p.r) + 0.7152f * linear(p.g) + 0.0722f * linear(p.b);
    }

    // The contrast ratio (1 to 21) between the mean luminance of the brightest and of the
    // darkest quarter of the opaque pixels: how strongly the picture's light parts stand
    // out from its dark ones.
    static float quartile_contrast(const engine::Image& image, int alpha_min = 200) {
        std::vector<float> lum;
        for (const engine::Rgba8& p : opaque_pixels(image, alpha_min)) lum.push_back(luminance(p));
        const size_t quarter = lum.size() / 4;
        if (quarter == 0) return 1;
        std::sort(lum.begin(), lum.end());
        double dark = 0, light = 0;
        for (size_t i = 0; i < quarter; ++i) dark += lum[i], light += lum[lum.size() - 1 - i];
        return float((light / quarter + 0.05) / (dark / quarter + 0.05));
    }

    static float opaque_share(const engine::Image& image, int alpha_min = 200) {
        if (image.empty()) return 0;
        return float(opaque_pixels(image, alpha_min).size()) / float(image.width() * image.height());
    }

private:
    static std::vector<engine::Rgba8> opaque_pixels(const engine::Image& image, int alpha_min) {
        std::vector<engine::Rgba8> out;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y).a > alpha_min) out.push_back(image.pixel(x, y));
        return out;
    }

    static float linear(float c8) {
        const float c = c8 / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    }

    static Lab lab(float r8, float g8, float b8) {
        const float r = linear(r8), g = linear(g8), b = linear(b8);
        const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
        const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
        const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
        auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
        return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    }
};

}  // namespace art_test
