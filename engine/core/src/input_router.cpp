/*
 * Sends pointer events to the item under the pointer and other events to the focused item. A press
 * captures its item for that pointer, so later moves and the release go there too, until the
 * release drops the capture. An event that is not accepted climbs to ancestors until a Stop filter
 * ends it. Handlers run in the middle of routing and may free items, so targets are held as Refs
 * and read again after a call.
 */
#include "engine/core/input_router.h"

#include <algorithm>

namespace engine {

namespace {

bool takes_pointer(const CanvasItem& item) { return item.mouse_filter() != CanvasItem::MouseFilter::Ignore; }

PointerEvent to_local(const CanvasItem& item, const PointerEvent& event) {
    Transform2D to_item = item.global_transform().inverse();
    PointerEvent local = event;
    local.position = to_item.xform(event.position);
    // A movement takes the rotation and scale but not the translation.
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
    // A hidden item keeps its focus but gets no events meanwhile.
    if (focus && focus->is_visible_in_tree()) focus->gui_input(event);
}

CanvasItem* InputRouter::item_at(Node& root, Vec2 point) const { return hit(root, {}, point); }

CanvasItem* InputRouter::hit(Node& node, const Transform2D& parent_to_canvas, Vec2 point) const {
    if (!node.is_visible()) return nullptr;
    auto* item = dynamic_cast<CanvasItem*>(&node);
    Transform2D to_canvas = item ? parent_to_canvas * item->transform() : parent_to_canvas;
    Vec2 local = item ? to_canvas.inverse().xform(point) : point;
    // A point outside the clip area rules out the children only; the item itself can still be hit
    // below.
    bool clipped = item && item->clip_children() && !item->clip_children()->has_point(local);
    if (!clipped) {
        const auto& children = node.children();
        // Last child first, and children before their parent: where items overlap, the one latest
        // in tree order wins.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (CanvasItem* found = hit(**it, to_canvas, point)) return found;
    }
    if (item && takes_pointer(*item) && item->has_point(local)) return item;
    return nullptr;
}

void InputRouter::route_pointer(Node& root, const PointerEvent& event) {
    // Emitted before the hit test, so what its handlers change in the tree already counts there.
    pointer_input.emit(event);
    constexpr int MOUSE = 0;
    Ref<CanvasItem> under{hit(root, {}, event.position)};
    if (event.pointer == MOUSE) hover(under.get());  // its handlers may free things: hence the Ref
    constexpr int FIRST_WHEEL_BUTTON = 4;
    if (event.button >= FIRST_WHEEL_BUTTON) {  // a wheel notch goes where the mouse is, holding nothing
        if (CanvasItem* item = under.get()) deliver(*item, event);
        return;
    }
    Capture* capture = capture_of(event.pointer);
    Ref<CanvasItem> target = under;
    if (event.type == PointerEvent::Type::Press) {
        // A press anywhere but on the focused item itself, even on its child, clears the focus.
        // Nothing here gives focus to the pressed item; that takes a set_focus call, as in
        // grab_focus.
        if (focus_owner() && focus_owner() != under.get()) set_focus(nullptr);
        if (capture) capture->item = under;
        else if (under) _captures.push_back({event.pointer, under});
    } else if (capture) {
        // A drag stays with its captured item wherever the pointer goes. If that item was freed,
        // target is null and the event is dropped, not given to the item underneath.
        target = capture->item;
    }
    // Erased before delivery, so the release handler already finds the pointer free; target still
    // holds the item.
    if (event.type == PointerEvent::Type::Release)
        std::erase_if(_captures, [&](const Capture& c) { return c.pointer == event.pointer; });
    CanvasItem* item = target.get();
    if (item && item->is_inside_tree()) deliver(*item, event);
}

void InputRouter::deliver(CanvasItem& target, const PointerEvent& event) {
    _accepted = false;
    Ref<CanvasItem> next{&target};
    while (CanvasItem* item = next.get()) {
        // Converted afresh from canvas coordinates for each item, since each has its own transform
        // and a handler may have moved it.
        item->gui_input(InputEvent{to_local(*item, event)});
        // The handler may have freed or moved things: look the item up again.
        item = next.get();
        if (!item || _accepted || item->mouse_filter() == CanvasItem::MouseFilter::Stop) return;
        CanvasItem* up = canvas_item_of(item->parent());
        while (up && !takes_pointer(*up)) up = canvas_item_of(up->parent());
        next = up;
    }
}

void InputRouter::take_capture(int pointer, CanvasItem& item) {
    Capture* capture = capture_of(pointer);
    CanvasItem* old = capture ? capture->item.get() : nullptr;
    if (old == &item) return;
    if (capture) capture->item = &item;
    else _captures.push_back({pointer, &item});
    constexpr float FAR_AWAY = -1e9f;
    // The old item gets a release to end its press, at a position far from ordinary items so that
    // it does not look like a release over it. The capture has already changed hands by then.
    if (old) deliver(*old, {.type = PointerEvent::Type::Release, .position = {FAR_AWAY, FAR_AWAY}, .pointer = pointer});
}

InputRouter::Capture* InputRouter::capture_of(int pointer) {
    auto it = std::find_if(_captures.begin(), _captures.end(), [&](const Capture& c) { return c.pointer == pointer; });
    return it == _captures.end() ? nullptr : &*it;
}

void InputRouter::hover(CanvasItem* item) {
    CanvasItem* old = hovered();
    if (old == item) return;
    // Set before the signals, so handlers that call hovered() see the new item.
    _hovered = item;
    if (old) old->mouse_exited.emit();
    if (item) item->mouse_entered.emit();
}

CanvasItem* InputRouter::hovered() const {
    CanvasItem* item = _hovered.get();
    // An item outside the tree counts as not hovered, so hover() sends it no mouse_exited.
    return item && item->is_inside_tree() ? item : nullptr;
}

CanvasItem* InputRouter::focus_owner() const {
    CanvasItem* item = _focus.get();
    return item && item->is_inside_tree() ? item : nullptr;
}

void InputRouter::set_focus(CanvasItem* item) {
    // Read directly, not through focus_owner(), so an item that has left the tree still gets
    // focus_exited.
    CanvasItem* old = _focus.get();
    if (old == item) return;
    _focus = item;
    if (old) old->focus_exited.emit();
    if (item) item->focus_entered.emit();
}

}  // namespace engine
