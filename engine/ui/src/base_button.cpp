/*
 * Turns pointer and key input into button presses. A press with button 1 ties the button to one
 * pointer, drags of that pointer update whether it is inside, and its release ends the hold and
 * runs on_pressed() if it lands inside. Enter goes straight to on_pressed(). draw_mode() derives
 * the look from the same state.
 */
#include "engine/ui/base_button.h"

namespace engine {

BaseButton::BaseButton() { set_focus_mode(FocusMode::All); }

void BaseButton::set_disabled(bool disabled) {
    change(_disabled, disabled);
    // Without this, a release after disabling and enabling again in mid-press would still count as
    // a press.
    if (disabled) _held = false;
}

void BaseButton::set_pressed(bool pressed, bool emit) {
    if (!_toggle_mode || pressed == _pressed) return;
    _pressed = pressed;
    queue_redraw();
    if (emit) toggled.emit(_pressed);
}

BaseButton::DrawMode BaseButton::draw_mode() const {
    if (_disabled) return DrawMode::Disabled;
    bool down = is_held_inside() || (_toggle_mode && _pressed);
    if (down) return is_hovered() ? DrawMode::HoverPressed : DrawMode::Pressed;
    return is_hovered() ? DrawMode::Hover : DrawMode::Normal;
}

void BaseButton::exit_tree() { _held = false; }  // its release will not come here

void BaseButton::on_pressed() {
    if (_toggle_mode) {
        // Flipped before the signals, so handlers of toggled and pressed read the new state.
        _pressed = !_pressed;
        queue_redraw();
        toggled.emit(_pressed);
    }
    pressed.emit();
}

void BaseButton::handle_input(const InputEvent& event) {
    if (const auto* p = std::get_if<PointerEvent>(&event)) {
        handle_pointer(*p);
    } else if (const auto* key = std::get_if<KeyEvent>(&event)) {
        if (key->pressed && !key->repeat && key->key == Key::Enter && !_disabled) {
            accept_event();
            on_pressed();
        }
    }
}

void BaseButton::handle_pointer(const PointerEvent& p) {
    if (p.button != 1) return;
    switch (p.type) {
        case PointerEvent::Type::Press:
            accept_event();
            // A second pointer cannot take over a button already held.
            if (_disabled || _held) return;
            _held = true;
            _inside = true;
            _held_pointer = p.pointer;
            button_down.emit();
            break;
        case PointerEvent::Type::Drag:
            if (_held && p.pointer == _held_pointer) _inside = has_point(p.position);
            break;
        case PointerEvent::Type::Release: {
            if (!_held || p.pointer != _held_pointer) return;
            accept_event();
            _held = false;
            bool inside = has_point(p.position);
            button_up.emit();
            // _disabled is read after button_up, so a handler that disables the button there
            // cancels the press.
            if (inside && !_disabled) on_pressed();  // a handler may free this button: nothing after
            break;
        }
    }
}

}  // namespace engine
