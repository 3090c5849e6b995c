// Suspendable functions: awaiting signals, timers, frames and other tasks; values passed
// back; tasks whose node or awaited source dies while they wait; and waits bound to a node.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "engine/core/tween.h"

namespace {

using engine::Node;
using engine::Ref;
using engine::SceneTree;
using engine::Signal;
using engine::Task;

constexpr double FRAME = 1.0 / 60;

void run_frames(SceneTree& tree, int n) {
    for (int i = 0; i < n; ++i) tree.update(FRAME);
}

struct Button : Node {
    Signal<> pressed;
    Signal<int, std::string> chosen;
};

// Counts the locals of frames that are destroyed, to see cancelled frames released.
struct Sentinel {
    int& destroyed;
    ~Sentinel() { ++destroyed; }
};

Task<> wait_for_press(Button& button, std::vector<std::string>& log) {
    log.push_back("waiting");
    co_await button.pressed;
    log.push_back("pressed");
}

TEST(TaskTest, AwaitingASignalResumesInTheResumePhaseNotInsideEmit) {
    SceneTree tree;
    Button& button = tree.root().add_child(std::make_unique<Button>());
    std::vector<std::string> log;
    wait_for_press(button, log);  // fire and forget
    EXPECT_EQ(log, (std::vector<std::string>{"waiting"}));
    button.pressed.emit();
    EXPECT_EQ(log.size(), 1u);
    tree.update(FRAME);
    EXPECT_EQ(log, (std::vector<std::string>{"waiting", "pressed"}));
    button.pressed.emit();  // one wait, one resumption
    tree.update(FRAME);
    EXPECT_EQ(log.size(), 2u);
}

TEST(TaskTest, AwaitYieldsTheSignalArguments) {
    SceneTree tree;
    Button& button = tree.root().add_child(std::make_unique<Button>());
    std::string got;
    auto flow = [](Button& b, std::string& out) -> Task<> {
        auto [n, who] = co_await b.chosen;
        out = who + std::to_string(n);
    };
    flow(button, got);
    std::string name = "kit";
    button.chosen.emit(7, name);
    name = "changed";  // the awaiter kept a copy
    tree.update(FRAME);
    EXPECT_EQ(got, "kit7");
}

Task<int> add_later(int a, int b) {
    co_await engine::wait_seconds(0.5);
    co_return a + b;
}

Task<int> chain(std::vector<std::string>& log) {
    int x = co_await add_later(1, 2);
    log.push_back("first " + std::to_string(x));
    int y = co_await add_later(x, 10);
    log.push_back("second " + std::to_string(y));
    co_return y;
}

TEST(TaskTest, ChainsOfAwaitedTasksPassValuesBack) {
    SceneTree tree;
    std::vector<std::string> log;
    Task<int> outer = chain(log);
    run_frames(tree, 29);
    EXPECT_TRUE(log.empty());
    run_frames(tree, 1);  // 0.5 s
    EXPECT_EQ(log, (std::vector<std::string>{"first 3"}));
    run_frames(tree, 30);
    EXPECT_EQ(log, (std::vector<std::string>{"first 3", "second 13"}));
    EXPECT_TRUE(outer.is_done());
    EXPECT_FALSE(outer.is_cancelled());
}

TEST(TaskTest, AwaitingAFinishedTaskContinuesAtOnce) {
    auto ready = []() -> Task<int> { co_return 4; };
    auto outer = [&]() -> Task<int> { co_return 1 + co_await ready(); };
    int result = 0;
    auto collect = [&]() -> Task<> { result = co_await outer(); };
    collect();
    EXPECT_EQ(result, 5);
}

TEST(TaskTest, NextFrameResumesOneUpdateLater) {
    SceneTree tree;
    std::vector<int64_t> frames;
    auto flow = [&]() -> Task<> {
        for (int i = 0; i < 3; ++i) {
            co_await engine::next_frame();
            frames.push_back(tree.frame_count());
        }
    };
    flow();
    run_frames(tree, 5);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3}));
}

// A screen that waits in a member coroutine and checks it still exists after each wait.
// (Members are out of reach once it is gone: the log comes as an argument.)
struct Screen : Node {
    Task<> run(std::vector<std::string>& log) {
        Ref<Screen> self{this};
        co_await engine::wait_seconds(1.0);
        if (!self) {
            log.push_back("screen gone");
            co_return;
        }
        log.push_back("still here");
    }
};

TEST(TaskTest, ATaskLearnsAfterAWaitThatItsNodeWasFreed) {
    std::vector<std::string> log;
    SceneTree tree;
    Screen& screen = tree.root().add_child(std::make_unique<Screen>());
    screen.run(log);
    run_frames(tree, 10);
    screen.queue_free();
    run_frames(tree, 60);
    EXPECT_EQ(log, (std::vector<std::string>{"screen gone"}));
}

