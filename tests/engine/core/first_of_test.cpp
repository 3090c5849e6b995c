// Waiting for the first of a signal and a timer: which one wins, binding to a node, sources
// that die while waited for, and timers on a clock of their own.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/base/log.h"
#include "engine/core/first_of.h"
#include "engine/core/main_loop.h"
#include "engine/core/scene_tree.h"

namespace {

using engine::Node;
using engine::SceneTree;
using engine::Signal;
using engine::Task;

// The tests start a coroutine that waits, then act as the outside world: they emit signals, free
// nodes and step the tree with update. Calling a flow runs it at once up to its first suspension,
// and a source that fires lets it go on during an update, not inside emit. Results come back
// through references to the test's locals, which therefore have to outlive the wait. Time is the
// sum of the steps given to update, except for timers that read a clock of their own.
constexpr double FRAME = 1.0 / 60;

struct Sender : Node {
    Signal<int> answered;
    Signal<> done;
};

// Counts the locals of frames that are destroyed, to see cancelled frames released.
struct Sentinel {
    // The count lives outside the coroutine, because it is read after the frame holding the
    // Sentinel is gone.
    int& destroyed;
    ~Sentinel() { ++destroyed; }
};

// What one wait came to: nothing yet, the answer, or the limit.
struct Outcome {
    // Kept apart from the answer, since an empty answer could mean either that the limit passed or
    // that the wait is still on.
    bool resumed = false;
    std::optional<int> answer;
};

// Callers drop the returned Task, so the frame lives on by itself while it is parked. The sender
// is used just to build the wait and may be freed meanwhile; out is written after resuming and
// must still exist.
Task<> answer_within(Sender& sender, double seconds, Outcome& out) {
    out.answer = co_await engine::first_of(sender.answered, engine::wait_seconds(seconds));
    out.resumed = true;
}

TEST(FirstOfTest, TheSignalFirstYieldsItsValueAndTheTimerResumesNothingLater) {
    SceneTree tree;
    Sender& sender = tree.root().add_child(std::make_unique<Sender>());
    Outcome out;
    answer_within(sender, 1.0, out);
    tree.update(FRAME);
    sender.answered.emit(7);
    EXPECT_FALSE(out.resumed);  // in the resume phase, not inside emit
    tree.update(FRAME);
    EXPECT_TRUE(out.resumed);
    EXPECT_EQ(out.answer, 7);
    // The end of the wait also disconnects it from the signal.
    EXPECT_FALSE(sender.answered.has_listeners());
    // Cleared so that a second resumption would show; 90 frames are 1.5 seconds, well past the
    // limit of 1.
    out = {};
    for (int i = 0; i < 90; ++i) tree.update(FRAME);  // past the limit
    EXPECT_FALSE(out.resumed);
}

TEST(FirstOfTest, TheTimerFirstYieldsNothingAndALaterSignalResumesNothing) {
    SceneTree tree;
    Sender& sender = tree.root().add_child(std::make_unique<Sender>());
    Outcome out;
    answer_within(sender, 0.5, out);
    // 29 frames come to about 0.483 seconds, just short of the limit. The loop stops on an early
    // resumption, which the next check then reports.
    for (int i = 0; i < 29 && !out.resumed; ++i) tree.update(FRAME);
    EXPECT_FALSE(out.resumed);
    tree.update(FRAME);  // 30 frames: half a second
    EXPECT_TRUE(out.resumed);
    EXPECT_EQ(out.answer, std::nullopt);
    EXPECT_FALSE(sender.answered.has_listeners());
    out = {};
    sender.answered.emit(3);
    tree.update(FRAME);
    EXPECT_FALSE(out.resumed);
}

TEST(FirstOfTest, BothInOneFrameTheSignalWinsAndResumesOnce) {
    SceneTree tree;
    Sender& sender = tree.root().add_child(std::make_unique<Sender>());
    int resumed = 0;
    std::optional<int> answer;
    // Everything is passed as a parameter, not captured: a coroutine frame keeps its parameters,
    // while captures stay in the lambda object and are lost with it.
    auto flow = [](Sender& s, int& count, std::optional<int>& got) -> Task<> {
        got = co_await engine::first_of(s.answered, engine::wait_seconds(FRAME));
        ++count;
        co_await s.done;  // parked elsewhere: the timer's wake must not resume it here
        ++count;
    };
    flow(sender, resumed, answer);
    // The signal is emitted before the update in which the one-frame timer runs out, so both
    // sources are ready when the flow is resumed.
    sender.answered.emit(5);
    tree.update(FRAME);  // the timer fires in the same update
    // A second wake from the timer would run past the wait on done and make this 2, although done
    // has not been emitted.
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(answer, 5);
    tree.update(FRAME);
    EXPECT_EQ(resumed, 1);
    sender.done.emit();
    tree.update(FRAME);
    EXPECT_EQ(resumed, 2);
}

TEST(FirstOfTest, ABoundWaitWhoseNodeIsFreedIsCancelledByEitherSource) {
    // With by_signal the emission meets a wait whose node is dead; without it the timer does, as
    // 10 frames are about 0.167 seconds and the limit is 0.1.
    for (bool by_signal : {true, false}) {
        SceneTree tree;
        Sender& sender = tree.root().add_child(std::make_unique<Sender>());
        Node& owner = tree.root().add_child(std::make_unique<Node>());
        int destroyed = 0;
        bool resumed = false;
        auto flow = [](Sender& s, Node& node, int& gone, bool& back) -> Task<> {
            // Destroyed either when the body ends or when the parked frame is released; back
            // staying false tells that it was the latter.
            Sentinel sentinel{gone};
            co_await engine::first_of(s.answered.bound_to(node), engine::wait_seconds(0.1));
            back = true;
        };
        flow(sender, owner, destroyed, resumed);
        owner.queue_free();
        tree.update(FRAME);
        if (by_signal) sender.answered.emit(1);
        for (int i = 0; i < 10; ++i) tree.update(FRAME);
        EXPECT_FALSE(resumed) << by_signal;
        EXPECT_EQ(destroyed, 1) << by_signal;  // the frame was released
        EXPECT_FALSE(sender.answered.has_listeners()) << by_signal;
    }
}

TEST(FirstOfTest, TheBindingOfTheTimerCountsForTheSignalToo) {
    SceneTree tree;
    Sender& sender = tree.root().add_child(std::make_unique<Sender>());
    Node& owner = tree.root().add_child(std::make_unique<Node>());
    bool resumed = false;
    auto flow = [](Sender& s, Node& node, bool& back) -> Task<> {
        // Here the node is given to the timer and the signal is unbound. Ten seconds are far off,
        // so the emission alone could wake the flow.
        co_await engine::first_of(s.answered, engine::wait_seconds(10, node));
        back = true;
    };
    flow(sender, owner, resumed);
    owner.queue_free();
    tree.update(FRAME);
    sender.answered.emit(1);
    tree.update(FRAME);
    EXPECT_FALSE(resumed);
}

TEST(FirstOfTest, TheSignalsSenderFreedLeavesTheTimerToEndTheWait) {
    SceneTree tree;
    Sender& sender = tree.root().add_child(std::make_unique<Sender>());
    Outcome out;
    answer_within(sender, 0.25, out);
    sender.queue_free();
    tree.update(FRAME);
    EXPECT_FALSE(out.resumed);
    // The limit is 15 frames and one has passed; 20 more leave room for rounding, and the loop
    // ends as soon as the flow resumes.
    for (int i = 0; i < 20 && !out.resumed; ++i) tree.update(FRAME);
    EXPECT_TRUE(out.resumed);
    EXPECT_EQ(out.answer, std::nullopt);
}

TEST(FirstOfTest, BothSourcesGoneCancelsTheTask) {
    SceneTree tree;
    auto sender = std::make_unique<Sender>();
    auto limit = std::make_unique<Sender>();
    int destroyed = 0;
    bool resumed = false;
    auto flow = [](Sender& s, Sender& l, int& gone, bool& back) -> Task<> {
        Sentinel sentinel{gone};
        // A second signal takes the place of the timer, so that both sources can be destroyed by
        // hand. The senders are outside the tree, so reset destroys them on the spot.
        co_await engine::first_of(s.answered, engine::SignalAwaiter<>(&l.done));
        back = true;
    };
    flow(*sender, *limit, destroyed, resumed);
    limit.reset();
    EXPECT_EQ(destroyed, 0);  // the answer can still come
    sender.reset();
    EXPECT_EQ(destroyed, 1);
    // Gives a resumption queued by mistake the chance to run before the check.
    tree.update(FRAME);
    EXPECT_FALSE(resumed);
}

TEST(FirstOfTest, ASignalWithoutArgumentsYieldsWhetherItCame) {
    SceneTree tree;
    Sender& sender = tree.root().add_child(std::make_unique<Sender>());
    std::optional<bool> came;
    auto flow = [](Sender& s, std::optional<bool>& out) -> Task<> {
        out = co_await engine::first_of(s.done, engine::wait_seconds(FRAME));
    };
    flow(sender, came);
    // The one-frame timer is due in the coming update too, so true also means that the signal wins
    // the tie. The second run has no emission and yields false.
    sender.done.emit();
    tree.update(FRAME);
    EXPECT_EQ(came, true);
    came.reset();
    flow(sender, came);
    tree.update(FRAME);
    EXPECT_EQ(came, false);
}

TEST(FirstOfTest, WithoutATreeTheLimitHasPassedAtOnce) {
    Sender sender;
    Outcome out;
    // Has to exist before the flow starts, because the error is logged during that call.
    engine::LogCapture log;
    answer_within(sender, 1.0, out);
    // No update has run, so the wait ended inside the call itself instead of parking for good.
    EXPECT_TRUE(out.resumed);
    EXPECT_EQ(out.answer, std::nullopt);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "wait_seconds: no scene tree"));
}

