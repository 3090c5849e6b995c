// Tweens and timers on the fixed 1/60 s step: sequences, parallel groups, loops, kill,
// tweens dying with their node, and the easing curves against Penner's equations.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/canvas_item.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"

namespace {

using engine::Ease;
using engine::Node2D;
using engine::SceneTree;
using engine::Tween;
using engine::Vec2;

// The duration of one update. 1/60 has no exact double, so thirty of them added up may land a hair
// off 0.5, yet the tests below expect steps and timers to end on an exact frame.
constexpr double FRAME = 1.0 / 60;

// Each update is one whole frame, so a step of s seconds takes s * 60 calls: 0.1 s is 6 frames,
// 0.25 s is 15.
void run_frames(SceneTree& tree, int n) {
    for (int i = 0; i < n; ++i) tree.update(FRAME);
}

// Penner's original equations: t time, b start, c change, d duration.
double penner(Ease kind, double t, double b, double c, double d) {
    constexpr double pi = std::numbers::pi;
    // Sets how far the back curves swing past their ends; with this value the swing is about 10%
    // of c.
    constexpr double s = 1.70158;
    switch (kind) {
        case Ease::Linear: return c * t / d + b;
        case Ease::InSine: return -c * std::cos(t / d * (pi / 2)) + c + b;
        case Ease::OutSine: return c * std::sin(t / d * (pi / 2)) + b;
        case Ease::InOutSine: return -c / 2 * (std::cos(pi * t / d) - 1) + b;
        case Ease::InQuad: t /= d; return c * t * t + b;
        case Ease::OutQuad: t /= d; return -c * t * (t - 2) + b;
        case Ease::InOutQuad:
            // Time now runs 0 to 2, so t < 1 is the first half. At three quarters of d, t is 1.5,
            // then 0.5 after the shift, and the result is 0.875 * c + b.
            t /= d / 2;
            if (t < 1) return c / 2 * t * t + b;
            t -= 1;
            return -c / 2 * (t * (t - 2) - 1) + b;
        case Ease::InCubic: t /= d; return c * t * t * t + b;
        case Ease::OutCubic: t = t / d - 1; return c * (t * t * t + 1) + b;
        case Ease::InOutCubic:
            t /= d / 2;
            if (t < 1) return c / 2 * t * t * t + b;
            // The second half runs from -1 to 0, so t * t * t + 2 climbs from 1 to 2 and the value
            // from c / 2 to c, meeting the first half without a jump.
            t -= 2;
            return c / 2 * (t * t * t + 2) + b;
        case Ease::InBack: t /= d; return c * t * t * ((s + 1) * t - s) + b;
        case Ease::OutBack: t = t / d - 1; return c * (t * t * ((s + 1) * t + s) + 1) + b;
        case Ease::InOutBack: {
            // Each half is scaled by c / 2, which would halve the swing. The larger s2 makes up
            // for it: about 20% of a half, again 10% of c.
            double s2 = s * 1.525;
            t /= d / 2;
            if (t < 1) return c / 2 * (t * t * ((s2 + 1) * t - s2)) + b;
            t -= 2;
            return c / 2 * (t * t * ((s2 + 1) * t + s2) + 2) + b;
        }
    }
    // Every case above returns, so only a kind missing from the switch gets here.
    return 0;
}

TEST(EaseTest, MatchesPennersEquations) {
    // Listed by hand: a new easing kind is tested only once it is added both here and to the
    // switch in penner().
    const Ease kinds[] = {Ease::Linear,  Ease::InSine,    Ease::OutSine,  Ease::InOutSine, Ease::InQuad,
                          Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,  Ease::OutCubic,  Ease::InOutCubic,
                          Ease::InBack,  Ease::OutBack,   Ease::InOutBack};
    for (Ease kind : kinds) {
        // Twenty-one samples take in both ends and, at i = 10, the midpoint where the two halves
        // of the InOut curves join.
        for (int i = 0; i <= 20; ++i) {
            double t = i / 20.0;
            // Penner's form with start 2, change 3 over 0.8 s, against our unit curve.
            double expected = penner(kind, t * 0.8, 2, 3, 0.8);
            // The unit curve is stretched to start 2 and change 3. The tolerance covers
            // engine::ease taking a float while penner() works in double.
            EXPECT_NEAR(2 + 3 * engine::ease(kind, static_cast<float>(t)), expected, 1e-5)
                << "kind " << static_cast<int>(kind) << " t " << t;
        }
        EXPECT_NEAR(engine::ease(kind, 0), 0, 1e-6);
        EXPECT_NEAR(engine::ease(kind, 1), 1, 1e-6);
    }
    // InBack at 0.2 is 0.04 * (2.70158 * 0.2 - 1.70158), about -0.046; OutBack at 0.8 mirrors it
    // at about 1.046. Clamping the curve to 0..1 would break both.
    EXPECT_LT(engine::ease(Ease::InBack, 0.2f), 0);  // back overshoots
    EXPECT_GT(engine::ease(Ease::OutBack, 0.8f), 1);
}

TEST(TweenTest, PropertyStepsRunInSequenceWithEasing) {
    SceneTree tree;
    Node2D& node = tree.root().add_child(std::make_unique<Node2D>());
    node.create_tween()
        .tween_property(node, &Node2D::set_position, Vec2{0, 0}, Vec2{60, 0}, 1.0)
        .tween_property(node, &Node2D::set_position, Vec2{60, 0}, Vec2{60, 100}, 0.5, Ease::OutQuad);
    // Half of the first, linear second: x is halfway to 60, and y is still 0 because the second
    // step has not begun.
    run_frames(tree, 30);
    EXPECT_NEAR(node.position().x, 30, 1e-3);
    EXPECT_EQ(node.position().y, 0);
    run_frames(tree, 30);
    // Compared with ==, unlike the midpoint: a finished step has to land on its end value, not
    // just come near it.
    EXPECT_EQ(node.position(), (Vec2{60, 0}));
    run_frames(tree, 15);  // halfway through the second step
    // OutQuad at 0.5 is 0.75, so y is about 75 where a linear step would give 50.
    EXPECT_NEAR(node.position().y, 100 * engine::ease(Ease::OutQuad, 0.5f), 1e-3);
    run_frames(tree, 15);
    EXPECT_EQ(node.position(), (Vec2{60, 100}));
}

// parallel() ties the next step to the one before it. The callback comes after the group, so it
// has to wait for the 1 s fade and not for the 0.5 s rotation.
TEST(TweenTest, ParallelStepsRunTogetherAndTheGroupLastsAsLongAsTheLongest) {
    SceneTree tree;
    Node2D& node = tree.root().add_child(std::make_unique<Node2D>());
    std::vector<std::string> calls;
    node.create_tween()
        .tween_property(node, &Node2D::set_rotation, 0.f, 1.f, 0.5)
        .parallel()
        .tween_property(node, &Node2D::set_modulate, engine::Color{}, engine::Color{1, 1, 1, 0}, 1.0)
        .tween_callback([&] { calls.push_back("after both"); });
    run_frames(tree, 30);
    EXPECT_FLOAT_EQ(node.rotation(), 1.f);
    // The fade goes from the default colour's alpha of 1 to 0, so half its time leaves 0.5.
    EXPECT_NEAR(node.modulate().a, 0.5f, 1e-4);
    EXPECT_TRUE(calls.empty());
    run_frames(tree, 30);
    EXPECT_FLOAT_EQ(node.modulate().a, 0.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"after both"}));
}

