// Input routing: the topmost item under the pointer, mouse filters, capture from press
// to release, hidden and clipped items, focus for keys and text.

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/ui/control.h"
#include "engine/core/scene_tree.h"

namespace {

using engine::CanvasItem;
using engine::Control;
using engine::InputEvent;
using engine::PointerEvent;
using engine::SceneTree;
using engine::Vec2;
using Filter = engine::CanvasItem::MouseFilter;

// The tests build a tree of Box controls, feed events to tree.input in screen coordinates, and
// compare the journal with the expected lines. The boxes of a test write to one shared journal, so
// it shows both who got an event and in what order. Delivery happens inside the input call; an
// update is needed just where a queued free has to take effect. Overlaps are settled by tree
// order, so the order in which boxes are added is part of each layout.
struct Rect2Args {
    Vec2 position, size;
};

// Journals every event it gets as "<name> <kind> x,y" (pointer positions local).
class Box : public Control {
public:
    Box(std::string name, std::vector<std::string>& journal, Rect2Args r, Filter filter = Filter::Stop)
        : _journal(journal) {
        set_name(std::move(name));
        set_position(r.position);
        set_size(r.size);
        set_mouse_filter(filter);
    }
    // When set, gui_input accepts each event after journalling it, which keeps a Pass item from
    // handing it on to its parent.
    bool accept = false;

    void gui_input(const InputEvent& event) override {
        if (const auto* p = std::get_if<PointerEvent>(&event)) {
            const char* kind = p->type == PointerEvent::Type::Press  ? "press"
                               : p->type == PointerEvent::Type::Drag ? "drag"
                                                                     : "release";
            // The %g format prints whole numbers without decimals and rounds to six digits, which
            // also hides the small float error that a rotated box leaves in its local position.
            _journal.push_back(engine::format("%s %s %g,%g", name().c_str(), kind, p->position.x, p->position.y));
        } else if (const auto* t = std::get_if<engine::TextEvent>(&event)) {
            _journal.push_back(name() + " text " + t->text);
        } else {
            // What is neither pointer nor text is journalled as a key, without saying which one.
            _journal.push_back(name() + " key");
        }
        if (accept) accept_event();
    }

private:
    // A reference shared with the fixture, so the journal must outlive the box.
    std::vector<std::string>& _journal;
};

// Pointer 0, the default, is the one that hovers like a mouse; tests pass other ids for touches.
// The relative motion stays zero, as the journal does not record it.
PointerEvent pointer(PointerEvent::Type type, Vec2 at, int id = 0) {
    return {.type = type, .position = at, .relative = {}, .pointer = id};
}
PointerEvent press(Vec2 at, int id = 0) { return pointer(PointerEvent::Type::Press, at, id); }
PointerEvent drag(Vec2 at, int id = 0) { return pointer(PointerEvent::Type::Drag, at, id); }
PointerEvent release(Vec2 at, int id = 0) { return pointer(PointerEvent::Type::Release, at, id); }

struct InputTest : testing::Test {
    // Declared before the tree because members are destroyed in reverse order: the boxes in the
    // tree go first, while the journal they refer to still exists.
    std::vector<std::string> journal;
    SceneTree tree;

