#pragma once
// What every button shares: a press that counts when the left button (or a finger) goes
// down and comes up again over the button, a disabled state that refuses presses, an
// optional toggle state, and the draw mode the looks are chosen by. Enter or Space on a
// focused button presses it too.
//
//   button.pressed.connect(this, &Menu::on_play);
//   button.set_toggle_mode(true);  button.toggled.connect(this, [this](bool on) { ... });
//   button.set_disabled(true);    // no signals until enabled again
//   co_await button.pressed;

#include "engine/ui/control.h"

namespace engine {

class BaseButton : public Control {
public:
    enum class DrawMode { Normal, Hover, Pressed, HoverPressed, Disabled };

    BaseButton();

    bool is_disabled() const { return _disabled; }
    // Disabling also drops a press in progress.
    void set_disabled(bool disabled);
    bool is_toggle_mode() const { return _toggle_mode; }
    void set_toggle_mode(bool on) { change(_toggle_mode, on); }
    // The toggle state (toggle mode only).
    bool is_pressed() const { return _pressed; }
    // Sets the toggle state; emits `toggled` when it changes, unless `emit` is false.
    void set_pressed(bool pressed, bool emit = true);
    // Held down by a pointer that is still over the button.
    bool is_held_inside() const { return _held && _inside; }

    DrawMode draw_mode() const;

    Signal<> pressed;      // a completed press (after `toggled` in toggle mode)
    Signal<bool> toggled;  // the new toggle state
    Signal<> button_down;
    Signal<> button_up;

protected:
    void handle_input(const InputEvent& event) override;
    // A completed press: toggles in toggle mode, then emits. Buttons with their own action
    // (a drop-down) override it.
    virtual void on_pressed();
    void exit_tree() override;

private:
    void handle_pointer(const PointerEvent& p);

    bool _disabled = false;
    bool _toggle_mode = false;
    bool _pressed = false;
    bool _held = false;
    bool _inside = false;
    int _held_pointer = -1;
};

}  // namespace engine
