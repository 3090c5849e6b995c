#pragma once
// Questions about an image's transparency: its class (none, one bit, blended) and the
// strongest alpha along its outer rows and columns (the generators' edge check).
//
//   if (AlphaCheck::classify(img) == AlphaCheck::Kind::NONE) KeyOut::light_everywhere(img);

#include "engine/image/image.h"

namespace art {

class AlphaCheck {
public:
    enum class Kind { NONE = 0, BIT = 1, BLEND = 2 };
    static constexpr float EDGE_MAX = 0.01f;  // an edge pixel above this fails the check

    static Kind classify(const engine::Image& img);
    // Largest alpha (0-1) among the pixels of the `depth` outermost rows and columns.
    static float edge_alpha(const engine::Image& img, int depth = 4);
};

}  // namespace art
