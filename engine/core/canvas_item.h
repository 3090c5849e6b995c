#pragma once
// A node that is drawn and can be hit by pointers: a 2D transform, a modulate colour
// inherited down the tree, an optional clip of its children, an optional material, and
// the input hooks. Node2D is the same class under its usual name; Control adds a size.
//
//   class Star : public engine::Node2D {
//       void draw(engine::Canvas& canvas) override { canvas.draw_circle({}, 10, GOLD); }
//   };
//   star.set_position({270, 480});
//   star.set_scale({-1, 1});                  // mirrored
//   star.set_modulate({1.5f, 1.5f, 1.5f});    // brighter, children too
//
// The renderer calls draw() for visible items in each frame it draws, in tree order, with
// the canvas transform set to global_transform() and the modulate to global_modulate() *
// self_modulate(). A frame is drawn only after something changed (scene_tree.h): the
// setters here say so, and an item with its own drawing calls queue_redraw() when it
// changes. Pointer events reach gui_input() in local coordinates (see MouseFilter).

#include <optional>

#include "engine/base/geometry.h"
#include "engine/core/input_event.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace engine {

class Canvas;
class Material;

class CanvasItem : public Node {
public:
    // How an item takes pointer events that hit it (has_point):
    //   Stop:   it receives them and nobody else does.
    //   Pass:   it receives them, then its nearest receiving ancestor does, unless it
    //           called accept_event().
    //   Ignore: it is skipped; items below it can take the event. Its children still can.
    enum class MouseFilter { Stop, Pass, Ignore };

    // --- Transform: translate(position + pivot) * rotate * scale * translate(-pivot)
    Vec2 position() const { return _position; }
    void set_position(Vec2 position) { change(_position, position); }
    float rotation() const { return _rotation; }
    void set_rotation(float radians) { change(_rotation, radians); }
    Vec2 scale() const { return _scale; }
    void set_scale(Vec2 scale) { change(_scale, scale); }  // negative mirrors
    // The local point that rotation and scale turn about.
    Vec2 pivot_offset() const { return _pivot; }
    void set_pivot_offset(Vec2 pivot) { change(_pivot, pivot); }
    // Local space to the parent's space.
    Transform2D transform() const;
    // Local space to canvas units; plain Nodes between items pass their parent's through.
    Transform2D global_transform() const;
    // position() in canvas units.
    Vec2 global_position() const;
    void set_global_position(Vec2 position);
    Vec2 to_local(Vec2 global_point) const { return global_transform().inverse().xform(global_point); }
    Vec2 to_global(Vec2 local_point) const { return global_transform().xform(local_point); }

    // --- Colour (components above 1 brighten)
    const Color& modulate() const { return _modulate; }
    void set_modulate(const Color& color) { change(_modulate, color); }
    // Applies to this item's own drawing only, not to its children.
    const Color& self_modulate() const { return _self_modulate; }
    void set_self_modulate(const Color& color) { change(_self_modulate, color); }
    // The product of the modulates from the root down to this item.
    Color global_modulate() const;

    // --- Drawing
    // Children are drawn (and hit) only inside this local rectangle; nullopt: no clip.
    const std::optional<Rect2>& clip_children() const { return _clip; }
    void set_clip_children(std::optional<Rect2> local_rect) { change(_clip, local_rect); }
    // A shader for this item's own drawing; owned elsewhere and must outlive its use here.
    const Material* material() const { return _material; }
    void set_material(const Material* material) { change(_material, material); }
    // Draws the item in local coordinates, in every frame drawn while it is visible.
    virtual void draw(Canvas& canvas) { (void)canvas; }
    // Says what draw() paints changed: the tree is drawn again. Frames are drawn only after
    // a change, so an item whose look follows its own state (a value, a phase, a picture)
    // calls it whenever that state changes; the setters here call it themselves.
    void queue_redraw();
    // The local rectangle draw() stays inside, for items that can tell (a picture): a
    // change to such an item with no children redraws only the part of the canvas it covers.
    virtual std::optional<Rect2> drawn_rect() const { return std::nullopt; }
    // Where this item's own drawing lands, in canvas units: the box around drawn_rect()
    // under the global transform; nullopt when it cannot tell or has children.
    std::optional<Rect2> drawn_box() const;

    // --- Input
    MouseFilter mouse_filter() const { return _mouse_filter; }
    void set_mouse_filter(MouseFilter filter) { _mouse_filter = filter; }
    // Whether a local point hits this item. Default: nothing (Control: its rectangle).
    virtual bool has_point(Vec2 local_point) const;
    // Pointer events that hit (or were captured by) this item, with local positions, and
    // key and text events while it has focus.
    virtual void gui_input(const InputEvent& event) { (void)event; }
    // Stops a Pass item's event from going on to its ancestors.
    void accept_event();
    // The mouse (not a touch) moved onto / off this item, as the topmost item under it.
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    bool is_hovered() const;

    // --- Focus: the one item that receives key and text events
    void grab_focus();
    void release_focus();
    bool has_focus() const;
    // Whether this item takes typed text while focused (a text field): the MainLoop turns the
    // platform's text input (an on-screen keyboard) on only for such an item.
    virtual bool accepts_text_input() const { return false; }
    Signal<> focus_entered;
    Signal<> focus_exited;

protected:
    // Sets a field that draw() reads, asking for a redraw when the value is new (before
    // it changes, so the place the item leaves is drawn again too).
    template <class T>
    void change(T& field, const T& value) {
        if (field == value) return;
        queue_redraw();
        field = value;
    }

private:
    Vec2 _position;
    float _rotation = 0;
    Vec2 _scale{1, 1};
    Vec2 _pivot;
    Color _modulate;
    Color _self_modulate;
    std::optional<Rect2> _clip;
    const Material* _material = nullptr;
    MouseFilter _mouse_filter = MouseFilter::Ignore;
};

using Node2D = CanvasItem;

// The nearest CanvasItem at or above `node`, or nullptr.
CanvasItem* canvas_item_of(Node* node);

}  // namespace engine
