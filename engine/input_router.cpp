/*
 * Sends input events to items of the node tree. Pointer events go to the item under the pointer,
 * found by a recursive hit test, or to the item that captured that pointer on press, and then
 * climb through the parents until one accepts or stops them. Every other event goes to the focused
 * item alone. Captures and focus are kept between calls through references that are checked again
 * on use, since handlers can free or move items.
 */
#include "engine/input_router.h"

#include <algorithm>

namespace engine {

namespace {

bool takes_pointer(const CanvasItem& item) { return item.mouse_filter() != CanvasItem::MouseFilter::Ignore; }

// The position takes the full inverse transform, the relative motion only its basis, since a
// movement has no origin. For an item at (100, 50) with scale 2, position (110, 50) becomes (5, 0)
// and a motion of (10, 0) becomes (5, 0).
PointerEvent to_local(const CanvasItem& item, const PointerEvent& event) {
    Transform2D to_item = item.global_transform().inverse();
    PointerEvent local = event;
    local.position = to_item.xform(event.position);
    local.relative = to_item.basis_xform(event.relative);
    return local;
}

}  // namespace

void InputRouter::route(Node& root, const InputEvent& event) {
    if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
        route_pointer(root, *pointer);
        return;
    }
    CanvasItem* focus = focus_owner();
    // With no focus, or with the focused item hidden, the event is dropped; hiding does not clear
    // the focus.
    if (focus && focus->is_visible_in_tree()) focus->gui_input(event);
}

CanvasItem* InputRouter::item_at(Node& root, Vec2 point) const { return hit(root, {}, point); }

CanvasItem* InputRouter::hit(Node& node, const Transform2D& parent_to_canvas, Vec2 point) const {
    // A hidden node takes its whole subtree out of the search.
    if (!node.is_visible()) return nullptr;
    auto* item = dynamic_cast<CanvasItem*>(&node);
    // Nodes that are not canvas items have no transform, so their children inherit the one from
    // above.
    Transform2D to_canvas = item ? parent_to_canvas * item->transform() : parent_to_canvas;
    Vec2 local = item ? to_canvas.inverse().xform(point) : point;
    // A point outside the clip area skips the children only; the item itself is still tested
    // below.
    bool clipped = item && item->clip_children() && !item->clip_children()->has_point(local);
    if (!clipped) {
        const auto& children = node.children();
        // Later children are tried first, and all children before their parent, so the last match
        // in tree order wins. Items that ignore the pointer can still have children that are hit.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (CanvasItem* found = hit(**it, to_canvas, point)) return found;
    }
    if (item && takes_pointer(*item) && item->has_point(local)) return item;
    return nullptr;
}

void InputRouter::route_pointer(Node& root, const PointerEvent& event) {
    Capture* capture = capture_of(event.pointer);
    CanvasItem* target = nullptr;
    // A press always searches afresh. Other events search only while the pointer has no capture,
    // as when hovering, so a drag stays with its item even after leaving its bounds.
    if (event.type == PointerEvent::Type::Press || !capture) {
        target = hit(root, {}, event.position);
        if (event.type == PointerEvent::Type::Press) {
            if (focus_owner() && focus_owner() != target) set_focus(nullptr);
            if (capture) capture->item = target;
            else if (target) _captures.push_back({event.pointer, target});
        }
    } else {
        target = capture->item.get();
        // A captured item that has left the tree gets nothing, and the event is not passed to
        // whatever lies beneath.
        if (target && !target->is_inside_tree()) target = nullptr;
    }
    // The capture ends before delivery, so a handler of the release already finds the pointer
    // free. Erasing also invalidates the capture pointer, which is not used past this point.
    if (event.type == PointerEvent::Type::Release)
        std::erase_if(_captures, [&](const Capture& c) { return c.pointer == event.pointer; });
    if (target) deliver(*target, event);
}

// Each item on the way up receives the original canvas event converted to its own space, not the
// child's converted copy.
void InputRouter::deliver(CanvasItem& target, const PointerEvent& event) {
    _accepted = false;
    Ref<CanvasItem> next{&target};
    while (CanvasItem* item = next.get()) {
        item->gui_input(InputEvent{to_local(*item, event)});
        // The handler may have freed or moved things: look the item up again.
        item = next.get();
        if (!item || _accepted || item->mouse_filter() == CanvasItem::MouseFilter::Stop) return;
        CanvasItem* up = canvas_item_of(item->parent());
        while (up && !takes_pointer(*up)) up = canvas_item_of(up->parent());
        next = up;
    }
}

// The result points into the _captures vector, so it holds only until that vector changes.
InputRouter::Capture* InputRouter::capture_of(int pointer) {
    auto it = std::find_if(_captures.begin(), _captures.end(), [&](const Capture& c) { return c.pointer == pointer; });
    return it == _captures.end() ? nullptr : &*it;
}

CanvasItem* InputRouter::focus_owner() const {
    CanvasItem* item = _focus.get();
    return item && item->is_inside_tree() ? item : nullptr;
}

void InputRouter::set_focus(CanvasItem* item) {
    CanvasItem* old = _focus.get();
    if (old == item) return;
    // Stored before the signals, so handlers of both already see the new focus. Setting the same
    // item again emits nothing.
    _focus = item;
    if (old) old->focus_exited.emit();
    if (item) item->focus_entered.emit();
}

}  // namespace engine
