// The hanging trays: where they hang (safe area included), the rope swing on the fixed
// clock, taps, and the counters that swing only when they move the telling way.

#include <cmath>
#include <functional>

#include "engine/base/log.h"
#include "tests/game/play/hud_fixture.h"
#include "scripts/play/goal_tray.h"
#include "scripts/play/score_tray.h"
#include "scripts/play/step_tray.h"
#include "tests/support/pretend_notch.h"

namespace {

// Hangs trays in the off-screen HUD tree, sets them swinging by direct calls, taps or new counter
// values, and compares their geometry and rotation with the expected numbers. Time passes only
// through frame and settle, so a check right after a call sees the tray before any motion, and
// settle must run before a fresh swing can be told from an old one. The swing formula is also
// tested by itself, as a plain function of amplitude and time.
constexpr float DEG18 = HangingTray::deg(18);
constexpr double FRAME = 1.0 / 60;  // the fixed clock's step

// The rotation matches the swing curve at one of the two clock readings a frame allows.
bool on_curve(float rotation, float amp, int frames) {
    // After frame 1, for example, the angle may belong to time 0 or to 1/60 s.
    for (int n : {frames - 1, frames})
        if (std::fabs(rotation - HangingTray::swing_angle(amp, float(n * FRAME))) < 1e-4f) return true;
    return false;
}

class TrayTest : public HudTest {
protected:
    // For the score, step and goal trays, which need no setup call from the test; a bare
    // HangingTray does. The tree owns the result.
    template <class T>
    T& hang() {
        return add(std::make_unique<T>());
    }
};

struct LayoutCase {
    const char* name;
    // A factory, because the tray must be built after its case's notch is in place.
    std::function<std::unique_ptr<HangingTray>()> make;
    int top_inset;
    engine::Rect2 rect;  // global, at rest
    float rope;
};

// Sizes are for a canvas 540 wide. The step tray's left edge is 540 - 20 - 104 = 416, and the goal
// tray is centred at (540 - 110) / 2 = 215. An inset lengthens the rope and leaves the image size
// alone: with 60 the score tray has a rope of 40 + 60 = 100 and a height of 100 + 104 = 204.
TEST_F(TrayTest, HangsWhereItsPlacementSaysBelowTheNotch) {
    const LayoutCase cases[] = {
        {"score", [] { return std::make_unique<ScoreTray>(); }, 0, {{20, 0}, {104, 144}}, 40},
        {"score, notch", [] { return std::make_unique<ScoreTray>(); }, 60, {{20, 0}, {104, 204}}, 100},
        {"step", [] { return std::make_unique<StepTray>(); }, 0, {{416, 0}, {104, 144}}, 40},
        {"step, notch", [] { return std::make_unique<StepTray>(); }, 44, {{416, 0}, {104, 188}}, 84},
        {"goal", [] { return std::make_unique<GoalTray>(); }, 0, {{215, 0}, {110, 166}}, 56},
        {"goal, notch", [] { return std::make_unique<GoalTray>(); }, 60, {{215, 0}, {110, 226}}, 116},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        PretendNotch notch({540, 960}, c.top_inset, 0);
        HangingTray& tray = add(c.make());
        EXPECT_EQ(tray.global_rect(), c.rect);
        EXPECT_FLOAT_EQ(tray.rope_len(), c.rope);
        // The pivot is the middle of the top edge, so a rotation swings the tray from where its
        // rope hangs.
        EXPECT_EQ(tray.pivot_offset(), (engine::Vec2{c.rect.size.x / 2, 0}));
        EXPECT_EQ(tray.mouse_filter(), engine::CanvasItem::MouseFilter::Ignore);
        const engine::TextureRect* image = tray.tray_image();
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(image->texture()) << "packaged tray art";
        const float w = c.rect.size.x;
        // The image is a square as wide as the tray and starts where the rope ends.
        EXPECT_EQ(image->global_rect(), (engine::Rect2{{c.rect.position.x, c.rope}, {w, w}}));
        EXPECT_EQ(tray.tray_center(), (engine::Vec2{c.rect.position.x + w / 2, c.rope + w / 2}));
        // Freeing is deferred, so a frame has to pass before the next case hangs its tray.
        tray.queue_free();
        frame();
    }
}

TEST_F(TrayTest, UnknownPlacementFallsBackToTopRightWithAWarning) {
    engine::LogCapture log;
    auto& tray = add(std::make_unique<HangingTray>());
    // The value 7 matches no placement. Top right then gives a left edge of 540 - 80 - 10 = 450,
    // and the height is the 40 of rope plus the 80 of image.
    tray.setup(GoalTray::TEXTURE_PATH, 80, 80, static_cast<HangingTray::Placement>(7), 10);
    frame();
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "HangingTray.setup: unknown placement 7, using TOP_RIGHT"));
    EXPECT_EQ(tray.global_rect(), (engine::Rect2{{450, 0}, {80, 120}}));
}

