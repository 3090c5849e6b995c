/*
 * Lays children out one after another along a main axis, vertical or horizontal. sort_children()
 * measures them into _slots, then either lets share_spare() stretch the expanding ones or, when
 * none expands, shifts the whole group by the alignment, and finally fits each child into its
 * cell. _slots is working storage rebuilt on each sort, so share_spare() relies on sort_children()
 * having filled it.
 */
#include "engine/ui/box_container.h"

namespace engine {

std::span<const std::string_view> BoxContainer::theme_classes() const {
    // Static, because the returned span refers to the array without owning it.
    static constexpr std::string_view TYPES[] = {"BoxContainer", "Container", "Control"};
    return TYPES;
}

std::span<const std::string_view> VBoxContainer::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"VBoxContainer", "BoxContainer", "Container", "Control"};
    return TYPES;
}

std::span<const std::string_view> HBoxContainer::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"HBoxContainer", "BoxContainer", "Container", "Control"};
    return TYPES;
}

Vec2 BoxContainer::get_minimum_size() const {
    float length = 0, thickness = 0;
    int count = 0;
    for_each_child([&](Control& c) {
        Vec2 m = c.get_combined_minimum_size();
        length += along(m);
        thickness = std::max(thickness, across(m));
        ++count;
    });
    // Gaps lie only between children: lengths 10, 20 and 30 with a separation of 4 give 60 + 8 =
    // 68.
    if (count > 1) length += float(get_theme_constant("separation") * (count - 1));
    return _vertical ? Vec2{thickness, length} : Vec2{length, thickness};
}

// Gives the stretching slots their shares of `room`; a slot whose share is below its
// minimum keeps its minimum and the others share what is left.
void BoxContainer::share_spare(float room) {
    // With room 100 and two slots of ratio 1 whose minimums are 70 and 10, the first pass offers
    // 50, so the first slot is fixed at 70; the second pass gives the other 30. Each repeat takes
    // one slot out of stretching, so the loop ends.
    for (bool again = true; again;) {
        again = false;
        float ratios = 0, left = room;
        for (const Slot& s : _slots) {
            if (s.stretch) ratios += s.control->size_flags_stretch_ratio();
            else left -= s.length;
        }
        // Nothing left to stretch; this also keeps the division below from a zero divisor.
        if (ratios <= 0) return;
        for (Slot& s : _slots) {
            if (!s.stretch) continue;
            s.length = std::max(0.f, left) * s.control->size_flags_stretch_ratio() / ratios;
            if (s.length < s.min) {
                s.length = s.min;
                s.stretch = false;
                again = true;
                // The sums are out of date once a slot is fixed; the next pass overwrites the
                // shares already given.
                break;
            }
        }
    }
}

void BoxContainer::sort_children() {
    _slots.clear();
    bool any_expands = false;
    for_each_child([&](Control& c) {
        float min = along(c.get_combined_minimum_size());
        int flags = _vertical ? c.size_flags_vertical() : c.size_flags_horizontal();
        bool expands = (flags & SIZE_EXPAND) != 0;
        any_expands |= expands;
        _slots.push_back({&c, min, min, expands});
    });
    if (_slots.empty()) return;
    float separation = float(get_theme_constant("separation"));
    float room = along(size()) - separation * float(_slots.size() - 1);
    float cursor = 0;
    if (any_expands) {
        share_spare(room);
    } else {
        float used = 0;
        for (const Slot& s : _slots) used += s.length;
        // Children longer than the room leave no spare, so they start at 0 and run past the end.
        float spare = std::max(0.f, room - used);
        if (_alignment == Alignment::Center) cursor = std::floor(spare / 2);
        else if (_alignment == Alignment::End) cursor = spare;
    }
    float thickness = across(size());
    for (const Slot& s : _slots) {
        Rect2 cell = _vertical ? Rect2{{0, cursor}, {thickness, s.length}} : Rect2{{cursor, 0}, {s.length, thickness}};
        fit_child_in_rect(*s.control, cell);
        cursor += s.length + separation;
    }
}

}  // namespace engine
