// CanvasItem geometry and colour: pivots, mirroring, transforms inherited through plain
// nodes, global positions both ways, inherited modulate, Control rectangles.

#include <gtest/gtest.h>

#include <numbers>

#include "engine/ui/control.h"

namespace {

using engine::CanvasItem;
using engine::Color;
using engine::Control;
using engine::Node;
using engine::Vec2;

// The tests build items by hand, set their properties, and compare what the geometry and colour
// getters return with values worked out on paper. No SceneTree is needed: a parent owns its
// children through add_child, and the returned reference is used while that parent lives. Rotated
// and global positions go through expect_near, since turning by a float pi leaves small rounding
// errors.
constexpr float HALF_TURN = std::numbers::pi_v<float>;

void expect_near(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << "y";
}

TEST(CanvasItemTest, RotationAndScaleTurnAboutThePivot) {
    struct Case {
        float rotation;
        Vec2 scale;
        Vec2 local;
        Vec2 parent;
    };
    // An item at (100, 50) with pivot (10, 20): the pivot stays put at (110, 70).
    const Case cases[] = {
        {0, {1, 1}, {0, 0}, {100, 50}},
        {0, {1, 1}, {10, 20}, {110, 70}},
        {HALF_TURN, {1, 1}, {10, 20}, {110, 70}},
        {HALF_TURN, {1, 1}, {0, 0}, {120, 90}},
        {HALF_TURN / 2, {1, 1}, {11, 20}, {110, 71}},  // a quarter turn clockwise: +x goes down
        {0, {-1, 1}, {0, 0}, {120, 50}},               // mirrored about the pivot's vertical
        {0, {2, 3}, {11, 21}, {112, 73}},
    };
    for (const Case& k : cases) {
        CanvasItem item;
        item.set_position({100, 50});
        item.set_pivot_offset({10, 20});
        item.set_rotation(k.rotation);
        item.set_scale(k.scale);
        // The offset from the pivot is scaled and turned, then added to the pivot's place in the
        // parent. For the mirrored case, (0, 0) is (-10, -20) from the pivot, becomes (10, -20),
        // and lands at (110, 70) + (10, -20) = (120, 50).
        expect_near(item.transform().xform(k.local), k.parent);
    }
}

TEST(CanvasItemTest, GlobalTransformPassesThroughPlainNodes) {
    CanvasItem outer;
    outer.set_position({100, 0});
    outer.set_scale({2, 2});
    // A plain Node has no transform of its own, yet it must not cut the chain: inner still gets
    // outer's offset and scale, (100 + 2 * 10, 0 + 2 * 5) = (120, 10).
    Node& plain = outer.add_child(std::make_unique<Node>());
    auto& inner = plain.add_child(std::make_unique<CanvasItem>());
    inner.set_position({10, 5});
    expect_near(inner.global_position(), {120, 10});
    expect_near(inner.to_global({1, 1}), {122, 12});
    expect_near(inner.to_local({122, 12}), {1, 1});

    // Setting goes through the inverse of outer's transform: ((100 - 100) / 2, (100 - 0) / 2) =
    // (0, 50).
    inner.set_global_position({100, 100});
    expect_near(inner.position(), {0, 50});
    expect_near(inner.global_position(), {100, 100});
}

TEST(CanvasItemTest, ModulateIsInheritedSelfModulateIsNot) {
    CanvasItem parent;
    parent.set_modulate({2, 1, 0.5f, 1});
    // All zeros, so if this leaked into the child every channel of the result would be zero.
    parent.set_self_modulate({0, 0, 0, 0});
    auto& child = parent.add_child(std::make_unique<CanvasItem>());
    child.set_modulate({0.5f, 0.5f, 1, 0.5f});
    EXPECT_EQ(child.global_modulate(), (Color{1, 0.5f, 0.5f, 0.5f}));
}

TEST(ControlTest, RectsAndResizedSignal) {
    Control parent;
    parent.set_position({10, 10});
    auto& c = parent.add_child(std::make_unique<Control>());
    int resized = 0;
    // Connected before the first setter, so the count also proves that moving emits nothing and
    // that setting an equal size does not emit again.
    c.resized.connect([&] { ++resized; });
    c.set_position({5, 5});
    c.set_size({20, 10});
    c.set_size({20, 10});
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(c.rect(), (engine::Rect2{{5, 5}, {20, 10}}));
    EXPECT_EQ(c.global_rect(), (engine::Rect2{{15, 15}, {20, 10}}));
    c.set_pivot_offset({10, 5});
    c.set_rotation(HALF_TURN / 2);  // standing up about its centre
    // The result is the upright box around the turned control. Its centre is at (25, 20), and 20
    // by 10 has become 10 by 20, so the corner is (20, 10).
    engine::Rect2 turned = c.global_rect();
    expect_near(turned.position, {20, 10});
    expect_near(turned.size, {10, 20});
    // The point is in the control's own coordinates, so the rotation does not matter; the right
    // edge at x = 20 is already outside.
    EXPECT_TRUE(c.has_point({19, 9}));
    EXPECT_FALSE(c.has_point({20, 0}));
    EXPECT_EQ(c.mouse_filter(), CanvasItem::MouseFilter::Stop);
}

}  // namespace