TEST(TaskTest, ATaskAwaitingASignalOfAFreedNodeIsCancelledWithItsWholeChain) {
    SceneTree tree;
    Button& button = tree.root().add_child(std::make_unique<Button>());
    int destroyed = 0;
    std::vector<std::string> log;
    auto inner = [&](Button& b) -> Task<int> {
        Sentinel s{destroyed};
        co_await b.pressed;
        log.push_back("inner resumed");
        co_return 1;
    };
    auto outer = [&](Button& b) -> Task<> {
        Sentinel s{destroyed};
        co_await inner(b);
        log.push_back("outer resumed");
    };
    Task<> held = outer(button);  // held by the caller
    outer(button);                // and one left to run on its own
    button.queue_free();
    run_frames(tree, 3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(destroyed, 4);  // both chains' frames released
    EXPECT_TRUE(held.is_done());
    EXPECT_TRUE(held.is_cancelled());
}

TEST(TaskTest, AwaitingACancelledTaskCancelsTheAwaiter) {
    SceneTree tree;
    auto button = std::make_unique<Button>();
    int destroyed = 0;
    bool resumed = false;
    auto waits = [](Button& b) -> Task<int> {
        co_await b.pressed;
        co_return 1;
    };
    Task<int> held = waits(*button);
    button.reset();  // cancels `held`
    ASSERT_TRUE(held.is_cancelled());
    auto later = [&](Task<int>& t) -> Task<> {
        Sentinel s{destroyed};
        co_await t;
        resumed = true;
    };
    later(held);
    tree.update(FRAME);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(destroyed, 1);
}

TEST(TaskTest, MoveOnlyResultsAreHandedOver) {
    SceneTree tree;
    auto make = []() -> Task<std::unique_ptr<int>> {
        co_await engine::next_frame();
        co_return std::make_unique<int>(42);
    };
    int got = 0;
    auto use = [&]() -> Task<> {
        std::unique_ptr<int> p = co_await make();
        got = *p;
    };
    use();
    tree.update(FRAME);
    EXPECT_EQ(got, 42);
}

TEST(TaskTest, FreeingAWokenTaskBeforeItResumesIsSafe) {
    SceneTree tree;
    Button& a = tree.root().add_child(std::make_unique<Button>());
    Button& b = tree.root().add_child(std::make_unique<Button>());
    std::vector<std::string> log;
    {
        Task<> waits_on_b = wait_for_press(b, log);
        b.pressed.emit();  // woken, not yet resumed
        // Dropping a task detaches it; it still resumes.
    }
    tree.update(FRAME);
    EXPECT_EQ(log.back(), "pressed");

    // A woken task whose chain is cancelled before the resume phase leaves the queue.
    int destroyed = 0;
    auto waits_both = [&]() -> Task<> {
        Sentinel s{destroyed};
        co_await a.pressed;
        co_await b.pressed;
    };
    waits_both();
    a.pressed.emit();
    tree.update(FRAME);  // now parked on b
    b.pressed.emit();
    tree.root().remove_child(b);  // b dies with a woken waiter: nothing to cancel
    tree.update(FRAME);
    EXPECT_EQ(destroyed, 1);
}

// Waits bound to a node: while it lives they resume as unbound ones do; once it is gone the
// task and every task awaiting it are cancelled where they would have resumed.
struct BoundRun {
    int destroyed = 0;
    std::vector<std::string> log;
};

Task<> frames_on(Node& owner, BoundRun& run) {
    Sentinel s{run.destroyed};
    for (int i = 0; i < 3; ++i) {
        co_await engine::next_frame(owner);
        run.log.push_back("frame");
    }
}

Task<> awaits_frames_on(Node& owner, BoundRun& run) {
    Sentinel s{run.destroyed};
    co_await frames_on(owner, run);
    run.log.push_back("outer resumed");
}

TEST(TaskTest, BoundWaitsResumeWhileTheirNodeLives) {
    SceneTree tree;
    Node& owner = tree.root().add_child(std::make_unique<Node>());
    Button& button = tree.root().add_child(std::make_unique<Button>());
    BoundRun run;
    awaits_frames_on(owner, run);
    auto seconds = [](Node& n, Button& b, BoundRun& r) -> Task<> {
        co_await engine::wait_seconds(0.5, n);
        r.log.push_back("timer");
        co_await b.pressed.bound_to(n);
        r.log.push_back("pressed");
    };
    seconds(owner, button, run);
    run_frames(tree, 30);
    button.pressed.emit();
    tree.update(FRAME);
    EXPECT_EQ(run.log, (std::vector<std::string>{"frame", "frame", "frame", "outer resumed", "timer", "pressed"}));
    EXPECT_EQ(run.destroyed, 2);
}

TEST(TaskTest, AFrameWaitOfAFreedNodeNeverResumesAndTakesItsChain) {
    SceneTree tree;
    Node& owner = tree.root().add_child(std::make_unique<Node>());
    BoundRun run;
    awaits_frames_on(owner, run);
    tree.update(FRAME);
    owner.queue_free();  // freed after this frame's resume phase
    run_frames(tree, 5);
    EXPECT_EQ(run.log, (std::vector<std::string>{"frame", "frame"}));
    EXPECT_EQ(run.destroyed, 2) << "both frames released";
}

TEST(TaskTest, ATimerWaitOfAFreedNodeNeverResumes) {
    SceneTree tree;
    auto owner = std::make_unique<Node>();
    BoundRun run;
    auto sleeper = [](Node& n, BoundRun& r) -> Task<> {
        Sentinel s{r.destroyed};
        co_await engine::wait_seconds(0.5, n);
        r.log.push_back("timer");
    };
    sleeper(*owner, run);
    owner.reset();
    run_frames(tree, 60);
    EXPECT_TRUE(run.log.empty());
    EXPECT_EQ(run.destroyed, 1) << "released when the timer fires";
}

// The signal fires, then the node goes before the resume phase: a tween callback, a
// process() or another resumed task may free it in between.
struct Freer : Node {
    Node* victim = nullptr;
    Freer() { set_process(true); }
    void process(double) override {
        if (victim) victim->parent()->remove_child(*victim);
        victim = nullptr;
    }
};

TEST(TaskTest, ABoundWaitWokenJustBeforeItsNodeGoesIsCancelled) {
    SceneTree tree;
    Node& owner = tree.root().add_child(std::make_unique<Node>());
    Button& button = tree.root().add_child(std::make_unique<Button>());
    Freer& freer = tree.root().add_child(std::make_unique<Freer>());
    BoundRun run;
    auto flow = [](Button& b, Node& n, BoundRun& r) -> Task<> {
        Sentinel s{r.destroyed};
        co_await b.pressed.bound_to(n);
        r.log.push_back("pressed");
    };
    flow(button, owner, run);
    button.pressed.emit();  // woken
    freer.victim = &owner;  // gone in this update's process pass, before the resume phase
    tree.update(FRAME);
    EXPECT_TRUE(run.log.empty());
    EXPECT_EQ(run.destroyed, 1);

    // The frame wait the same way: woken at the start of the update, its node gone in it.
    Node& second = tree.root().add_child(std::make_unique<Node>());
    awaits_frames_on(second, run);
    freer.victim = &second;
    run_frames(tree, 3);
    EXPECT_TRUE(run.log.empty());
    EXPECT_EQ(run.destroyed, 3);
}

TEST(TaskTest, AwaitingATweenFinish) {
    SceneTree tree;
    Node& node = tree.root().add_child(std::make_unique<Node>());
    int64_t done_frame = -1;
    auto flow = [&]() -> Task<> {
        auto& tween = node.create_tween();
        tween.tween_interval(0.25);
        co_await tween.finished;
        done_frame = tree.frame_count();
    };
    flow();
    run_frames(tree, 20);
    EXPECT_EQ(done_frame, 15);
}

TEST(TaskTest, AKilledTweenCancelsItsWaiters) {
    SceneTree tree;
    Node& node = tree.root().add_child(std::make_unique<Node>());
    int destroyed = 0;
    bool resumed = false;
    engine::Tween* tween = nullptr;
    auto flow = [&]() -> Task<> {
        Sentinel s{destroyed};
        tween = &node.create_tween();
        tween->tween_interval(1);
        co_await tween->finished;
        resumed = true;
    };
    flow();
    run_frames(tree, 5);
    tween->kill();
    run_frames(tree, 100);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(destroyed, 1);
}

TEST(TaskTest, TasksStillWaitingWhenTheTreeGoesAreReleased) {
    int destroyed = 0;
    {
        SceneTree tree;
        Button& button = tree.root().add_child(std::make_unique<Button>());
        auto flow = [&](Button& b) -> Task<> {
            Sentinel s{destroyed};
            co_await b.pressed;
        };
        auto sleeper = [&]() -> Task<> {
            Sentinel s{destroyed};
            co_await engine::wait_seconds(100);
        };
        flow(button);
        sleeper();
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(TaskTest, WaitingWithoutATreeDoesNotWait) {
    engine::LogCapture log;
    bool finished = false;
    auto flow = [&]() -> Task<> {
        co_await engine::wait_seconds(1);
        finished = true;
    };
    flow();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no scene tree"));
}

}  // namespace
