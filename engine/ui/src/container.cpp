/*
 * Shared placement for layout containers: a subclass hands fit_child_in_rect a slot, and the
 * child's size flags decide on each axis whether it fills that slot or sits at its start, centre
 * or end.
 */
#include "engine/ui/container.h"

namespace engine {

namespace {

// Where a child of length `length` sits within [begin, begin + room) by its flags.
void fit_axis(int flags, float begin, float room, float length, float& out_pos, float& out_len) {
    if (flags & Control::SIZE_FILL) {
        out_pos = begin;
        out_len = room;
        return;
    }
    out_len = std::min(length, room);
    if (flags & Control::SIZE_SHRINK_CENTER) out_pos = begin + std::floor((room - out_len) / 2);
    else if (flags & Control::SIZE_SHRINK_END) out_pos = begin + room - out_len;
    else out_pos = begin;
}

}  // namespace

Container::Container() { set_mouse_filter(MouseFilter::Pass); }

std::span<const std::string_view> Container::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"Container", "Control"};
    return TYPES;
}

void Container::fit_child_in_rect(Control& child, const Rect2& rect) {
    Vec2 min = child.get_combined_minimum_size();
    Rect2 r;
    // The room is raised to the child's minimum first, so fit_axis never cuts a child below it: a
    // minimum of 80 in a slot of 50 yields 80, running past the slot's end.
    fit_axis(child.size_flags_horizontal(), rect.position.x, std::max(rect.size.x, min.x), min.x, r.position.x,
             r.size.x);
    fit_axis(child.size_flags_vertical(), rect.position.y, std::max(rect.size.y, min.y), min.y, r.position.y, r.size.y);
    child.place(r);
}

Vec2 Container::largest_child_minimum() const {
    Vec2 largest;
    for_each_child([&](Control& c) {
        Vec2 m = c.get_combined_minimum_size();
        largest = {std::max(largest.x, m.x), std::max(largest.y, m.y)};
    });
    return largest;
}

}  // namespace engine
