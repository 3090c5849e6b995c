/*
 * Keeps one number in a range and shows it in a text field between limits that the buttons and
 * typed text share. Typing and button presses both end in set_value, which snaps the number,
 * rewrites the field and then signals a change. set_range sends the current value the same way, so
 * new limits can change it and signal too.
 */
#include "engine/spin_box.h"

#include <charconv>
#include <cmath>

#include "engine/base/log.h"

namespace engine {

namespace {

std::unique_ptr<Button> step_button(const char* text) {
    auto b = std::make_unique<Button>(text);
    b->set_auto_translate(false);
    b->set_focus_mode(Control::FocusMode::None);
    return b;
}

}  // namespace

SpinBox::SpinBox()
    : _field(add_child(std::make_unique<LineEdit>())),
      _down(add_child(step_button("-"))),
      _up(add_child(step_button("+"))) {
    _field.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    _field.set_alignment(Label::HAlign::Right);
    _field.text_submitted.connect(this, [this](const std::string&) { take_typed(); });
    _field.focus_exited.connect(this, [this] { take_typed(); });
    _down.pressed.connect(this, [this] { set_value(_value - (_step > 0 ? _step : 1)); });
    _up.pressed.connect(this, [this] { set_value(_value + (_step > 0 ? _step : 1)); });
    show_value();
}

std::span<const std::string_view> SpinBox::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"SpinBox", "HBoxContainer", "BoxContainer", "Container", "Control"};
    return TYPES;
}

// Steps count from _min, and the cap keeps _max reachable off the grid: from 0 to 10 in steps of
// 4, 9 gives 8, while 10 rounds up to 12 and is cut back to 10.
double SpinBox::snapped(double value) const {
    value = std::clamp(value, _min, _max);
    if (_step > 0) value = std::min(_max, _min + std::round((value - _min) / _step) * _step);
    return value;
}

void SpinBox::set_value(double value) {
    double v = snapped(value);
    bool changed = v != _value;
    _value = v;
    // Runs for an unchanged value too, so typed text that snaps back to it is replaced.
    show_value();
    if (changed) value_changed.emit(_value);
}

void SpinBox::set_range(double min, double max, double step) {
    if (max < min) {
        log_error("SpinBox.set_range: max %g below min %g", max, min);
        return;
    }
    _min = min;
    _max = max;
    _step = step;
    set_value(_value);
}

void SpinBox::show_value() {
    bool whole = _step > 0 && std::floor(_step) == _step && std::floor(_min) == _min;
    _field.set_text(whole ? std::to_string(std::llround(_value)) : format("%g", _value));
}

void SpinBox::take_typed() {
    const std::string& text = _field.text();
    double typed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), typed);
    // The whole text must be the number: "12px" stops early and is refused, as is an empty field.
    if (error != std::errc{} || end != text.data() + text.size()) {
        show_value();  // not a number: back to the value
        return;
    }
    set_value(typed);
}

}  // namespace engine
