#pragma once
// A soft halo around a sprite: its alpha spread out by repeated box blurs and painted
// in one colour, on a canvas larger than the sprite by a margin on every side.
//
//   engine::Image halo = Glow::around(node_art);

#include <vector>

#include "engine/image/image.h"

namespace art {

class Glow {
public:
    static constexpr int MARGIN = 64;  // px added on every side
    static constexpr int BLUR_R = 12;  // box radius: a window of 25 samples
    static constexpr int PASSES = 2;
    static constexpr float GAIN = 2.4f;
    static constexpr float MAX_A = 0.85f;
    static constexpr float GOLD[3] = {0.99f, 0.79f, 0.21f};

    static engine::Image around(const engine::Image& src);
    // One pass over a w x h plane: rows, then columns; samples beyond an edge take the
    // edge value.
    static void box_blur(std::vector<float>& plane, int w, int h, int radius);
};

}  // namespace art
