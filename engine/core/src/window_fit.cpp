/*
 * Picks the opening window size: the design size times the display scale, or less where the
 * display, minus its margins, has no room.
 */
#include "engine/core/window_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {

WindowSize WindowFit::opening_size(Vec2 canvas, DisplayArea area) {
    const WindowSize design{int(std::lround(canvas.x)), int(std::lround(canvas.y))};
    const float room_w = float(area.width - 2 * MARGIN), room_h = float(area.height - 2 * MARGIN);
    if (area.width <= 0 || area.height <= 0 || room_w <= 0 || room_h <= 0 || canvas.x <= 0 || canvas.y <= 0)
        return design;
    // One factor keeps the proportions. Room for half the canvas width gives at most 0.5.
    const float k = std::min({room_w / canvas.x, room_h / canvas.y, std::max(area.scale, 1.f)});
    return {int(canvas.x * k), int(canvas.y * k)};
}

}  // namespace engine