TEST_F(TrayTest, MissingImageLeavesAnEmptyTrayOnItsRope) {
    engine::LogCapture log;
    auto& tray = add(std::make_unique<HangingTray>());
    tray.setup("assets/ui/no_such_tray.png", 100, 100, HangingTray::Placement::TOP_LEFT, 0);
    frame();
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Error, "HangingTray.setup: could not load texture assets/ui/no_such_tray.png"));
    // The image node exists even without a texture, so callers can still ask for its rectangle.
    ASSERT_NE(tray.tray_image(), nullptr);
    EXPECT_FALSE(tray.tray_image()->texture());
    EXPECT_FLOAT_EQ(tray.rope_len(), HangingTray::ROPE_LEN);
    // The rope still shows: the rope's column is dark against the plain background.
    engine::Image shot = shoot_as("hud_tray_missing_image", {140, 160}, engine::Color{1, 1, 1, 1});
    EXPECT_LT(shot.pixel(100, 40).r, 200);  // (50, 20) in units, at 2x
    // This is 30 units across, 20 to the left of the rope. White here shows that the dark pixel
    // belongs to a narrow rope and not to a dark picture.
    EXPECT_GT(shot.pixel(60, 40).r, 245);
}

TEST(SwingCurve, StartsAtRestLeansWithTheAmplitudeAndDiesDown) {
    const float amp = 0.17f;
    EXPECT_FLOAT_EQ(HangingTray::swing_angle(amp, 0), 0);
    EXPECT_GT(HangingTray::swing_angle(amp, 0.05f), 0);
    EXPECT_LT(HangingTray::swing_angle(-amp, 0.05f), 0);
    // Peaks every half period (0.2 s), each smaller than the one before.
    const float first = HangingTray::swing_angle(amp, 0.1f);
    const float second = HangingTray::swing_angle(amp, 0.3f);
    EXPECT_LT(second, 0);
    EXPECT_LT(std::fabs(second), std::fabs(first));
    // 0.9 s is 0.1 s plus two full periods of 0.4 s, a peak again, so a small angle here comes
    // from damping and not from a zero crossing.
    EXPECT_LT(std::fabs(HangingTray::swing_angle(amp, 0.9f)), 0.01f);
    // What is left at the end is under about 0.23 degrees, so the final snap to 0 is too small to
    // notice.
    EXPECT_LT(std::fabs(HangingTray::swing_angle(DEG18, float(HangingTray::SWING_TIME))), 0.004f);
    EXPECT_FLOAT_EQ(HangingTray::bounce_lift(0), 0);
    EXPECT_GT(HangingTray::bounce_lift(0.05f), 0);
}

TEST_F(TrayTest, SwingFollowsTheCurveOnTheClockAndSettlesAtRest) {
    auto& tray = hang<ScoreTray>();
    // Read before the swing starts, since the bounce moves the position as well as the rotation.
    const engine::Vec2 rest = tray.position();
    tray.swing(DEG18);
    EXPECT_TRUE(tray.is_swinging());
    bool lifted = false;
    for (int n = 1; n <= 40; ++n) {
        frame();
        ASSERT_TRUE(on_curve(tray.rotation(), DEG18, n)) << "frame " << n << ": " << tray.rotation();
        EXPECT_FLOAT_EQ(tray.position().x, rest.x);
        // Remembers any lift over the 40 frames, as the bounce need not show in each one. Smaller
        // y is higher.
        lifted = lifted || tray.position().y < rest.y - 1;
    }
    EXPECT_TRUE(lifted) << "the tray bounces up on its rope";
    settle();
    EXPECT_FALSE(tray.is_swinging());
    EXPECT_FLOAT_EQ(tray.rotation(), 0);
    EXPECT_EQ(tray.position(), rest);
    tray.swing(-DEG18);  // a settled tray swings again
    frame(3);
    EXPECT_LT(tray.rotation(), 0);
}

