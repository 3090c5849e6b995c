/*
 * Packs many pictures into one texture and returns a region of it for each. pack() first measures
 * the framed pictures to choose a page width, then lays them out, copies them into an image,
 * uploads it once and cuts the regions. Results and places share the index of the input, so null
 * and empty pictures must be skipped alike in every pass; their results stay null.
 */
#include "engine/render/texture_atlas.h"

#include <algorithm>
#include <numeric>

#include "engine/base/log.h"

namespace engine {

namespace {

// Top-left pixel of the picture itself, inside its frame.
struct Place {
    int x = 0, y = 0;
};

// Shelves of parts, tallest first, in a page of the given width; the page's height.
int place_on_shelves(std::span<const Image* const> images, int width, std::vector<Place>& places) {
    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), 0);
    auto height = [&](size_t i) { return images[i] ? images[i]->height() : 0; };
    // With the tallest first, little height is wasted on a shelf. The stable sort keeps equal
    // heights in input order, so the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return height(a) > height(b); });
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        if (!images[i] || images[i]->empty()) continue;
        int w = images[i]->width() + 2 * TextureAtlas::FRAME, h = images[i]->height() + 2 * TextureAtlas::FRAME;
        // Framed sizes 40x30, 30x20 and 20x10 in a width of 64: the second would reach 70 and
        // opens a shelf at y 30, the third fits beside it, and the height is 50.
        if (x + w > width) {
            y += shelf;
            x = shelf = 0;
        }
        places[i] = {x + TextureAtlas::FRAME, y + TextureAtlas::FRAME};
        x += w;
        shelf = std::max(shelf, h);
    }
    return y + shelf;
}

// The image at `at` in the page, its edge rows and columns repeated FRAME pixels outwards.
void blit_framed(const Image& image, Place at, Image& page) {
    // Clamping makes coordinates outside the picture read its nearest edge pixel, so linear
    // filtering at the border of a part meets its own colour and not a neighbour's.
    for (int y = -TextureAtlas::FRAME; y < image.height() + TextureAtlas::FRAME; ++y) {
        int sy = std::clamp(y, 0, image.height() - 1);
        for (int x = -TextureAtlas::FRAME; x < image.width() + TextureAtlas::FRAME; ++x)
            page.set_pixel(at.x + x, at.y + y, image.pixel(std::clamp(x, 0, image.width() - 1), sy));
    }
}

}  // namespace

std::vector<TextureRef> TextureAtlas::pack(std::span<const Image* const> images, const TextureOptions& options) {
    std::vector<TextureRef> parts(images.size());
    long area = 0;
    int widest = 0;
    for (const Image* image : images) {
        if (!image || image->empty()) continue;
        area += long(image->width() + 2 * FRAME) * long(image->height() + 2 * FRAME);
        widest = std::max(widest, image->width() + 2 * FRAME);
    }
    if (area == 0) return parts;
    // The width doubles until a square of it holds the total area and the widest picture fits. An
    // area of 10000 needs 128, since 64 * 64 is only 4096. The height is whatever the shelves
    // take.
    int width = 64;
    while (width < MAX_SIZE && (long(width) * width < area || width < widest)) width *= 2;
    std::vector<Place> places(images.size());
    int height = place_on_shelves(images, width, places);
    // Checked before the page is allocated. The layout places a picture even when it is wider than
    // the page, so nothing may be copied until this has passed.
    if (widest > width || height > MAX_SIZE) {
        log_error("TextureAtlas.pack: %zu pictures do not fit a page of %d pixels", images.size(), MAX_SIZE);
        return parts;
    }
    Image page(width, height);
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i] && !images[i]->empty()) blit_framed(*images[i], places[i], page);
    TextureRef texture = Texture::from_image(page, options);
    if (!texture) return parts;
    for (size_t i = 0; i < images.size(); ++i) {
        if (!images[i] || images[i]->empty()) continue;
        Rect2 pixels{{float(places[i].x), float(places[i].y)}, {float(images[i]->width()), float(images[i]->height())}};
        // Each region shares ownership of the page, which lives as long as any part is in use.
        parts[i] = Texture::region(texture, pixels);
    }
    return parts;
}

}  // namespace engine
