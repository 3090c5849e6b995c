#pragma once
// A scroll bar: a track ("scroll" style box) and a grabber ("grabber", "grabber_highlight"
// while hovered, "grabber_pressed" while dragged) whose length shows the visible part of
// a longer extent. Dragging the grabber or pressing the track moves `value`. Theme types
// "VScrollBar" / "HScrollBar"; "thickness" is its width across (units).
//
//   bar.set_range(content_height, view_height);   // extent and page, units
//   bar.value_changed.connect(this, [this](float v) { scroll_to(v); });

#include "engine/ui/control.h"

namespace engine {

class ScrollBar : public Control {
public:
    explicit ScrollBar(bool vertical);

    bool is_vertical() const { return _vertical; }
    float value() const { return _value; }
    // Clamped to 0 .. max - page; emits value_changed when it changes.
    void set_value(float value);
    float max() const { return _max; }
    float page() const { return _page; }
    void set_range(float max, float page);
    Signal<float> value_changed;

    // The grabber's rectangle, local units.
    Rect2 grabber_rect() const;

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;

protected:
    std::span<const std::string_view> theme_classes() const override;
    void handle_input(const InputEvent& event) override;

private:
    float along(Vec2 v) const { return _vertical ? v.y : v.x; }
    float length() const { return along(size()); }

    bool _vertical;
    float _value = 0, _max = 0, _page = 0;
    bool _dragging = false;
};

}  // namespace engine