TEST_F(TrayTest, DelayedSwingCountsAsRunningAndIgnoresASecondOne) {
    auto& tray = hang<GoalTray>();
    // The second argument is a delay in seconds, during which the tray already reports that it is
    // swinging.
    tray.swing(DEG18, 0.5);
    EXPECT_TRUE(tray.is_swinging());
    frame(10);
    tray.swing(-DEG18);  // still in the delay: ignored
    EXPECT_FLOAT_EQ(tray.rotation(), 0);
    // 35 frames in all is about 0.08 s into the motion, before the first zero crossing at 0.2 s,
    // so the sign still tells which swing is running.
    frame(25);  // 0.58 s: the first swing's own motion, positive first
    EXPECT_GT(tray.rotation(), 0);
    tray.swing(-DEG18);  // mid-swing: ignored
    frame(3);
    settle();
    EXPECT_FALSE(tray.is_swinging());
}

TEST_F(TrayTest, ATapPushesTheTrayAwayFromTheTappedSide) {
    struct Case {
        float x_in_image;
        bool leans_positive;
    };
    // The image is 104 wide with its middle at 52, so 20 and 84 lie 32 to either side of it.
    for (Case c : {Case{20, false}, Case{84, true}}) {
        SCOPED_TRACE(c.x_in_image);
        auto& tray = hang<StepTray>();
        const engine::Rect2 image = tray.tray_image()->global_rect();
        click({image.position.x + c.x_in_image, image.center().y});
        // Four frames are about 0.07 s, well inside the first lean, before the sign turns over.
        frame(4);
        ASSERT_TRUE(tray.is_swinging());
        EXPECT_EQ(tray.rotation() > 0, c.leans_positive);
        // A tap's swing peaks near 11 degrees; a counter's (9 degrees) near 5.5.
        float peak = 0;
        // The readings cover frames 4 to 13, and the first peak falls near frame 6. The limit of
        // 10 degrees lies between the two kinds of swing.
        for (int i = 0; i < 10; ++i, frame()) peak = std::max(peak, std::fabs(tray.rotation()));
        EXPECT_GT(peak, HangingTray::deg(10));
        tray.queue_free();
        frame();
    }
}

TEST_F(TrayTest, TheRopeTakesNoTaps) {
    auto& tray = hang<ScoreTray>();
    // The tray spans x from 20 to 124, so 72 is its middle, and its image begins at y 40.
    click({72, 20});  // on the rope, above the image
    EXPECT_FALSE(tray.is_swinging());
}

// The values are set in order on a tray shared by the whole table, and only the last one is
// judged. The "first value" case has to come first, while the tray has shown nothing yet.
struct CounterCase {
    const char* name;
    std::vector<int> values;
    bool swings_on_last;
};

TEST_F(TrayTest, ScoreSwingsWhenRisingAndStepsWhenFalling) {
    const CounterCase score_cases[] = {{"first value", {30}, false},
                                       {"rises", {0, 10}, true},
                                       {"reset to 0", {60, 0}, false},
                                       {"same", {5, 5}, false}};
    const CounterCase step_cases[] = {{"first value", {20}, false},
                                      {"a move spent", {10, 9}, true},
                                      {"more moves", {5, 8}, false},
                                      {"same", {3, 3}, false}};
    auto run = [this](auto& tray, const CounterCase& c) {
        SCOPED_TRACE(c.name);
        for (int v : c.values) {
            // Earlier values may start a swing of their own. In {60, 0} the rise to 60 does, and
            // it must be over before the 0 is judged.
            settle();
            tray.set_value(v);
        }
        EXPECT_EQ(tray.is_swinging(), c.swings_on_last);
        EXPECT_EQ(tray.get_value(), c.values.back());
        frame();
        if (c.swings_on_last) {
            EXPECT_NE(tray.rotation(), 0);
        }
    };
    auto& score = hang<ScoreTray>();
    // -1 stands for no value shown yet. The first value, 30, is larger but must not count as a
    // rise.
    EXPECT_EQ(score.get_value(), -1);
    for (const CounterCase& c : score_cases) run(score, c);
    auto& steps = hang<StepTray>();
    for (const CounterCase& c : step_cases) run(steps, c);
}

