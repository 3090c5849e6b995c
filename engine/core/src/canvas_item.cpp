/*
 * Places an item in 2D relative to its nearest CanvasItem ancestor and passes redraw, hover and
 * focus requests to the scene tree. Plain nodes in between are skipped, so they add no transform
 * or tint. Global values are worked out by climbing that chain at each call. Outside a tree the
 * requests change nothing and the hover and focus queries answer false.
 */
#include "engine/core/canvas_item.h"

#include "engine/base/log.h"
#include "engine/core/scene_tree.h"

namespace engine {

CanvasItem* canvas_item_of(Node* node) {
    for (; node; node = node->parent())
        if (auto* item = dynamic_cast<CanvasItem*>(node)) return item;
    return nullptr;
}

Transform2D CanvasItem::transform() const {
    // Rotation and scale work about the pivot. With position (0, 0), pivot (10, 0) and scale 2,
    // local (10, 0) stays at (10, 0) while local (0, 0) lands at (-10, 0).
    return Transform2D::make(_position + _pivot, _rotation, _scale) * Transform2D::translation(-_pivot);
}

Transform2D CanvasItem::global_transform() const {
    CanvasItem* above = canvas_item_of(parent());
    return above ? above->global_transform() * transform() : transform();
}

// This is _position seen through the ancestor, not where local (0, 0) lands after turning or
// scaling about the pivot.
Vec2 CanvasItem::global_position() const {
    CanvasItem* above = canvas_item_of(parent());
    return above ? above->to_global(_position) : _position;
}

void CanvasItem::set_global_position(Vec2 position) {
    CanvasItem* above = canvas_item_of(parent());
    set_position(above ? above->to_local(position) : position);
}

Color CanvasItem::global_modulate() const {
    CanvasItem* above = canvas_item_of(parent());
    return above ? above->global_modulate() * _modulate : _modulate;
}

void CanvasItem::queue_redraw() {
    if (SceneTree* t = tree()) t->queue_redraw(*this);
}

std::optional<Rect2> CanvasItem::drawn_box() const {
    std::optional<Rect2> rect = drawn_rect();
    if (!rect || child_count() > 0) return std::nullopt;
    return global_transform().xform_box(*rect);
}

bool CanvasItem::has_point(Vec2 local_point) const {
    (void)local_point;
    return false;
}

void CanvasItem::accept_event() {
    if (SceneTree* t = tree()) t->input_router().accept_event();
}

bool CanvasItem::is_hovered() const {
    SceneTree* t = tree();
    return t && t->input_router().hovered() == this;
}

// A focused item may look different (a ring, a caret): the old and the new owner redraw.
void CanvasItem::grab_focus() {
    SceneTree* t = tree();
    if (!t) {
        log_error("CanvasItem.grab_focus: \"%s\" is not inside a tree", name().c_str());
        return;
    }
    if (has_focus()) return;
    t->queue_redraw();
    t->input_router().set_focus(this);
}

void CanvasItem::release_focus() {
    // Focus implies a tree, so tree() is not null below. The redraw is queued first because a
    // focus_exited handler may take this item out of the tree.
    if (!has_focus()) return;
    tree()->queue_redraw();
    tree()->input_router().set_focus(nullptr);
}

bool CanvasItem::has_focus() const {
    SceneTree* t = tree();
    return t && t->focus_owner() == this;
}

}  // namespace engine
