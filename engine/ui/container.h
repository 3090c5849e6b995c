#pragma once
// The base of the controls that lay out their children: each frame, after its own
// rectangle is known, a container places its visible Control children (sort_children),
// using their minimum sizes and size flags. Children's anchors and offsets are ignored.
// Containers let pointer events pass (MouseFilter::Pass).
//
//   class Row : public engine::Container {
//       void sort_children() override { for_each_child([&](Control& c) { fit_child_in_rect(c, cell); }); }
//   };

#include "engine/ui/control.h"

namespace engine {

class Container : public Control {
public:
    Container();

    // Places the child inside `rect` by its size flags: with SIZE_FILL it takes the whole
    // extent of that axis, otherwise its minimum size at the start, middle or end.
    static void fit_child_in_rect(Control& child, const Rect2& rect);

protected:
    std::span<const std::string_view> theme_classes() const override;
    // Calls fn(Control&) for every visible Control child, in order.
    template <class F>
    void for_each_child(F fn) const {
        for (const auto& node : children())
            if (auto* c = dynamic_cast<Control*>(node.get()); c && c->is_visible()) fn(*c);
    }
    // Sets a child's rectangle as it is (no size flags).
    static void place_child(Control& child, const Rect2& rect) { child.place(rect); }
    // The largest combined minimum size among the children, per axis.
    Vec2 largest_child_minimum() const;
};

}  // namespace engine
