/*
 * Compares the display's safe rectangle with the window and scales the covered strips to canvas
 * units. A control outside a tree gets zero insets.
 */
#include "scripts/kit/safe_area.h"

#include <algorithm>

#include "engine/base/os.h"
#include "engine/ui/control.h"
#include "engine/core/scene_tree.h"

SafeArea::Insets SafeArea::insets(const engine::Control& c) {
    if (!c.tree()) return {};
    engine::Vec2 canvas = c.tree()->visible_size();
    return compute(engine::OS::display_safe_area(), engine::OS::window_rect(), canvas.x, canvas.y);
}

SafeArea::Insets SafeArea::compute(const engine::ScreenRect& safe, const engine::ScreenRect& window, float canvas_width,
                                   float canvas_height) {
    // An empty rectangle means nothing usable was reported; zero insets also avoid dividing by a
    // zero window size.
    if (safe.width <= 0 || safe.height <= 0) return {};
    if (window.width <= 0 || window.height <= 0 || canvas_width <= 0 || canvas_height <= 0) return {};
    float kx = canvas_width / static_cast<float>(window.width);
    float ky = canvas_height / static_cast<float>(window.height);
    // A safe area reaching past the window counts as 0, not negative. With a window 1920 high at y
    // 0, a canvas 1280 high and a safe y of 90, the top is 90 * 2/3 = 60.
    return {
        std::max(0, safe.x - window.x) * kx,
        std::max(0, safe.y - window.y) * ky,
        std::max(0, (window.x + window.width) - (safe.x + safe.width)) * kx,
        std::max(0, (window.y + window.height) - (safe.y + safe.height)) * ky,
    };
}
