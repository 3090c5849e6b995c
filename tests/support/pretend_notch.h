#pragma once
// For one scope the display reports a notch of `top` and a home bar of `bottom` canvas units
// on a canvas of `view`: the window is as many screen pixels as the canvas has units, so the
// insets the screens see are exactly these. The platform's safe area and window come back
// afterwards.

#include "engine/base/geometry.h"
#include "engine/base/os.h"

class PretendNotch {
public:
    PretendNotch(engine::Vec2 view, int top, int bottom)
        : _safe_area(engine::OS::display_safe_area()), _window(engine::OS::window_rect()) {
        const int width = int(view.x), height = int(view.y);
        engine::OS::set_window_rect({0, 0, width, height});
        engine::OS::set_display_safe_area({0, top, width, height - top - bottom});
    }
    ~PretendNotch() {
        engine::OS::set_display_safe_area(_safe_area);
        engine::OS::set_window_rect(_window);
    }
    PretendNotch(const PretendNotch&) = delete;
    PretendNotch& operator=(const PretendNotch&) = delete;

private:
    engine::ScreenRect _safe_area, _window;
};
