// The order of one frame's update, as the game relies on it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/control.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"

namespace {

using engine::SceneTree;

struct Recorder : engine::Control {
    Recorder() { set_process(true); }
    // Null until set: it must point to a journal before the first update, since the hooks write
    // through it unchecked.
    std::vector<std::string>* journal = nullptr;
    void process(double) override { journal->push_back("process " + name()); }
    void update_layout() override { journal->push_back("layout " + name()); }
    void exit_tree() override {
        // Leaving the tree marks the free phase; the name check keeps the other nodes' exits out
        // of the journal.
        if (name() == "doomed") journal->push_back("free");
    }
};

TEST(SceneTreeTest, OneUpdateRunsItsPhasesInOrder) {
    std::vector<std::string> journal;
    SceneTree tree;
    auto make = [&](engine::Node& parent, const char* name) -> Recorder& {
        auto r = std::make_unique<Recorder>();
        r->journal = &journal;
        r->set_name(name);
        return parent.add_child(std::move(r));
    };
    Recorder& panel = make(tree.root(), "panel");
    make(panel, "row");
    Recorder& doomed = make(tree.root(), "doomed");

    tree.process_frame.connect([&] { journal.push_back("process_frame"); });
    tree.create_timer(0).timeout.connect([&] { journal.push_back("timer"); });
    panel.create_tween().tween_callback([&] { journal.push_back("tween"); });
    auto task = [&]() -> engine::Task<> {
        co_await panel.resized;
        journal.push_back("task");
        doomed.queue_free();
        panel.call_deferred([&] { journal.push_back("deferred"); });
    };
    // Runs up to the co_await and stops there. It must start before set_size(), whose signal would
    // otherwise find nobody waiting.
    task();
    panel.set_size({10, 10});
    tree.update(1.0 / 60);
    // The task resumes after the tween, and what it queues is done in the same update: first the
    // deferred call, then the free. Layout comes last, so "doomed" has no layout entry.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"process_frame", "process panel", "process row", "process doomed", "timer",
                                        "tween", "task", "deferred", "free", "layout panel", "layout row"}));
}

TEST(SceneTreeTest, VisibleSizeChangesAreSignalledOnce) {
    SceneTree tree;
    int changes = 0;
    tree.size_changed.connect([&] { ++changes; });
    // Equal to the starting size, so not counted; nor is the repeated 600 below. Three calls make
    // one change.
    tree.set_visible_size({540, 960});
    tree.set_visible_size({600, 960});
    tree.set_visible_size({600, 960});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tree.visible_size(), (engine::Vec2{600, 960}));
}

}  // namespace
