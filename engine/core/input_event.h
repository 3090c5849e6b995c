#pragma once
// Input events as the engine delivers them: mouse and touch as one pointer stream,
// keyboard keys, and committed text. Positions are in canvas units once the frame loop
// has mapped them (the backend reports window pixels).

#include <string>
#include <variant>

#include "engine/base/geometry.h"

namespace engine {

struct PointerEvent {
    enum class Type { Press, Drag, Release };
    Type type = Type::Press;
    Vec2 position;    // canvas units (window pixels when it leaves the backend)
    Vec2 relative;    // movement since the last event of this pointer, same units
    int pointer = 0;  // 0 for the mouse, 1 + finger index for touches
    int button = 1;   // 1 left, 2 middle, 3 right; 1 for touches; 0 for a mouse moving with none held;
                      // 4/5 wheel up/down, 6/7 wheel left/right (a press and a release)
};

// The keys that text fields and shortcuts need; everything else is Other.
enum class Key {
    Other,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Enter,
    Escape,
    Tab,
    A,
    C,
    V,
    X,
    Z,
};

struct KeyEvent {
    Key key = Key::Other;
    bool pressed = true;
    bool repeat = false;
    bool shift = false;
    bool ctrl = false;  // Ctrl, or Cmd on macOS
};

// UTF-8 text typed or pasted by the platform's input method.
struct TextEvent {
    std::string text;
};

using InputEvent = std::variant<PointerEvent, KeyEvent, TextEvent>;

}  // namespace engine
