// The candy toggle and the segmented picker.
#include <gtest/gtest.h>

#include "engine/core/ease.h"
#include "tests/support/kit_fixture.h"
#include "scripts/kit/candy_toggle.h"
#include "scripts/kit/segmented_picker.h"

namespace {

using kit_test::KitTest;

class ToggleTest : public KitTest {
protected:
    CandyToggle& toggle() {
        auto& t = add(std::make_unique<CandyToggle>(), {100, 100});
        // Each emission is recorded in order, so a test can tell a single emission from a double
        // one and silence from either.
        t.toggled.connect([this](bool on) { emitted.push_back(on); });
        return t;
    }
    std::vector<bool> emitted;
};

TEST_F(ToggleTest, SetOnIsSilentToggleEmits) {
    CandyToggle& t = toggle();
    EXPECT_FALSE(t.is_on());
    EXPECT_EQ(t.size(), (engine::Vec2{56, 32}));
    t.set_on(true);
    EXPECT_TRUE(t.is_on());
    EXPECT_TRUE(emitted.empty());
    // The thumb is 26 wide and keeps 3 from the edge: 56 - 26 - 3 = 27. No frame has run since
    // set_on, so it jumps there without a slide.
    EXPECT_EQ(t.thumb()->position().x, 27);
    // Starting from on, two toggles give off and then on, which is the sequence expected below.
    t.toggle();
    t.toggle();
    EXPECT_EQ(emitted, (std::vector<bool>{false, true}));
}

// One tap can arrive both as a mouse press and as a touch. Acting on both would flip the toggle
// twice and leave it where it was.
TEST_F(ToggleTest, ALeftPressOrATapTogglesOnce) {
    CandyToggle& t = toggle();
    engine::Vec2 at = center_of(t);
    press(at);     // the mouse press of a tap ...
    press(at, 1);  // ... and the same tap as a touch
    release(at, 1);
    release(at);
    frame();
    EXPECT_TRUE(t.is_on());
    EXPECT_EQ(emitted, (std::vector<bool>{true}));
    press(at, 0, 3);  // right button
    release(at, 0, 3);
    frame();
    EXPECT_EQ(emitted.size(), 1u);
    // The window reports finger taps as touches only: a lone touch toggles.
    press(at, 1);
    release(at, 1);
    frame();
    EXPECT_EQ(emitted, (std::vector<bool>{true, false}));
    // The toggle covers 100 to 156 across and 100 to 132 down, so this press misses it.
    press({400, 400});  // outside
    frame();
    EXPECT_EQ(emitted.size(), 2u);
}

TEST_F(ToggleTest, TrackColourAndThumbSlide) {
    CandyToggle& t = toggle();
    EXPECT_EQ(t.track()->get_theme_stylebox("panel").flat()->bg_color, UITheme::TRACK_OFF);
    EXPECT_EQ(t.thumb()->rect(), (engine::Rect2{{3, 3}, {26, 26}}));
    t.toggle();
    EXPECT_EQ(t.track()->get_theme_stylebox("panel").flat()->bg_color, UITheme::CORAL);  // at once
    frame(5);                                                                            // 5 / 60 s of the 0.16 s slide
    // Five frames are 0.0833 s, or 0.52 of the slide. The cubic ease-out turns that into 1 - 0.48³
    // = 0.89, which puts the thumb near 24.4 on its way from 3 to 27.
    float expected = 3 + 24 * engine::ease(engine::Ease::OutCubic, float((5.0 / 60) / CandyToggle::ANIM));
    EXPECT_NEAR(t.thumb()->position().x, expected, 1.0);
    // Eleven frames in all are 0.183 s, past the end of the slide, so the thumb must rest exactly
    // at 27.
    frame(6);
    EXPECT_FLOAT_EQ(t.thumb()->position().x, 27);
}

// A toggle that was never added has no thumb, so set_on and toggle must change the state without
// touching any parts.
TEST(CandyToggleOutsideTree, StateOnlyThenPartsMadeWithIt) {
    CandyToggle t;
    t.set_on(true);
    t.toggle();
    EXPECT_FALSE(t.is_on());
    EXPECT_EQ(t.thumb(), nullptr);
}

class PickerTest : public KitTest {
protected:
    SegmentedPicker& picker(const std::vector<std::string>& options) {
        auto made = std::make_unique<SegmentedPicker>();
        made->setup(options);
        auto& p = add(std::move(made), {40, 200}, {300, 0});
        p.selected.connect([this](int i) { emitted.push_back(i); });
        return p;
    }
    static bool looks_active(const engine::Button& b) {
        // The active segment is recognised by its coral body, so this compares the look and not
        // the stored index.
        return b.get_theme_stylebox("normal").flat()->bg_color == UITheme::CORAL;
    }
    std::vector<int> emitted;
};

TEST_F(PickerTest, SelectIndexRules) {
    SegmentedPicker& p = picker({"Classic", "Wood"});
    EXPECT_EQ(p.selected_index(), 0);
    EXPECT_TRUE(looks_active(*p.segment(0)));
    // The second argument decides whether the selection is announced. With false, the index and
    // the look change but nothing is emitted.
    p.select_index(1, false);
    EXPECT_EQ(p.selected_index(), 1);
    EXPECT_TRUE(emitted.empty());
    EXPECT_TRUE(looks_active(*p.segment(1)));
    EXPECT_FALSE(looks_active(*p.segment(0)));
    p.select_index(0, true);
    EXPECT_EQ(emitted, (std::vector<int>{0}));
    // An index outside the options is ignored completely, on either side: no change, no clamping
    // to the nearest segment and no emission.
    p.select_index(5, true);
    p.select_index(-1, true);
    EXPECT_EQ(p.selected_index(), 0);
    EXPECT_EQ(emitted.size(), 1u);
}

// The second click on the same segment emits again, so a listener has to cope with an index it
// already has.
TEST_F(PickerTest, PressingASegmentSelectsAndEmitsEvenWhenSelected) {
    SegmentedPicker& p = picker({"Classic", "Wood", "Retro"});
    EXPECT_NEAR(p.segment(0)->size().x, p.segment(2)->size().x, 1);  // equal shares
    click(center_of(*p.segment(2)));
    click(center_of(*p.segment(2)));
    EXPECT_EQ(p.selected_index(), 2);
    EXPECT_EQ(emitted, (std::vector<int>{2, 2}));
}

TEST_F(PickerTest, SetupKeepsTheIndexAndFewerOptionsShowNoneActive) {
    SegmentedPicker& p = picker({"A", "B", "C"});
    p.select_index(2);
    p.setup({"X", "Y"});
    frame();
    // After a setup with fewer options the index may point past the last segment: here it is 2
    // while only 0 and 1 exist. Code that passes it to segment() has to compare it with
    // segment_count() first.
    EXPECT_EQ(p.selected_index(), 2);
    ASSERT_EQ(p.segment_count(), 2);
    EXPECT_FALSE(looks_active(*p.segment(0)));
    EXPECT_FALSE(looks_active(*p.segment(1)));
    EXPECT_EQ(p.segment(0)->shown_text(), "X");
}

}  // namespace
