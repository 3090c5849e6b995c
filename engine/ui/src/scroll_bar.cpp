/*
 * Holds a value between 0 and _max - _page and draws it as a grabber along a vertical or
 * horizontal track. Dragging the grabber and pressing the track beside it both go through
 * set_value, which clamps, and redraws and emits value_changed only when the value really changes.
 * grabber_rect maps the value to a position, and handle_input uses the inverse ratio to turn
 * pointer travel into value.
 */
#include "engine/ui/scroll_bar.h"

namespace engine {

ScrollBar::ScrollBar(bool vertical) : _vertical(vertical) {}

std::span<const std::string_view> ScrollBar::theme_classes() const {
    static constexpr std::string_view V[] = {"VScrollBar", "ScrollBar", "Control"};
    static constexpr std::string_view H[] = {"HScrollBar", "ScrollBar", "Control"};
    return _vertical ? std::span<const std::string_view>(V) : std::span<const std::string_view>(H);
}

void ScrollBar::set_value(float value) {
    value = std::clamp(value, 0.f, std::max(0.f, _max - _page));
    if (value == _value) return;
    _value = value;
    queue_redraw();
    value_changed.emit(_value);
}

void ScrollBar::set_range(float max, float page) {
    if (max != _max || page != _page) queue_redraw();
    _max = max;
    _page = page;
    // Clamps the old value to the new range, which may emit value_changed.
    set_value(_value);
}

Rect2 ScrollBar::grabber_rect() const {
    // Across the bar the grabber keeps inside the track's content margins.
    Rect2 track = get_theme_stylebox("scroll").content_rect({{}, size()});
    float len = length();
    float grab = len, at = 0;
    if (_max > 0 && _page < _max) {
        // With _max 1000, _page 250, length 200 and thickness 8, the grabber is 50 long, and a
        // value of 375 puts it at 75. Long content cannot shrink it below twice the thickness,
        // unless the bar itself is shorter.
        grab = std::max(len * _page / _max, std::min(len, 2 * float(get_theme_constant("thickness"))));
        at = (len - grab) * _value / (_max - _page);
    }
    return _vertical ? Rect2{{track.position.x, at}, {track.size.x, grab}}
                     : Rect2{{at, track.position.y}, {grab, track.size.y}};
}

Vec2 ScrollBar::get_minimum_size() const {
    float t = float(get_theme_constant("thickness"));
    return _vertical ? Vec2{t, 0} : Vec2{0, t};
}

void ScrollBar::draw(Canvas& canvas) {
    get_theme_stylebox("scroll").draw(canvas, {{}, size()});
    std::string_view grabber = _dragging ? "grabber_pressed" : is_hovered() ? "grabber_highlight" : "grabber";
    get_theme_stylebox(grabber).draw(canvas, grabber_rect());
}

void ScrollBar::handle_input(const InputEvent& event) {
    const auto* p = std::get_if<PointerEvent>(&event);
    if (!p || p->button != 1) return;
    accept_event();
    Rect2 grab = grabber_rect();
    float travel = length() - along(grab.size);
    // In the example from grabber_rect, 150 units of travel cover 750, so each unit moves the
    // value by 5; a grabber filling the bar gives 0.
    float per_unit = travel > 0 ? (_max - _page) / travel : 0;
    switch (p->type) {
        case PointerEvent::Type::Press:
            if (grab.has_point(p->position)) _dragging = true;
            else set_value(_value + (along(p->position) < along(grab.position) ? -_page : _page));
            break;
        case PointerEvent::Type::Drag:
            if (_dragging) set_value(_value + along(p->relative) * per_unit);
            break;
        case PointerEvent::Type::Release: _dragging = false; break;
    }
}

}  // namespace engine
