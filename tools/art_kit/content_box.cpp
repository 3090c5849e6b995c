/*
 * Locates sprites by comparing alpha with a threshold and copies them onto square canvases. The
 * strip search splits an image at its empty columns and reuses the box search to trim each band's
 * rows, while squaring works out a side length and leaves the placing to the centring method.
 */
#include "tools/art_kit/content_box.h"

#include <algorithm>

#include "engine/base/log.h"

namespace art {

namespace {

bool above(engine::Rgba8 p, float min_alpha) { return p.a / 255.0f > min_alpha; }

}  // namespace

std::optional<engine::PixelRect> ContentBox::find(const engine::Image& img, float min_alpha) {
    // Starts inverted, so the first hit sets all four edges and x1 stays -1 if there is none.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (!above(img.pixel(x, y), min_alpha)) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return std::nullopt;
    return engine::PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

std::vector<engine::PixelRect> ContentBox::column_bands(const engine::Image& img) {
    auto occupied = [&](int x) {
        for (int y = 0; y < img.height(); ++y)
            if (above(img.pixel(x, y), OPAQUE)) return true;
        return false;
    };
    std::vector<engine::PixelRect> bands;
    int x = 0;
    while (x < img.width()) {
        if (!occupied(x)) {
            ++x;
            continue;
        }
        int start = x;
        while (x < img.width() && occupied(x)) ++x;
        engine::Image band = img.sub_image({start, 0, x - start, img.height()});
        auto box = find(band, OPAQUE);  // an occupied band always has a box
        // The crop begins at row 0, so box->y is valid in the full image; box->x would be relative
        // to the band.
        bands.push_back({start, box->y, x - start, box->height});
    }
    return bands;
}

engine::Image ContentBox::square(const engine::Image& img, const engine::PixelRect& box, int border) {
    return centred(img, box, std::max(box.width, box.height) + 2 * border);
}

engine::Image ContentBox::centred(const engine::Image& img, const engine::PixelRect& box, int side) {
    engine::Image canvas(side, side);
    // An odd remainder goes right and below: width 3 on side 8 leaves 2 and 3.
    canvas.blit(img.sub_image(box), (side - box.width) / 2, (side - box.height) / 2);
    return canvas;
}

std::string ContentBox::describe(const std::vector<engine::PixelRect>& boxes) {
    std::string out;
    for (const auto& b : boxes) {
        if (!out.empty()) out += ' ';
        out += engine::format("[%d,%d %dx%d]", b.x, b.y, b.width, b.height);
    }
    return out;
}

}  // namespace art
