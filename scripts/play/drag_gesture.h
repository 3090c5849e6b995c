#pragma once
// How a pointer's travel from its press point reads as a swap drag: which neighbour it aims
// at, how far the preview has slid, and whether letting go commits the swap.
//
//   Cell dir = DragGesture::direction(offset);   // (0, 0) while inside the dead zone
//   if (DragGesture::commits(offset, dir)) request_swap(pressed, pressed + dir);

#include "engine/base/geometry.h"
#include "scripts/rules/cell.h"

class DragGesture {
public:
    static constexpr float DEAD_ZONE = 8.0f;  // px; exactly this far is already a drag
    static constexpr float COMMIT = 22.0f;    // px along the direction; exactly this far commits
    static constexpr Cell NONE = {0, 0};

    DragGesture() = delete;

    // One of (1, 0), (-1, 0), (0, 1), (0, -1), or NONE inside the dead zone; ties go sideways.
    static Cell direction(engine::Vec2 offset);
    // 0..1: how far the two tiles have traded places.
    static float preview_fraction(engine::Vec2 offset, Cell dir);
    // The travel along dir reaches COMMIT; travel across it never counts.
    static bool commits(engine::Vec2 offset, Cell dir);

private:
    static float along(engine::Vec2 offset, Cell dir);
};
