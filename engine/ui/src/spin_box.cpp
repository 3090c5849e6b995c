/*
 * Combines a text field and two step buttons into a numeric input. Typed text, the buttons, the Up
 * and Down keys and set_range all end in set_value, which snaps the number, rewrites the field and
 * emits value_changed if it differs. Typed text stays pending until it is submitted, the field
 * loses focus or a step takes it.
 */
#include "engine/ui/spin_box.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "engine/base/log.h"

namespace engine {

namespace {

// The whole text as a decimal number, as std::from_chars reads one: no blanks, no "+", no hex.
// (The web build's standard library has no from_chars for double.)
std::optional<double> parse_number(const std::string& text) {
    // strtod would itself accept leading blanks, a plus sign and hex, so these are refused first;
    // the end check then refuses trailing text such as "12a".
    if (text.empty() || text.find_first_of(" \t\n\r\f\v+xX") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// The value's field: Up and Down step the value while it has the focus.
class StepField : public LineEdit {
public:
    std::function<void(int)> step;

protected:
    void handle_input(const InputEvent& event) override {
        const auto* k = std::get_if<KeyEvent>(&event);
        if (k && k->pressed && (k->key == Key::Up || k->key == Key::Down)) {
            accept_event();
            if (step) step(k->key == Key::Up ? 1 : -1);
            return;
        }
        LineEdit::handle_input(event);
    }
};

std::unique_ptr<LineEdit> step_field(std::function<void(int)> step) {
    auto field = std::make_unique<StepField>();
    field->step = std::move(step);
    return field;
}

std::unique_ptr<Button> step_button(const char* text) {
    auto b = std::make_unique<Button>(text);
    b->set_auto_translate(false);
    // Without focus of its own, the button leaves it in the field, which is why step_by takes
    // typed text itself.
    b->set_focus_mode(Control::FocusMode::None);
    return b;
}

}  // namespace

SpinBox::SpinBox()
    : _field(add_child(step_field([this](int direction) { step_by(direction); }))),
      _down(add_child(step_button("-"))),
      _up(add_child(step_button("+"))) {
    _field.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    _field.set_alignment(Label::HAlign::Right);
    _field.text_submitted.connect(this, [this](const std::string&) { take_typed(); });
    _field.focus_exited.connect(this, [this] { take_typed(); });
    _down.pressed.connect(this, [this] { step_by(-1); });
    _up.pressed.connect(this, [this] { step_by(1); });
    show_value();
}

std::span<const std::string_view> SpinBox::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"SpinBox", "HBoxContainer", "BoxContainer", "Container", "Control"};
    return TYPES;
}

double SpinBox::snapped(double value) const {
    value = std::clamp(value, _min, _max);
    // From _min 0 with step 4 and _max 11, a value of 6.5 becomes 8, while 11 rounds to 12 and is
    // cut back to 11, so the maximum stays reachable.
    if (_step > 0) value = std::min(_max, _min + std::round((value - _min) / _step) * _step);
    return value;
}

void SpinBox::set_value(double value) {
    double v = snapped(value);
    bool changed = v != _value;
    _value = v;
    // Also when unchanged: typing 500 at a maximum of 100 that is already the value must still
    // reset the text.
    show_value();
    if (changed) value_changed.emit(_value);
}

void SpinBox::step_by(int direction) {
    take_typed();  // a number typed and not yet taken counts first
    set_value(_value + direction * (_step > 0 ? _step : 1));
}

void SpinBox::set_range(double min, double max, double step) {
    // std::clamp in snapped requires _min not above _max, so such a range is refused and the old
    // one kept.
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
    // %g would print 1000000 as 1e+06, so whole steps from a whole minimum print as integers.
    _field.set_text(whole ? std::to_string(std::llround(_value)) : format("%g", _value));
}

void SpinBox::take_typed() {
    std::optional<double> typed = parse_number(_field.text());
    if (!typed) {
        show_value();  // not a number: back to the value
        return;
    }
    set_value(*typed);
}

}  // namespace engine
