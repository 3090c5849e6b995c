#pragma once
// Delivers input events to the items of a tree: a pointer press to the topmost visible
// item under it that takes pointers (reverse drawing order), its drags and release to the
// same item (capture) until the button goes up, keys and text to the focus owner. The
// mouse's events also move the hover from item to item.
// The SceneTree owns one; items reach it through CanvasItem's focus and accept calls.

#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/input_event.h"

namespace engine {

class InputRouter {
public:
    // Positions of pointer events are in canvas units.
    void route(Node& root, const InputEvent& event);

    // The item a press at `point` would go to first, or nullptr.
    CanvasItem* item_at(Node& root, Vec2 point) const;

    // The topmost item under the mouse at its last event, or nullptr.
    CanvasItem* hovered() const;

    CanvasItem* focus_owner() const;
    // nullptr clears the focus. Emits focus_exited / focus_entered.
    void set_focus(CanvasItem* item);

    // Every pointer event, in canvas units, before it is delivered: a scroll container
    // watches drags that begin on its children here.
    Signal<const PointerEvent&> pointer_input;
    // Sends the pointer's further events to `item`; the item that had them gets a release
    // far outside itself, so it drops its press without acting on it.
    void take_capture(int pointer, CanvasItem& item);

    // Called by an item inside gui_input: the event goes no further.
    void accept_event() { _accepted = true; }

private:
    struct Capture {
        int pointer;
        Ref<CanvasItem> item;
    };

    CanvasItem* hit(Node& node, const Transform2D& parent_to_canvas, Vec2 point) const;
    void route_pointer(Node& root, const PointerEvent& event);
    // Gives the event to `target`, then up its Pass chain of receiving ancestors.
    void deliver(CanvasItem& target, const PointerEvent& event);
    Capture* capture_of(int pointer);
    void hover(CanvasItem* item);

    std::vector<Capture> _captures;
    Ref<CanvasItem> _focus;
    Ref<CanvasItem> _hovered;
    bool _accepted = false;
};

}  // namespace engine