// A clock the test moves by hand, in milliseconds.
struct HandClock {
    uint64_t now_ms = 1000;
    engine::Timer::Clock clock() {
        // Captures the object, not the number, so a running timer sees now_ms move. The HandClock
        // must live as long as the closure may be called.
        return [this] { return now_ms; };
    }
};

TEST(FirstOfTest, ATimerOnAClockCountsAStalledFrameAtItsFullLength) {
    SceneTree tree;
    HandClock hand;
    bool fired = false;
    auto flow = [](engine::Timer::Clock clock, bool& out) -> Task<> {
        co_await engine::wait_seconds(10, std::move(clock));
        out = true;
    };
    flow(hand.clock(), fired);
    hand.now_ms += 9000;
    tree.update(engine::MainLoop::MAX_STEP);  // the tree counts a quarter of a second
    EXPECT_FALSE(fired);
    tree.redrawn();
    // The clock has moved 9 of the 10 seconds, which leaves 1. A timer counting the tree's steps
    // would still have more than 9 to go.
    EXPECT_NEAR(tree.next_update_in(), 1.0, 1e-9);  // a resting loop wakes when it is due
    hand.now_ms += 1000;
    tree.update(engine::MainLoop::MAX_STEP);
    EXPECT_TRUE(fired);
}

TEST(FirstOfTest, AnAnswerThatCameDuringAStallPastTheLimitStillWins) {
    SceneTree tree;
    HandClock hand;
    Sender& sender = tree.root().add_child(std::make_unique<Sender>());
    std::optional<int> answer;
    auto flow = [](Sender& s, engine::Timer::Clock clock, std::optional<int>& out) -> Task<> {
        out = co_await engine::first_of(s.answered, engine::wait_seconds(10, std::move(clock)));
    };
    flow(sender, hand.clock(), answer);
    hand.now_ms += 12000;
    // The clock is already 2 seconds past the limit, but no update has looked at it yet. The next
    // one finds both sources ready and the answer is kept.
    sender.answered.emit(9);
    tree.update(engine::MainLoop::MAX_STEP);
    EXPECT_EQ(answer, 9);
}

}  // namespace
