#pragma once
// A user-interface item: a CanvasItem with a size, whose rectangle takes pointer events
// (MouseFilter::Stop by default). Widgets derive from it and lay out their children in
// update_layout(), which the tree calls once a frame before drawing, parents first.
//
//   auto& panel = add_child(std::make_unique<engine::Control>());
//   panel.set_position({20, 100});
//   panel.set_size({500, 300});
//   panel.resized.connect(this, [this] { arrange(); });

#include "engine/canvas_item.h"

namespace engine {

class Control : public CanvasItem {
public:
    Control();

    Vec2 size() const { return _size; }
    // Emits `resized` when the size changes.
    void set_size(Vec2 size);
    Signal<> resized;

    // Position and size in the parent's space (ignoring rotation and scale).
    Rect2 rect() const { return {position(), _size}; }
    // The bounding box of the transformed rectangle, in canvas units.
    Rect2 global_rect() const;

    bool has_point(Vec2 local_point) const override { return Rect2{{}, _size}.has_point(local_point); }

    // Called once a frame, before drawing, while inside the tree.
    virtual void update_layout() {}

private:
    Vec2 _size;
};

}  // namespace engine
