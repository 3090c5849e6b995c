#pragma once
// Shows a part of one content child that may be larger than the container, clipped to
// the container, with scroll bars where the content overflows. The content scrolls with
// the wheel, with its bars, and by dragging anywhere on it (mouse or touch): a drag that
// begins on a button inside takes the pointer from the button once it has moved
// DRAG_DEADZONE units, so the button is not pressed. A drag let go while moving glides on
// and slows down (FLING_FRICTION); a tap stops it and presses nothing.
//
//   auto& scroll = panel.add_child(std::make_unique<engine::ScrollContainer>());
//   scroll.set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
//   auto& list = scroll.add_child(std::make_unique<engine::VBoxContainer>());
//   list.set_size_flags_horizontal(engine::Control::SIZE_EXPAND_FILL);
//   scroll.ensure_control_visible(row);     // scrolls so that row shows whole
//
// The content is the first visible Control child other than the two bars; the bars are
// kept above it (moved to the end of the children).

#include "engine/ui/container.h"
#include "engine/ui/scroll_bar.h"

namespace engine {

class ScrollContainer : public Container {
public:
    enum class ScrollMode { Disabled, Auto, AlwaysShow, NeverShow };
    static constexpr float DRAG_DEADZONE = 8;     // units a press moves before it scrolls
    static constexpr float WHEEL_STEP = 60;       // units per wheel notch
    static constexpr float FLING_FRICTION = 4;    // per second: the glide's speed falls by e^-4 a second
    static constexpr float FLING_MIN_SPEED = 20;  // units per second below which a glide stops

    ScrollContainer();

    float scroll_vertical() const { return _scroll.y; }
    // Moves the content at once (clamped to it), not only at the next layout.
    void set_scroll_vertical(float value);
    float scroll_horizontal() const { return _scroll.x; }
    void set_scroll_horizontal(float value);
    ScrollMode vertical_scroll_mode() const { return _v_mode; }
    void set_vertical_scroll_mode(ScrollMode mode) { _v_mode = mode; }
    ScrollMode horizontal_scroll_mode() const { return _h_mode; }
    void set_horizontal_scroll_mode(ScrollMode mode) { _h_mode = mode; }
    // Scrolls the least that shows all of `control` (a descendant of the content).
    void ensure_control_visible(const Control& control);
    bool is_dragging() const { return _dragging; }
    bool is_gliding() const { return _glide != Vec2{}; }

    ScrollBar& v_scroll_bar() { return _v_bar; }
    ScrollBar& h_scroll_bar() { return _h_bar; }
    // The child being scrolled, or nullptr.
    Control* content() const;

    Vec2 get_minimum_size() const override;

protected:
    std::span<const std::string_view> theme_classes() const override;
    void sort_children() override;
    void enter_tree() override;
    void exit_tree() override;
    void process(double delta) override;

private:
    void on_pointer(const PointerEvent& event);
    void handle_pointer(const PointerEvent& event);
    void follow_motion();
    bool is_nearest_scroller_at(Vec2 point) const;
    void clamp_scroll();
    void place_content();
    Vec2 view_size() const;

    ScrollBar& _v_bar;
    ScrollBar& _h_bar;
    ScrollMode _v_mode = ScrollMode::Auto, _h_mode = ScrollMode::Auto;
    Vec2 _scroll;        // units of content above and left of the view
    Vec2 _content_size;  // as last laid out
    Connection _watch;
    int _tracked_pointer = -1;
    Vec2 _press_at;  // canvas units
    bool _dragging = false;
    Vec2 _drag_moved;                 // scroll units the drag moved since the last frame
    Vec2 _glide;                      // units per second, after a drag let go
    bool _tap_stopped_glide = false;  // the tracked press stopped a glide: its release presses nothing
};

}  // namespace engine