    Box& box(engine::Node& parent, const char* name, engine::Rect2 r, Filter filter = Filter::Stop) {
        return parent.add_child(std::make_unique<Box>(name, journal, Rect2Args{r.position, r.size}, filter));
    }
};

TEST_F(InputTest, ThePressGoesToTheTopmostItemUnderIt) {
    box(tree.root(), "back", {{0, 0}, {100, 100}});
    // Added later, so it lies above back where they overlap. The press at (60, 70) is (10, 20)
    // from its corner.
    box(tree.root(), "front", {{50, 50}, {100, 100}});
    tree.input(press({60, 70}));
    tree.input(press({10, 10}));
    tree.input(press({300, 300}));  // nothing there
    EXPECT_EQ(journal, (std::vector<std::string>{"front press 10,20", "back press 10,10"}));
}

TEST_F(InputTest, ChildrenAreAboveTheirParentAndMoveToEndRaisesASibling) {
    Box& panel = box(tree.root(), "panel", {{0, 0}, {200, 200}});
    box(panel, "button", {{10, 10}, {50, 50}});
    // As a later sibling of panel, cover lies above the panel's whole branch, the button included.
    // Once panel moves to the end, the same press reaches the button at (20 - 10, 20 - 10).
    Box& cover = box(tree.root(), "cover", {{0, 0}, {30, 30}});
    tree.input(press({20, 20}));
    panel.move_to_end();
    tree.input(press({20, 20}));
    tree.input(press({100, 100}));
    EXPECT_EQ(journal, (std::vector<std::string>{"cover press 20,20", "button press 10,10", "panel press 100,100"}));
    (void)cover;
}

TEST_F(InputTest, MouseFilters) {
    struct Case {
        Filter child;
        bool child_accepts;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {Filter::Stop, false, {"child press 5,5"}},
        {Filter::Pass, false, {"child press 5,5", "parent press 15,15"}},
        {Filter::Pass, true, {"child press 5,5"}},
        {Filter::Ignore, false, {"sibling press 15,15"}},
    };
    for (const Case& k : cases) {
        SceneTree t;
        journal.clear();
        // Added first, so it lies beneath the other branch and gets the press just when nothing in
        // that branch takes it.
        box(t.root(), "sibling", {{0, 0}, {100, 100}});
        Box& parent = box(t.root(), "parent", {{0, 0}, {100, 100}}, Filter::Ignore);
        // An ignoring item in between is skipped on the way up.
        Box& middle = box(parent, "middle", {{0, 0}, {100, 100}}, Filter::Ignore);
        Box& child = box(middle, "child", {{10, 10}, {20, 20}}, k.child);
        child.accept = k.child_accepts;
        // The parent covers the same area as the sibling. In the Ignore case it has to stay
        // ignoring, or it would take the press that should fall through.
        if (k.child != Filter::Ignore) parent.set_mouse_filter(Filter::Stop);
        t.input(press({15, 15}));
        EXPECT_EQ(journal, k.expected) << static_cast<int>(k.child);
    }
}

TEST_F(InputTest, APressCapturesThePointerUntilRelease) {
    box(tree.root(), "a", {{0, 0}, {100, 100}});
    box(tree.root(), "b", {{100, 0}, {100, 100}});
    tree.input(press({50, 50}));
    // The position is still given in a's coordinates and is not clamped to its width of 100.
    tree.input(drag({150, 50}));  // over b, still a's
    tree.input(release({150, 50}));
    tree.input(drag({150, 60}));  // no button: goes to what is under it
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a press 50,50", "a drag 150,50", "a release 150,50", "b drag 50,60"}));
}

TEST_F(InputTest, PointersAreCapturedIndependently) {
    box(tree.root(), "a", {{0, 0}, {100, 100}});
    box(tree.root(), "b", {{100, 0}, {100, 100}});
    tree.input(press({10, 10}, 1));
    tree.input(press({110, 10}, 2));
    // Each pointer now moves over the other's box. Pointer 2 stays with b, whose corner is at x =
    // 100, so its local x is 20 - 100 = -80.
    tree.input(drag({120, 10}, 1));
    tree.input(drag({20, 10}, 2));
    EXPECT_EQ(journal, (std::vector<std::string>{"a press 10,10", "b press 10,10", "a drag 120,10", "b drag -80,10"}));
}

TEST_F(InputTest, ACapturedItemThatIsFreedGetsNothingMore) {
    Box& a = box(tree.root(), "a", {{0, 0}, {100, 100}});
    tree.input(press({10, 10}));
    // The box is freed while it still holds the pointer. The drag and the release that follow must
    // neither reach it nor fail.
    a.queue_free();
    tree.update(1.0 / 60);
    tree.input(drag({20, 20}));
    tree.input(release({20, 20}));
    EXPECT_EQ(journal, (std::vector<std::string>{"a press 10,10"}));
}

TEST_F(InputTest, HiddenAndClippedItemsAreNotHit) {
    Box& hidden = box(tree.root(), "hidden", {{0, 0}, {100, 100}});
    hidden.hide();
    Box& scroller = box(tree.root(), "scroller", {{0, 200}, {100, 100}});
    // The clip is in the scroller's own coordinates, so on screen it spans y from 200 to 300. The
    // row spans 280 to 330: a press at 290 hits it at local y 10, one at 320 is cut off.
    scroller.set_clip_children(engine::Rect2{{0, 0}, {100, 100}});
    box(scroller, "row", {{0, 80}, {100, 50}});  // half out of the clip
    tree.input(press({10, 10}));
    tree.input(press({10, 290}));  // row inside the clip
    tree.input(press({10, 320}));  // row outside the clip: nothing
    EXPECT_EQ(journal, (std::vector<std::string>{"row press 10,10"}));
}

TEST_F(InputTest, TransformedItemsGetLocalPositions) {
    Box& turned = box(tree.root(), "turned", {{100, 100}, {40, 20}});
    turned.set_rotation(std::numbers::pi_v<float> / 2);  // clockwise: local x points down
    turned.set_scale({-1, 1});                           // and mirrored
    // Traced forwards, local (10, 5) is mirrored to (-10, 5), the quarter turn makes that (-5,
    // -10), and adding the position (100, 100) gives (95, 90). Input has to apply the inverse.
    tree.input(press({95, 90}));                         // local (10, 5): x runs up the screen, y to the left
    // Stops the test here on a wrong count, so that the next line does not read an empty journal.
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0], "turned press 10,5");
}

