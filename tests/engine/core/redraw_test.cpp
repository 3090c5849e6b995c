// What makes the tree ask for a redraw, and how long it may rest: every change of what is
// shown marks it (and a change to the same value does not), while timers, waits and slow
// tweens tell the frame loop when it next has work.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/translation_server.h"
#include "engine/core/canvas_item.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/core/tween.h"

namespace {

using engine::Node2D;
using engine::SceneTree;
using engine::Vec2;

constexpr double FRAME = 1.0 / 60;
// What next_update_in() returns when nothing is scheduled.
constexpr double NEVER = std::numeric_limits<double>::infinity();

// Within rounding, or both never.
bool same_time(double a, double b) { return a == b || std::abs(a - b) < 1e-9; }

// A tree drawn once, with one item in it.
struct DrawnTree {
    // Must stay above `item`: members are initialised in this order, and `item` is created inside
    // the tree.
    SceneTree tree;
    Node2D& item = tree.root().add_child(std::make_unique<Node2D>());
    // Adding the item asks for a redraw, so the constructor clears that before a test looks.
    DrawnTree() { settle(); }
    // One frame as a loop would run it: the update may ask for a redraw, and redrawn() reports it
    // done. Time moves on by 1/60 s with each call.
    void settle() {
        tree.update(FRAME);
        tree.redrawn();
    }
};

TEST(RedrawTest, EveryChangeOfWhatIsShownAsksForARedrawAndTheSameValueDoesNot) {
    struct Case {
        const char* what;
        std::function<void(Node2D&)> change;
        bool again_redraws;  // done a second time
    };
    // Owns the item after the "removed" case. Without it the item would die inside the change, and
    // the checks that follow would read a dead reference.
    std::unique_ptr<engine::Node> removed;
    const Case cases[] = {
        {"position",
         [](Node2D& n) {
             n.set_position({3, 4});
         },
         false},
        {"rotation", [](Node2D& n) { n.set_rotation(0.5f); }, false},
        {"scale",
         [](Node2D& n) {
             n.set_scale({2, 2});
         },
         false},
        {"pivot",
         [](Node2D& n) {
             n.set_pivot_offset({5, 5});
         },
         false},
        {"modulate",
         [](Node2D& n) {
             n.set_modulate({1, 0, 0, 1});
         },
         false},
        {"self modulate",
         [](Node2D& n) {
             n.set_self_modulate({0, 1, 0, 1});
         },
         false},
        {"clip",
         [](Node2D& n) {
             n.set_clip_children(engine::Rect2{{0, 0}, {10, 10}});
         },
         false},
        {"visibility", [](Node2D& n) { n.hide(); }, false},
        {"reordered", [](Node2D& n) { n.move_to_end(); }, false},
        {"custom drawing", [](Node2D& n) { n.queue_redraw(); }, true},
        {"a child added", [](Node2D& n) { n.add_child(std::make_unique<Node2D>()); }, true},
        {"removed", [&](Node2D& n) { removed = n.parent()->remove_child(n); }, false},
    };
    for (const Case& c : cases) {
        DrawnTree t;
        t.tree.root().add_child(std::make_unique<Node2D>());  // a sibling to reorder against
        t.settle();
        ASSERT_FALSE(t.tree.needs_redraw()) << c.what;
        c.change(t.item);
        EXPECT_TRUE(t.tree.needs_redraw()) << c.what;
        // The removed item has no parent left, so its change can't be repeated.
        if (!t.item.is_inside_tree()) continue;
        t.settle();
        c.change(t.item);
        // A repeat that sets the value already there, or moves an item that is already last, asks
        // for nothing. Another child or another queue_redraw() is new work and asks again.
        EXPECT_EQ(t.tree.needs_redraw(), c.again_redraws) << c.what << " again";
    }
}

TEST(RedrawTest, ATweenRedrawsEachFrameItMovesAndAWaitDoesNot) {
    DrawnTree t;
    t.item.create_tween().tween_interval(0.1).tween_property(t.item, &Node2D::set_position, Vec2{}, Vec2{60, 0}, 0.1);
    std::vector<bool> redraws;
    // Of the 16 updates, 5 rest in the wait, 7 redraw, and the last 4 show that a finished tween
    // no longer asks for anything.
    for (int i = 0; i < 16; ++i) {
        t.tree.update(FRAME);
        redraws.push_back(t.tree.needs_redraw());
        t.tree.redrawn();
    }
    // The wait's six frames show nothing new; its last one starts the move, which ends six frames on.
    const std::vector<bool> expected{false, false, false, false, false, true,  true,  true,
                                     true,  true,  true,  true,  false, false, false, false};
    EXPECT_EQ(redraws, expected);
    EXPECT_EQ(t.item.position(), (Vec2{60, 0}));
}

TEST(RedrawTest, AnInputEventANewVisibleSizeAndANewLanguageAskForARedraw) {
    DrawnTree t;
    // Nothing here is set up to react to the drag: the event's arrival alone asks for the redraw.
    t.tree.input(engine::PointerEvent{.type = engine::PointerEvent::Type::Drag, .position = {10, 10}});
    EXPECT_TRUE(t.tree.needs_redraw());
    t.settle();
    t.tree.set_visible_size({540, 960});  // the size it has
    EXPECT_FALSE(t.tree.needs_redraw());
    t.tree.set_visible_size({600, 960});
    EXPECT_TRUE(t.tree.needs_redraw());
    t.settle();

    int changes = 0;
    t.tree.language_changed.connect([&] { ++changes; });
    // The language is global and not set through the tree, which notices the change in its next
    // update. next_update_in() must be 0 for that, or a resting loop would go on showing the old
    // language.
    engine::TranslationServer::set_language("de");
    EXPECT_EQ(t.tree.next_update_in(), 0);  // the next update takes it up
    t.tree.update(FRAME);
    EXPECT_TRUE(t.tree.needs_redraw());
    t.tree.redrawn();
    t.tree.update(FRAME);
    EXPECT_FALSE(t.tree.needs_redraw());
    EXPECT_EQ(changes, 1);
    // The language is global state: left at "de" it would carry over to tests run later in this
    // process.
    engine::TranslationServer::set_language("en");
}

// Does not switch processing on itself, so the test can compare both states.
struct Busy : engine::Node {
    int frames = 0;
    void process(double) override { ++frames; }
};

TEST(RedrawTest, ProcessRunsOnlyWhileANodeProcessesAndKeepsTheTreeAwake) {
    DrawnTree t;
    auto& busy = t.tree.root().add_child(std::make_unique<Busy>());
    t.settle();
    EXPECT_EQ(busy.frames, 0);
    EXPECT_EQ(t.tree.next_update_in(), NEVER);
    busy.set_process(true);
    EXPECT_EQ(t.tree.next_update_in(), 0);
    t.settle();
    t.settle();
    busy.set_process(false);
    t.settle();
    // Just the two updates between set_process(true) and set_process(false) count.
    EXPECT_EQ(busy.frames, 2);
    EXPECT_EQ(t.tree.next_update_in(), NEVER);
}

TEST(RedrawTest, TheTreeRestsUntilItsNextTimerOrTweenStep) {
    struct Case {
        const char* what;
        std::function<void(DrawnTree&)> make;
        double first, later;  // next_update_in() after the first frame, and after 0.5 s more
    };
    // The expected values are the time left. A 2 s timer has 2 - 1/60 left after one frame, and
    // 1.5 - 1/60 after 30 more. A moving value needs every frame, so it gives 0.
    const Case cases[] = {
        {"nothing", [](DrawnTree&) {}, NEVER, NEVER},
        {"a timer", [](DrawnTree& t) { t.tree.create_timer(2); }, 2 - FRAME, 1.5 - FRAME},
        {"a wait, then a callback",
         [](DrawnTree& t) { t.item.create_tween().tween_interval(1.2).tween_callback([] {}); }, 1.2 - FRAME,
         0.7 - FRAME},
        {"a moving value",
         [](DrawnTree& t) { t.item.create_tween().tween_property(t.item, &Node2D::set_rotation, 0.f, 1.f, 2); }, 0, 0},
        {"a slow loop at 10 steps a second",
         [](DrawnTree& t) {
             t.item.create_tween()
                 .tween_property(t.item, &Node2D::set_rotation, 0.f, 1.f, 2)
                 .set_loops()
                 .set_frame_rate(10);
         },
         0.1 - FRAME, 0.1 - FRAME},  // steps at 0.1 s, 0.2 s, ...: 0.5 s + 1 frame in, the next is 0.6 s
        {"a task waiting for the next frame",
         [](DrawnTree&) {
             // Called on the spot, the closure is gone before the coroutine resumes, so it must
             // capture nothing. The first update resumes it into its second wait (0); the next one
             // ends it (NEVER).
             []() -> engine::Task<> {
                 co_await engine::next_frame();
                 co_await engine::next_frame();
             }();
         },
         0, NEVER},
    };
    for (const Case& c : cases) {
        DrawnTree t;
        c.make(t);
        t.settle();
        EXPECT_TRUE(same_time(t.tree.next_update_in(), c.first)) << c.what << ": " << t.tree.next_update_in();
        for (int i = 0; i < 30; ++i) t.settle();
        EXPECT_TRUE(same_time(t.tree.next_update_in(), c.later)) << c.what << ": " << t.tree.next_update_in();
    }
}

TEST(RedrawTest, ARedrawDueOrADeferredCallDoesNotWait) {
    DrawnTree t;
    EXPECT_EQ(t.tree.next_update_in(), NEVER);
    t.item.queue_redraw();
    EXPECT_EQ(t.tree.next_update_in(), 0);
    t.settle();
    t.item.call_deferred([] {});
    EXPECT_EQ(t.tree.next_update_in(), 0);
    t.settle();
    // A queued free is work as well: if the tree rested here, the node would stay alive until
    // something else woke it.
    t.item.queue_free();
    EXPECT_EQ(t.tree.next_update_in(), 0);
}

TEST(RedrawTest, ATweenAtAFrameRateStepsThatOftenWithTheTimeInBetween) {
    DrawnTree t;
    std::vector<float> values;
    // 20 steps a second is one step every 0.05 s, or three frames, so 60 updates make 20 steps.
    t.item.create_tween().tween_method([&](float v) { values.push_back(v); }, 0.f, 1.f, 1.0).set_frame_rate(20);
    int redraws = 0;
    for (int i = 0; i < 60; ++i) {
        t.tree.update(FRAME);
        redraws += t.tree.needs_redraw();
        t.tree.redrawn();
    }
    ASSERT_EQ(values.size(), 20u);  // every third frame
    EXPECT_EQ(redraws, 20);
    // A step carries the whole time since the step before: the first gives 0.05, the last 1. Were
    // just one frame's 1/60 s added per step, the last value would be about 0.33.
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], float(i + 1) / 20, 1e-5) << i;
}

}  // namespace
