/*
 * Selects pixels by alpha, hue and saturation in HSV, replaces hue and saturation, and keeps value
 * and alpha.
 */
#include "tools/art_kit/recolour.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

uint8_t to_byte(float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

int Recolour::blue_to_pink(engine::Image& img) {
    int changed = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            engine::Rgba8 p = img.pixel(x, y);
            if (p.a / 255.0f < 0.5f) continue;
            engine::Hsv hsv = engine::rgb_to_hsv(p.r / 255.0f, p.g / 255.0f, p.b / 255.0f);
            float hue = hsv.h / 360.0f;
            // Hues 0.5 to 0.68 are 180 to about 245 degrees; the saturation floor spares
            // near-greys, whose hue means little.
            if (hue < BLUE_LO || hue > BLUE_HI || hsv.s < SAT_MIN) continue;
            // Saturation 0.3 becomes 0.66, while 0.5 would give 1.1 and is held at 0.85.
            engine::Hsv pink{PINK_HUE * 360.0f, std::clamp(PINK_SAT_SCALE * hsv.s, PINK_SAT_LO, PINK_SAT_HI), hsv.v};
            float r, g, b;
            engine::hsv_to_rgb(pink, r, g, b);
            img.set_pixel(x, y, {to_byte(r), to_byte(g), to_byte(b), p.a});
            ++changed;
        }
    }
    return changed;
}

}  // namespace art
