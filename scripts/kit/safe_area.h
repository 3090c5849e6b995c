#pragma once
// How much of each edge of the canvas the device covers (a notch, a home bar), in canvas
// units, so screens keep their bars clear of it. Computed afresh from the display's safe
// area and the window that the platform reports (engine::OS).

namespace engine {
class Control;
struct ScreenRect;
}  // namespace engine

class SafeArea {
public:
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
    };

    static float top(const engine::Control& c) { return insets(c).top; }
    static float bottom(const engine::Control& c) { return insets(c).bottom; }
    static float left(const engine::Control& c) { return insets(c).left; }
    static float right(const engine::Control& c) { return insets(c).right; }

    static Insets insets(const engine::Control& c);
    // The arithmetic: the safe rectangle and the window in screen pixels, the canvas in units.
    static Insets compute(const engine::ScreenRect& safe, const engine::ScreenRect& window, float canvas_width,
                          float canvas_height);
};
