#pragma once
// Hue shifts for avatar variants: the blue parts of a portrait turned pink, shading kept.
//
//   int n = Recolour::blue_to_pink(avatar);

#include "engine/image/image.h"

namespace art {

class Recolour {
public:
    static constexpr float BLUE_LO = 0.5f;  // hue range, on a circle from 0 to 1
    static constexpr float BLUE_HI = 0.68f;
    static constexpr float SAT_MIN = 0.12f;
    static constexpr float PINK_HUE = 0.94f;
    static constexpr float PINK_SAT_SCALE = 2.2f;
    static constexpr float PINK_SAT_LO = 0.55f;
    static constexpr float PINK_SAT_HI = 0.85f;

    // Recolours every opaque-enough blue pixel; returns how many changed.
    static int blue_to_pink(engine::Image& img);
};

}  // namespace art