TEST(TweenTest, SetParallelJoinsEveryFollowingStep) {
    SceneTree tree;
    std::vector<float> a, b, c;
    Tween& tween = tree.create_tween();
    tween.set_parallel()
        .tween_method([&](float v) { a.push_back(v); }, 0.f, 1.f, 0.1)
        .tween_method([&](float v) { b.push_back(v); }, 0.f, 1.f, 0.1)
        .set_parallel(false)
        .tween_method([&](float v) { c.push_back(v); }, 0.f, 1.f, 0.1);
    // A finished tween is freed by the tree, which leaves the plain reference dangling; the Ref
    // can still be asked whether the tween is alive.
    engine::Ref<Tween> ref{&tween};
    run_frames(tree, 5);
    // 0.1 s is six frames, so after five the group has called each method once a frame and is not
    // yet done.
    EXPECT_EQ(a.size(), 5u);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(c.empty());
    run_frames(tree, 1);  // the first group ends; the last step starts from its beginning
    EXPECT_EQ(a.back(), 1.f);
    // The frame that ends the group also starts the next step, which calls its method at once with
    // the start value. Six more frames then take it to 1.
    EXPECT_EQ(c, (std::vector<float>{0.f}));
    run_frames(tree, 6);
    EXPECT_EQ(c.back(), 1.f);
    EXPECT_FALSE(ref.alive());  // freed once finished
}

TEST(TweenTest, IntervalsAndCallbacksKeepExactTimeAcrossFrames) {
    SceneTree tree;
    std::vector<int64_t> frames;
    auto mark = [&] { frames.push_back(tree.frame_count()); };
    tree.create_tween().tween_interval(0.1).tween_callback(mark).tween_interval(0.25).tween_callback(mark);
    run_frames(tree, 30);
    // The callbacks take no time: 0.1 s ends on frame 6, and 0.35 s in all on frame 21. Rounding
    // in the summed steps must not push either one to the next frame.
    EXPECT_EQ(frames, (std::vector<int64_t>{6, 21}));
}