TEST_F(InputTest, KeysAndTextGoToTheFocusOwner) {
    Box& field = box(tree.root(), "field", {{0, 0}, {100, 40}});
    Box& other = box(tree.root(), "other", {{0, 100}, {100, 40}});
    std::vector<std::string> focus;
    // Connected before grab_focus, so that the first entry is recorded too.
    field.focus_entered.connect([&] { focus.push_back("in"); });
    field.focus_exited.connect([&] { focus.push_back("out"); });

    tree.input(engine::TextEvent{"lost"});  // no focus owner
    field.grab_focus();
    EXPECT_TRUE(field.has_focus());
    tree.input(engine::TextEvent{"ab"});
    tree.input(engine::KeyEvent{.key = engine::Key::Backspace});
    tree.input(press({10, 10}));   // pressing the owner keeps the focus
    // The other box gets the press but not the focus, since it does not ask for it. The tree is
    // left without an owner, and the text "c" goes nowhere.
    tree.input(press({10, 110}));  // pressing elsewhere takes it away
    tree.input(engine::TextEvent{"c"});
    EXPECT_EQ(journal,
              (std::vector<std::string>{"field text ab", "field key", "field press 10,10", "other press 10,10"}));
    EXPECT_EQ(focus, (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(tree.focus_owner(), nullptr);
    (void)other;
}

TEST_F(InputTest, AFocusOwnerLeavingTheTreeLosesTheFocus) {
    Box& field = box(tree.root(), "field", {{0, 0}, {100, 40}});
    field.grab_focus();
    // The returned pointer keeps the box alive, so it is leaving the tree, not being destroyed,
    // that takes the focus away.
    auto detached = tree.root().remove_child(field);
    EXPECT_EQ(tree.focus_owner(), nullptr);
    tree.input(engine::TextEvent{"x"});
    EXPECT_TRUE(journal.empty());
}

TEST_F(InputTest, TheMouseHoverMovesFromItemToItem) {
    Box& a = box(tree.root(), "a", {{0, 0}, {100, 100}});
    Box& b = box(tree.root(), "b", {{100, 0}, {100, 100}});
    std::vector<std::string> hover;
    for (Box* item : {&a, &b}) {
        // The item is captured by value because the loop variable is gone when the signal fires;
        // hover outlives the emissions and is captured by reference.
        item->mouse_entered.connect([&hover, item] { hover.push_back("enter " + item->name()); });
        item->mouse_exited.connect([&hover, item] { hover.push_back("exit " + item->name()); });
    }
    tree.input(drag({10, 10}));
    // A move within the same item must not add a second enter.
    tree.input(drag({20, 10}));
    EXPECT_TRUE(a.is_hovered());
    tree.input(drag({150, 10}));
    tree.input(press({150, 10}, 1));  // touches do not hover
    // Nothing lies at x = 300, so b is left without another item being entered, and the router
    // ends with no hovered item.
    tree.input(drag({300, 10}));
    EXPECT_EQ(hover, (std::vector<std::string>{"enter a", "exit a", "enter b", "exit b"}));
    EXPECT_EQ(tree.input_router().hovered(), nullptr);
}

}  // namespace
