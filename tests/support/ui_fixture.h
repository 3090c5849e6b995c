#pragma once
// Shared set-up of the control tests: a scene tree on the fixed clock and helpers that
// send pointer, key and text events the way the MainLoop does (canvas units).

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/control.h"
#include "engine/core/scene_tree.h"

namespace engine::test {

class UiTest : public ::testing::Test {
protected:
    static constexpr double STEP = 1.0 / 60;

    // A control added to the root and laid out once.
    template <class T>
    T& add(std::unique_ptr<T> control) {
        T& ref = tree.root().add_child(std::move(control));
        frame();
        return ref;
    }
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) tree.update(STEP);
    }
    void press(Vec2 at, int pointer = 0, int button = 1) {
        tree.input(
            PointerEvent{.type = PointerEvent::Type::Press, .position = at, .pointer = pointer, .button = button});
    }
    void drag(Vec2 at, Vec2 relative = {}, int pointer = 0, int button = 1) {
        tree.input(PointerEvent{.type = PointerEvent::Type::Drag,
                                .position = at,
                                .relative = relative,
                                .pointer = pointer,
                                .button = button});
    }
    void release(Vec2 at, int pointer = 0, int button = 1) {
        tree.input(
            PointerEvent{.type = PointerEvent::Type::Release, .position = at, .pointer = pointer, .button = button});
    }
    void click(Vec2 at) {
        press(at);
        release(at);
    }
    // The mouse moving with no button held: only the hover changes.
    void hover(Vec2 at) { drag(at, {}, 0, 0); }
    void key(Key k, bool shift = false, bool ctrl = false) {
        tree.input(KeyEvent{.key = k, .pressed = true, .shift = shift, .ctrl = ctrl});
        tree.input(KeyEvent{.key = k, .pressed = false, .shift = shift, .ctrl = ctrl});
    }
    void type(const std::string& text) { tree.input(TextEvent{text}); }

    SceneTree tree{{540, 960}};
};

// A rectangle compared within a pixel's rounding.
inline ::testing::AssertionResult near_rect(const Rect2& actual, const Rect2& expected, float tolerance = 0.51f) {
    auto close = [&](float a, float b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.position.x, expected.position.x) && close(actual.position.y, expected.position.y) &&
        close(actual.size.x, expected.size.x) && close(actual.size.y, expected.size.y))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rect (" << actual.position.x << ", " << actual.position.y << ", "
                                         << actual.size.x << " x " << actual.size.y << ") expected ("
                                         << expected.position.x << ", " << expected.position.y << ", "
                                         << expected.size.x << " x " << expected.size.y << ")";
}

}  // namespace engine::test