TEST(TweenTest, LoopsRepeatAndEndlessLoopsRunUntilKilled) {
    SceneTree tree;
    int finite = 0, endless = 0, finished = 0;
    Tween& three = tree.create_tween();
    // The callback is part of the loop and runs three times, by frame 18; finished is emitted
    // once, after the last pass.
    three.tween_interval(0.1).tween_callback([&] { ++finite; }).set_loops(3);
    three.finished.connect([&] { ++finished; });
    Tween& forever = tree.create_tween();
    forever.tween_interval(0.1).tween_callback([&] { ++endless; }).set_loops();
    engine::Ref<Tween> forever_ref{&forever};

    run_frames(tree, 60);
    EXPECT_EQ(finite, 3);
    EXPECT_EQ(finished, 1);
    // Sixty frames hold exactly ten passes of six, the tenth ending on the last frame, so an error
    // that built up from loop to loop would show here as 9.
    EXPECT_EQ(endless, 10);
    ASSERT_TRUE(forever_ref.alive());
    EXPECT_TRUE(forever_ref->is_running());
    EXPECT_EQ(forever_ref->completed_loops(), 10);
    forever_ref->kill();
    run_frames(tree, 60);
    EXPECT_EQ(endless, 10);
    EXPECT_FALSE(forever_ref.alive());  // freed after the kill
}

// A pass takes no time, so a tween that kept looping while it had time left would never return
// from update(). One pass a frame is the limit that prevents this.
TEST(TweenTest, AnEndlessLoopOfInstantStepsRunsOnceAFrame) {
    SceneTree tree;
    int calls = 0;
    tree.create_tween().tween_callback([&] { ++calls; }).set_loops();
    run_frames(tree, 5);
    EXPECT_EQ(calls, 5);
}

TEST(TweenTest, KillStopsWhereItIsWithoutFinishing) {
    SceneTree tree;
    Node2D& node = tree.root().add_child(std::make_unique<Node2D>());
    Tween& tween = node.create_tween();
    tween.tween_property(node, &Node2D::set_position, Vec2{}, Vec2{100, 0}, 1.0);
    bool finished = false;
    tween.finished.connect([&] { finished = true; });
    run_frames(tree, 15);
    tween.kill();
    // The reference is still usable right after kill(), so the tween must not be destroyed inside
    // that call.
    EXPECT_FALSE(tween.is_running());
    run_frames(tree, 60);
    // 15 of 60 frames puts x at 25, and the 60 frames after the kill must not move it.
    EXPECT_NEAR(node.position().x, 25, 1e-3);
    EXPECT_FALSE(finished);
}

TEST(TweenTest, ATweenDiesWithItsNode) {
    SceneTree tree;
    Node2D& node = tree.root().add_child(std::make_unique<Node2D>());
    int calls = 0;
    // The step methods return the tween itself, so the address of the whole chain is the address
    // of the tween.
    engine::Ref<Tween> tween{&node.create_tween().tween_interval(1).tween_callback([&] { ++calls; })};
    run_frames(tree, 10);
    node.queue_free();
    run_frames(tree, 1);
    EXPECT_FALSE(tween.alive());
    // The callback was due at one second; running well past that shows that it went with the node.
    run_frames(tree, 120);
    EXPECT_EQ(calls, 0);
}

// The tween belongs to owner, so freeing target does not end it. The step must stop calling the
// setter on the freed node, yet still run out its time so that finished is emitted.
TEST(TweenTest, APropertyOfAFreedTargetIsSkipped) {
    SceneTree tree;
    Node2D& owner = tree.root().add_child(std::make_unique<Node2D>());
    Node2D& target = tree.root().add_child(std::make_unique<Node2D>());
    bool finished = false;
    Tween& tween = owner.create_tween();
    tween.tween_property(target, &Node2D::set_position, Vec2{}, Vec2{10, 10}, 0.5);
    tween.finished.connect([&] { finished = true; });
    run_frames(tree, 5);
    target.queue_free();
    run_frames(tree, 60);
    EXPECT_TRUE(finished);
}

TEST(TweenTest, AnEmptyTweenFinishesOnItsFirstFrame) {
    SceneTree tree;
    bool finished = false;
    // Connecting after creation works only because an empty tween waits for the first update
    // instead of finishing inside create_tween().
    tree.create_tween().finished.connect([&] { finished = true; });
    run_frames(tree, 1);
    EXPECT_TRUE(finished);
}

TEST(TimerTest, FiresOnceAfterItsTime) {
    SceneTree tree;
    std::vector<int64_t> fired;
    engine::Timer& timer = tree.create_timer(0.5);
    EXPECT_DOUBLE_EQ(timer.time_left(), 0.5);
    timer.timeout.connect([&] { fired.push_back(tree.frame_count()); });
    // A zero timer also waits for an update, which leaves time to connect to it. Its frame is
    // stored negated to tell it from the other timer: -1 is frame 1.
    tree.create_timer(0).timeout.connect([&] { fired.push_back(-tree.frame_count()); });
    run_frames(tree, 100);
    EXPECT_EQ(fired, (std::vector<int64_t>{-1, 30}));
}

TEST(TimerTest, ATimerMadeByATimeoutStartsCountingNextFrame) {
    SceneTree tree;
    int64_t second = 0;
    // The inner timer is created while the tree is updating its timers on frame 1. Were it counted
    // in that same update it would fire at once and second would be 1.
    tree.create_timer(FRAME).timeout.connect(
        [&] { tree.create_timer(FRAME).timeout.connect([&] { second = tree.frame_count(); }); });
    run_frames(tree, 5);
    EXPECT_EQ(second, 2);
}

}  // namespace
