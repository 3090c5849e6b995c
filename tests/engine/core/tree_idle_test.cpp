// The rule that an idle frame allocates nothing, checked by counting allocations: a tree
// with looping tweens, a task awaiting every frame and connected signals, after a few
// warm-up frames.

#include <gtest/gtest.h>

#include "engine/ui/control.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "tests/support/allocation_counter.h"

namespace {

TEST(IdleFrameTest, AnIdleFrameDoesNotAllocate) {
    engine::SceneTree tree;
    auto& screen = tree.root().add_child(std::make_unique<engine::Control>());
    for (int i = 0; i < 50; ++i) {
        auto& item = screen.add_child(std::make_unique<engine::Node2D>());
        item.create_tween()
            .tween_property(item, &engine::Node2D::set_rotation, 0.f, 1.f, 0.5, engine::Ease::InOutSine)
            .tween_interval(0.1)
            .set_loops();
    }
    int frames = 0;
    tree.process_frame.connect(&screen, [&frames] { ++frames; });
    auto ticker = [](int& ticks) -> engine::Task<> {
        for (;;) {
            co_await engine::next_frame();
            ++ticks;
        }
    };
    int ticks = 0;
    engine::Task<> task = ticker(ticks);
    for (int i = 0; i < 5; ++i) tree.update(1.0 / 60);

    long before = allocation_counter::count();
    ASSERT_GT(before, 0);  // the counter is the one in use
    for (int i = 0; i < 60; ++i) tree.update(1.0 / 60);
    EXPECT_EQ(allocation_counter::count() - before, 0);
    EXPECT_EQ(ticks, 65);
    EXPECT_EQ(frames, 65);
}

}  // namespace
