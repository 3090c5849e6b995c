#pragma once
// The board's cell backing, computed pixel by pixel: a green rounded square with noise
// grain, a light top bevel, a dark bottom bevel and a soft highlight arc.
//
//   engine::Image tile = CellBacking::bake();
//   if (!CellBacking::check(tile).empty()) ... refuse to write

#include <string>

#include "engine/image/image.h"

namespace art {

class CellBacking {
public:
    static constexpr int SIZE = 128;
    static constexpr float RADIUS = 22.0f;
    static constexpr unsigned TOP_COLOR = 0x5ba83c, BOT_COLOR = 0x3c7726;
    static constexpr float NOISE_FREQ = 0.42f, NOISE_STRENGTH = 0.16f;
    static constexpr float BEVEL_TOP = 0.46f, BEVEL_TOP_PX = 10.0f;
    static constexpr float BEVEL_BOT = 0.34f, BEVEL_BOT_PX = 18.0f;
    static constexpr float ARC_STRENGTH = 0.46f, ARC_CENTER_X = 0.5f, ARC_CENTER_Y = -0.05f, ARC_RADIUS = 1.0f;
    static constexpr uint32_t NOISE_SEED = 7;

    static engine::Image bake();
    // Coverage of pixel (x, y) by the rounded square: a one-pixel ramp at the edge.
    static float rounded_alpha(int x, int y);
    // "" when the centre is opaque and the corner clear, else the failure line.
    static std::string check(const engine::Image& img);
};

}  // namespace art
