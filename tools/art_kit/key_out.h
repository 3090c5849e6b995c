#pragma once
// Background removal for the art tools: flood fills from an image's border or corners
// that turn background pixels into transparent black, and one whole-image light key.
// Each returns how many pixels it keyed.
//
//   int n = KeyOut::white_border(img);   // white backdrop around a sprite

#include "engine/image/image.h"

namespace art {

class KeyOut {
public:
    static constexpr float WHITE_T = 0.8f;  // r, g and b all above this: white backdrop

    // Fill from every border pixel through white pixels; stops at fully transparent ones.
    static int white_border(engine::Image& img, float threshold = WHITE_T);
    // Fill from the four corners through light, unsaturated pixels.
    static int light_grey_corners(engine::Image& img);
    // Fill from the border through transparent or strongly red pixels.
    static int red_border(engine::Image& img);
    // Every light grey pixel of the image becomes transparent (colour kept), connected or not.
    static int light_everywhere(engine::Image& img);

    static bool is_light_grey(engine::Rgba8 p);
    static bool is_red_or_clear(engine::Rgba8 p);
};

}  // namespace art
