/*
 * Paints the tile in one pass with fixed constants and a fixed noise seed, so repeated bakes
 * agree. Each covered pixel starts from a vertical gradient, then takes grain, the two bevels and
 * the highlight in that order, each step working on the colour left by the one before. Coverage
 * goes into alpha alone, and the check samples two pixels of the result.
 */
#include "tools/art_kit/cell_backing.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "tools/art_kit/simplex_noise.h"

namespace art {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb hex(unsigned c) { return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f}; }
float mix(float a, float b, float t) { return a + (b - a) * t; }
Rgb mix(Rgb a, Rgb b, float t) { return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)}; }
float overlay(float c, float blend) { return c < 0.5f ? 2 * c * blend : 1 - 2 * (1 - c) * (1 - blend); }
float screen(float c, float s) { return 1 - (1 - c) * (1 - s); }
uint8_t byte(float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

float CellBacking::rounded_alpha(int x, int y) {
    float half = SIZE / 2.0f;
    // Distance past the straight part of the side, measured from the pixel's centre. Negative
    // means the corner rounding does not matter on this axis.
    float qx = std::fabs(x + 0.5f - half) - (half - RADIUS);
    float qy = std::fabs(y + 0.5f - half) - (half - RADIUS);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    float distance = outside + std::min(std::max(qx, qy), 0.0f) - RADIUS;
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

engine::Image CellBacking::bake() {
    SimplexNoise noise(NOISE_SEED);
    const float last = SIZE - 1.0f;
    engine::Image img(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            float a = rounded_alpha(x, y);
            if (a <= 0) continue;
            Rgb c = mix(hex(TOP_COLOR), hex(BOT_COLOR), y / last);
            // Centred on 0.5 because overlay leaves a colour unchanged there: noise of 0 adds no
            // grain.
            float blend =
                0.5f + NOISE_STRENGTH * noise.fbm(float(x), float(y), {.octaves = 2, .frequency = NOISE_FREQ});
            c = {overlay(c.r, blend), overlay(c.g, blend), overlay(c.b, blend)};
            // Fades linearly down the rows: 0.46 at row 0, 0.23 at row 5, nothing from row 10.
            if (y < BEVEL_TOP_PX) c = mix(c, {1, 1, 1}, BEVEL_TOP * (1 - y / BEVEL_TOP_PX));
            float d = last - y;
            if (d < BEVEL_BOT_PX) c = mix(c, {0, 0, 0}, BEVEL_BOT * (1 - d / BEVEL_BOT_PX));
            float g =
                std::clamp(1 - std::hypot(x / last - ARC_CENTER_X, y / last - ARC_CENTER_Y) / ARC_RADIUS, 0.0f, 1.0f);
            float s = ARC_STRENGTH * g;
            img.set_pixel(x, y, {byte(screen(c.r, s)), byte(screen(c.g, s)), byte(screen(c.b, s)), byte(a)});
        }
    }
    return img;
}

std::string CellBacking::check(const engine::Image& img) {
    float centre = img.pixel(SIZE / 2, SIZE / 2).a / 255.0f;
    float corner = img.pixel(0, 0).a / 255.0f;
    if (centre >= 0.99f && corner <= 0.01f) return "";
    return engine::format("backing bake looks wrong: center.a=%f corner.a=%f", centre, corner);
}

}  // namespace art