TEST_F(TrayTest, ValueColumnShowsTitleOverTheNumberInGold) {
    auto& steps = hang<StepTray>();
    steps.set_value(17);
    frame();
    std::vector<const engine::Label*> labels;
    // Walks the subtree depth first, so the labels come out in child order, title before number.
    // It is a std::function because the lambda calls itself.
    std::function<void(const engine::Node&)> collect = [&](const engine::Node& n) {
        for (const auto& child : n.children()) {
            if (auto* label = dynamic_cast<const engine::Label*>(child.get())) labels.push_back(label);
            collect(*child);
        }
    };
    collect(steps);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->shown_text(), "Moves");
    EXPECT_EQ(labels[1]->shown_text(), "17");
    EXPECT_LT(labels[0]->global_rect().center().y, labels[1]->global_rect().center().y);
    const engine::Rect2 image = steps.tray_image()->global_rect();
    for (const engine::Label* label : labels) {
        EXPECT_NEAR(label->global_rect().center().x, image.center().x, 1);
        // The intersection equals the label's own rectangle only when the label lies wholly inside
        // the image.
        EXPECT_EQ(image.intersection(label->global_rect()), label->global_rect());
    }
    // No new value is set and no frame runs before the check. The fixture's TearDown puts English
    // back.
    engine::TranslationServer::set_language("de");  // the title follows the language
    EXPECT_EQ(labels[0]->shown_text(), "Züge");
}

TEST_F(TrayTest, GoalTrayCountsDownAndSwingsAMomentAfterProgress) {
    auto& goal = hang<GoalTray>();
    EXPECT_EQ(goal.get_progress(), -1);
    // The arguments are progress and target, and the tray shows what remains: 10 - 0 = 10, then 10
    // - 1 = 9.
    goal.set_goal(0, 10);
    EXPECT_EQ(goal.count_text(), "10");
    EXPECT_FALSE(goal.is_swinging()) << "the first progress shown";
    goal.set_goal(1, 10);
    EXPECT_EQ(goal.count_text(), "9");
    EXPECT_TRUE(goal.is_swinging());
    // Stops a frame short of the lag; the four frames that follow carry the tray just past it.
    frame(int(GoalTray::SWING_LAG / STEP) - 1);
    EXPECT_FLOAT_EQ(goal.rotation(), 0) << "still waiting out the lag";
    frame(4);
    EXPECT_GT(goal.rotation(), 0);
    settle();
    goal.set_goal(5, 10);
    // Progress to 5 starts a swing, which has to finish so that the step back to 3 can be seen to
    // start none.
    settle();
    goal.set_goal(3, 10);  // progress going back does not swing
    EXPECT_FALSE(goal.is_swinging());
    EXPECT_EQ(goal.count_text(), "7");
    // 10 - 14 would be -4, and the count is held at 0.
    goal.set_goal(14, 10);  // past the target: never below 0
    EXPECT_EQ(goal.count_text(), "0");
}

TEST_F(TrayTest, GoalCountSitsInTheBottomRightOfTheImage) {
    auto& goal = hang<GoalTray>();
    goal.set_icon(assets->cat_textures[2]);
    goal.set_goal(0, 25);
    frame(2);
    const engine::Rect2 image = goal.tray_image()->global_rect();
    const engine::Label* count = nullptr;
    const engine::TextureRect* icon = nullptr;
    // The count and the icon are direct children of the image and are told apart by type alone.
    for (const auto& child : goal.tray_image()->children()) {
        if (auto* l = dynamic_cast<const engine::Label*>(child.get())) count = l;
        if (auto* t = dynamic_cast<const engine::TextureRect*>(child.get())) icon = t;
    }
    ASSERT_TRUE(count && icon);
    // The margins run from the image's bottom right corner to the label's, so a longer count grows
    // to the left.
    EXPECT_NEAR(count->global_rect().end().x, image.end().x - GoalTray::NUM_MARGIN_X, 0.5f);
    EXPECT_NEAR(count->global_rect().end().y, image.end().y - GoalTray::NUM_MARGIN_Y, 0.5f);
    EXPECT_EQ(icon->global_rect().size, (engine::Vec2{GoalTray::ICON_SIZE, GoalTray::ICON_SIZE}));
    EXPECT_EQ(icon->global_rect().center(), image.center() + GoalTray::ICON_NUDGE);
    EXPECT_EQ(goal.icon(), assets->cat_textures[2]);
}

TEST_F(TrayTest, CenterOffsetMovesTheGoalTraySideways) {
    auto& goal = hang<GoalTray>();
    // Each offset counts from the canvas middle at 270 and not from the last position: the centres
    // are 206, 334 and 270. If offsets added up, the second would be back at 270.
    for (float dx : {-64.f, 64.f, 0.f}) {
        goal.set_center_offset(dx);
        frame();
        EXPECT_FLOAT_EQ(goal.global_rect().center().x, 270 + dx);
    }
}

}  // namespace
