/*
 * Two independent scans over an image's alpha: one sorts the image into a transparency class, the
 * other finds the strongest alpha in a frame along its border.
 */
#include "tools/art_kit/alpha_check.h"

#include <algorithm>

namespace art {

AlphaCheck::Kind AlphaCheck::classify(const engine::Image& img) {
    Kind kind = Kind::NONE;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            uint8_t a = img.pixel(x, y).a;
            if (a == 255) continue;
            // One partial alpha settles the class, whereas a zero raises it to BIT and the scan
            // goes on.
            if (a != 0) return Kind::BLEND;
            kind = Kind::BIT;
        }
    return kind;
}

float AlphaCheck::edge_alpha(const engine::Image& img, int depth) {
    int w = img.width(), h = img.height();
    uint8_t best = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool edge = x < depth || y < depth || x >= w - depth || y >= h - depth;
            if (edge) best = std::max(best, img.pixel(x, y).a);
        }
    return best / 255.0f;
}

}  // namespace art
