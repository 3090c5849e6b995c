// The busy state of buttons and the loading spinner.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/support/kit_fixture.h"

namespace {

using kit_test::KitTest;

// Puts buttons through UITheme::begin_busy and end_busy and checks the look, the input and the
// layout in between, then checks the separate paw spinner. Beginning disables the button, tints it
// and its visible children through self_modulate, and adds a child named BusySpinner; ending
// undoes this at once. The fixture finds the spinner by that name, and WHITE stands for an
// untinted control.
const engine::Color WHITE{1, 1, 1, 1};

class BusyTest : public KitTest {
protected:
    engine::Button& laid_out_pill() { return add(UITheme::primary_button("Go"), {40, 200}, {400, 80}); }
    static engine::Control* spinner_of(engine::Button& b) { return b.get_node<engine::Control>("BusySpinner"); }
    // Counts matching children, since a lookup by name returns one node and would hide a
    // duplicate.
    static int spinners(engine::Button& b) {
        int n = 0;
        for (const auto& child : b.children()) n += child->name() == "BusySpinner";
        return n;
    }
};

TEST_F(BusyTest, BeginDimsDisablesAndAddsOneSpinner) {
    engine::Button& button = laid_out_pill();
    auto* label = button.get_node<engine::Label>("Label");
    ASSERT_TRUE(UITheme::begin_busy(&button));
    frame();
    EXPECT_TRUE(button.is_disabled());
    EXPECT_TRUE(UITheme::is_busy(button));
    EXPECT_TRUE(label->is_visible());
    EXPECT_NE(label->self_modulate(), WHITE);
    EXPECT_NE(button.self_modulate(), WHITE);
    ASSERT_EQ(spinners(button), 1);
    engine::Control* spinner = spinner_of(button);
    // The spinner keeps full brightness while the button and its label are tinted.
    EXPECT_EQ(spinner->self_modulate(), WHITE);
    // For this 400 by 80 pill the spinner may be at most 48 wide, must start at x = 200 or further
    // right, and is centred near y = 40.
    EXPECT_LE(spinner->size().x, 0.6f * button.size().y);
    EXPECT_GE(spinner->rect().position.x, button.size().x / 2);
    EXPECT_NEAR(spinner->rect().center().y, button.size().y / 2, 1);

    // A second begin reports false and changes nothing, so the spinner is not doubled; a null
    // button also gives false.
    EXPECT_FALSE(UITheme::begin_busy(&button));
    EXPECT_EQ(spinners(button), 1);
    EXPECT_FALSE(UITheme::begin_busy(nullptr));
}

TEST_F(BusyTest, ABusyButtonRefusesPresses) {
    engine::Button& button = laid_out_pill();
    int presses = 0;
    button.pressed.connect([&] { ++presses; });
    click(center_of(button));
    EXPECT_EQ(presses, 1);
    ASSERT_TRUE(UITheme::begin_busy(&button));
    click(center_of(button));
    EXPECT_EQ(presses, 1);
    UITheme::end_busy(&button);
    click(center_of(button));
    EXPECT_EQ(presses, 2);
}

TEST_F(BusyTest, EndRestoresAndBeginWorksAgain) {
    engine::Button& button = laid_out_pill();
    auto* label = button.get_node<engine::Label>("Label");
    ASSERT_TRUE(UITheme::begin_busy(&button));
    frame(3);
    UITheme::end_busy(&button);
    EXPECT_FALSE(button.is_disabled());
    EXPECT_EQ(spinners(button), 0);  // gone at once, not at the frame's end
    EXPECT_EQ(label->self_modulate(), WHITE);
    EXPECT_EQ(button.self_modulate(), WHITE);
    EXPECT_TRUE(UITheme::begin_busy(&button));
    EXPECT_EQ(spinners(button), 1);
}

TEST_F(BusyTest, EndOnAnIdleOrFreedButtonDoesNothing) {
    engine::Button& button = laid_out_pill();
    UITheme::end_busy(&button);
    EXPECT_FALSE(button.is_disabled());
    EXPECT_EQ(button.self_modulate(), WHITE);
    engine::Ref<engine::Button> ref{&button};
    UITheme::begin_busy(&button);
    button.queue_free();
    frame();
    // The reference empties itself when the button is freed, so get() returns null and end_busy
    // has to accept that.
    ASSERT_FALSE(ref);
    UITheme::end_busy(ref.get());  // the network reply arrives after the screen is gone
}

TEST_F(BusyTest, HiddenChildrenAreLeftAloneAndDisabledButtonsComeBackEnabled) {
    engine::Button& button = laid_out_pill();
    // Relies on the pill's third child being a Control; reordering the pill's children would break
    // this test.
    auto* paw = dynamic_cast<engine::Control*>(button.get_child(2));
    paw->hide();
    button.set_disabled(true);
    UITheme::begin_busy(&button);
    EXPECT_EQ(paw->self_modulate(), WHITE);
    UITheme::end_busy(&button);
    // The earlier disabled state is not remembered: a caller that wants the button to stay
    // disabled must set it again after end_busy.
    EXPECT_FALSE(button.is_disabled());
}

TEST_F(BusyTest, SpinnerFollowsResizesAndCentresOnNarrowButtons) {
    engine::Button& button = laid_out_pill();
    UITheme::begin_busy(&button);
    button.set_size({60, 100});
    frame();
    engine::Control* spinner = spinner_of(button);
    // The side is 0.55 of the button's height, here 55 of 100. Half of a button 60 wide cannot
    // hold that, so the spinner moves to the centre at x = 30.
    EXPECT_NEAR(spinner->size().x, 55, 1e-3);
    EXPECT_NEAR(spinner->rect().center().x, 30, 0.5);
    EXPECT_NEAR(spinner->rect().center().y, 50, 0.5);
    // Any button, not only pills; one without a size yet uses its minimum height.
    auto plain = std::make_unique<engine::Button>("Card");
    plain->set_custom_minimum_size({0, 50});
    EXPECT_TRUE(UITheme::begin_busy(plain.get()));
    // This button has no parent and no size, so 0.55 of its minimum height of 50 gives 27.5.
    EXPECT_NEAR(plain->get_node<engine::Control>("BusySpinner")->size().x, 27.5, 1e-3);
}

TEST_F(BusyTest, SpinnerTurns) {
    engine::Button& button = laid_out_pill();
    UITheme::begin_busy(&button);
    engine::Control* spinner = spinner_of(button);
    frame(36);  // 0.6 s: half a turn
    // The remainder drops whole turns, so only the angle within one turn counts.
    EXPECT_NEAR(std::fmod(spinner->rotation(), 2 * std::numbers::pi), std::numbers::pi, 0.2);
    EXPECT_NEAR(spinner->pivot_offset().x, spinner->size().x / 2, 1e-3);
}

TEST_F(KitTest, LoadingSpinnerTurnsInPlace) {
    auto& box = add(UITheme::paw_spinner(), {0, 300}, {540, 0});
    EXPECT_EQ(box.name(), "PawSpinner");
    EXPECT_EQ(box.get_combined_minimum_size().y, 64 + 40);
    auto* paw = box.get_node<engine::Control>("Paw");
    ASSERT_TRUE(paw);
    float angle = paw->rotation();
    frame(8);  // > 0.12 s
    EXPECT_GT(paw->size().x, 1);
    // A square paw with its pivot in the middle turns without shifting its centre.
    EXPECT_EQ(paw->size().x, paw->size().y);
    EXPECT_NEAR(paw->pivot_offset().x, paw->size().x / 2, 1);
    EXPECT_NEAR(paw->pivot_offset().y, paw->size().y / 2, 1);
    EXPECT_NE(paw->rotation(), angle);
}

}  // namespace
