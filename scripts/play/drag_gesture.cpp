/*
 * Turns a pointer offset into one of four directions and measures the travel along it for the
 * preview and the commit test.
 */
#include "scripts/play/drag_gesture.h"

#include <algorithm>
#include <cmath>

Cell DragGesture::direction(engine::Vec2 offset) {
    if (std::hypot(offset.x, offset.y) < DEAD_ZONE) return NONE;
    if (std::abs(offset.x) >= std::abs(offset.y)) return {offset.x > 0 ? 1 : -1, 0};
    return {0, offset.y > 0 ? 1 : -1};
}

float DragGesture::along(engine::Vec2 offset, Cell dir) {
    if (dir == NONE) return 0;
    return dir.x != 0 ? std::abs(offset.x) : std::abs(offset.y);
}

float DragGesture::preview_fraction(engine::Vec2 offset, Cell dir) {
    // With dir (1, 0), an offset of (11, 5) gives 11 / 22 = 0.5.
    return std::clamp(along(offset, dir) / COMMIT, 0.0f, 1.0f);
}

bool DragGesture::commits(engine::Vec2 offset, Cell dir) { return dir != NONE && along(offset, dir) >= COMMIT; }
