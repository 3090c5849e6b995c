/*
 * Stores a control's size, announcing real changes, and computes its bounding box from the
 * transformed corners.
 */
#include "engine/control.h"

namespace engine {

Control::Control() { set_mouse_filter(MouseFilter::Stop); }

void Control::set_size(Vec2 size) {
    if (size == _size) return;
    // Stored before the signal, so handlers already read the new size.
    _size = size;
    resized.emit();
}

Rect2 Control::global_rect() const {
    Transform2D xf = global_transform();
    // Rotation can make any corner the extreme: 10 by 20 turned a quarter covers 20 by 10.
    Vec2 corners[4] = {xf.xform({0, 0}), xf.xform({_size.x, 0}), xf.xform({0, _size.y}), xf.xform(_size)};
    Vec2 lo = corners[0], hi = corners[0];
    for (Vec2 c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo, hi - lo};
}

}  // namespace engine
