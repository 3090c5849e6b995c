#pragma once
// Finding a sprite inside an image and placing it: the content box (pixels above an
// alpha threshold), the column bands of a strip of sprites, and centring a box on a
// transparent square canvas.
//
//   auto box = ContentBox::find(img, ContentBox::OPAQUE);
//   engine::Image sq = ContentBox::square(img, *box, 8);

#include <optional>
#include <string>
#include <vector>

#include "engine/image/image.h"

namespace art {

class ContentBox {
public:
    static constexpr float OPAQUE = 0.5f;    // content of the bake tools
    static constexpr float VISIBLE = 0.01f;  // content of the slicer
    static constexpr float ANY = 0.0f;       // every pixel not fully transparent

    // Smallest rectangle holding every pixel whose alpha is above min_alpha.
    static std::optional<engine::PixelRect> find(const engine::Image& img, float min_alpha);
    // Maximal runs of occupied columns (some alpha above 0.5), left to right, each boxed
    // to the rows its columns cover.
    static std::vector<engine::PixelRect> column_bands(const engine::Image& img);
    // side = max(box w, box h) + 2 * border, the box copied unscaled into the middle.
    static engine::Image square(const engine::Image& img, const engine::PixelRect& box, int border);
    // The box centred (halves rounded down) on a transparent side x side canvas.
    static engine::Image centred(const engine::Image& img, const engine::PixelRect& box, int side);
    // "[x,y wxh] ..." for progress lines.
    static std::string describe(const std::vector<engine::PixelRect>& boxes);
};

}  // namespace art
