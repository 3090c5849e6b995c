#pragma once
// The size a window opens at: the canvas's shape as large as the screen's usable area allows
// with a margin around it, but no larger than the canvas at the display's scale, where the
// art reads best; the canvas's own size when the screen is unknown (off-screen).
//
//   WindowSize size = WindowFit::opening_size({540, 960}, {.width = 1920, .height = 1040, .scale = 1});

#include "engine/base/geometry.h"

namespace engine {

struct DisplayArea {
    int width = 0, height = 0;  // usable bounds in window units; 0 when unknown
    float scale = 1;            // display pixels per design pixel (2 on a high-density screen)
};

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

class WindowFit {
public:
    static constexpr int MARGIN = 48;  // window units kept free on every side (title bar, panels)

    static WindowSize opening_size(Vec2 canvas, DisplayArea area);
};

}  // namespace engine
