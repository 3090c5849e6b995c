// Buttons under the pointer: a press counts only when released over the button, disabled
// buttons refuse, hover and held states pick the look, toggle and check boxes flip, and
// a button's minimum size follows its text and style box.

#include <gtest/gtest.h>

#include "engine/ui/check_box.h"
#include "engine/ui/texture_button.h"
#include "tests/support/ui_fixture.h"

namespace engine::test {
namespace {

// The fixture's button covers x 100 to 220 and y 100 to 140, so the point (150, 120) used
// throughout lies inside it. make_button adds it to the tree and counts its pressed signal in
// presses, which the tests compare with the number of presses they expect.
class ButtonTest : public UiTest {
protected:
    Button& make_button() {
        auto& b = add(std::make_unique<Button>("OK"));
        b.set_position({100, 100});
        b.set_size({120, 40});
        // The handler counts into the fixture, so the total runs on through a test; a loop over
        // cases has to reset it.
        b.pressed.connect([this] { ++presses; });
        frame();
        return b;
    }
    int presses = 0;
};

TEST_F(ButtonTest, PressCountsWhenReleasedInsideOnly) {
    Button& b = make_button();
    struct Case {
        Vec2 down, up;
        int expected;
    };
    const Case cases[] = {
        {{150, 120}, {160, 125}, 1},  // inside, inside
        {{150, 120}, {300, 300}, 0},  // dragged off before release
        {{20, 20}, {150, 120}, 0},    // began elsewhere
    };
    for (const Case& c : cases) {
        // One button serves all the rows, so the count starts again for each.
        presses = 0;
        press(c.down);
        drag(c.up);
        release(c.up);
        EXPECT_EQ(presses, c.expected) << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
    }
    EXPECT_FALSE(b.is_held_inside());
}

TEST_F(ButtonTest, DisabledButtonRefusesAndDisablingDropsAHeldPress) {
    Button& b = make_button();
    b.set_disabled(true);
    click({150, 120});
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(b.draw_mode(), BaseButton::DrawMode::Disabled);
    b.set_disabled(false);
    press({150, 120});
    // The button is enabled again before the release arrives, so a count of 0 can only mean that
    // disabling forgot the press, not that the release was refused.
    b.set_disabled(true);
    b.set_disabled(false);
    release({150, 120});
    EXPECT_EQ(presses, 0) << "the press was dropped while disabled";
    // A dropped press must not block the next full click.
    click({150, 120});
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonTest, DrawModeFollowsHoverAndHold) {
    Button& b = make_button();
    EXPECT_EQ(b.draw_mode(), BaseButton::DrawMode::Normal);
    hover({150, 120});
    EXPECT_EQ(b.draw_mode(), BaseButton::DrawMode::Hover);
    press({150, 120});
    EXPECT_EQ(b.draw_mode(), BaseButton::DrawMode::HoverPressed);
    drag({400, 400});
    EXPECT_EQ(b.draw_mode(), BaseButton::DrawMode::Normal) << "held but off the button";
    // Coming back while still held makes it held inside again; leaving did not cancel the press.
    drag({150, 120});
    EXPECT_TRUE(b.is_held_inside());
    release({150, 120});
    hover({10, 10});
    EXPECT_EQ(b.draw_mode(), BaseButton::DrawMode::Normal);
    // The look of each mode is the theme's box of that name.
    StyleBoxFlat red{.bg_color = {1, 0, 0, 1}};
    // Only the "hover" box is replaced, so finding red proves that the box was chosen by the draw
    // mode.
    b.add_theme_stylebox_override("hover", red);
    hover({150, 120});
    ASSERT_TRUE(b.current_stylebox().flat());
    EXPECT_EQ(b.current_stylebox().flat()->bg_color, red.bg_color);
}

TEST_F(ButtonTest, APressCutShortByLeavingTheTreeDoesNotStickTheButton) {
    Button& b = make_button();
    press({150, 120});
    // remove_child hands the ownership to taken, which keeps the button alive and the reference b
    // valid until it is added back.
    std::unique_ptr<Node> taken = tree.root().remove_child(b);
    release({150, 120});  // goes nowhere: the button left
    tree.root().add_child(std::move(taken));
    frame();
    click({150, 120});
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonTest, TouchPressesWorkLikeTheMouse) {
    make_button();
    press({150, 120}, 1);
    release({150, 120}, 1);
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonTest, ToggleModeAndCheckBoxFlipAndReportTheState) {
    auto& check = add(std::make_unique<CheckBox>("Agree"));
    check.set_position({0, 0});
    frame();
    std::vector<bool> states;
    check.toggled.connect([&](bool on) { states.push_back(on); });
    // No size was set, so the click point comes from the size the frame gave the box.
    Vec2 inside = check.size() * 0.5f;
    click(inside);
    click(inside);
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    check.set_pressed(true, false);
    EXPECT_TRUE(check.is_pressed());
    EXPECT_EQ(states.size(), 2u) << "set_pressed without emitting";
    // The pointer still rests on the box after the clicks, so being checked shows as HoverPressed.
    EXPECT_EQ(check.draw_mode(), BaseButton::DrawMode::HoverPressed);
}

TEST_F(ButtonTest, MinimumSizeIsTheTextPlusTheBoxMargins) {
    auto& b = add(std::make_unique<Button>("Play"));
    // The margins add up to 10 + 20 = 30 across and 5 + 7 = 12 down, the amounts expected on top
    // of the text.
    b.add_theme_stylebox_override("normal", StyleBox::empty({10, 5, 20, 7}));
    b.add_theme_font_size_override("font_size", 24);
    std::optional<Font> font = b.get_theme_font();
    ASSERT_TRUE(font);
    // Measured at 24, the overridden size; another size would give another text width.
    Vec2 text = font->measure(24, "Play");
    Vec2 min = b.get_minimum_size();
    EXPECT_FLOAT_EQ(min.x, text.x + 30);
    EXPECT_FLOAT_EQ(min.y, text.y + 12);
    frame();
    EXPECT_EQ(b.size(), min) << "laid out at least at its minimum";
}

TEST_F(ButtonTest, EnterOnAFocusedButtonPressesIt) {
    Button& b = make_button();
    b.grab_focus();
    key(Key::Enter);
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonTest, TextureButtonPressesLikeAnyButton) {
    auto& b = add(std::make_unique<TextureButton>());
    b.set_size({50, 50});
    // With a minimum of zero, only set_size gives the button an area to click.
    EXPECT_EQ(b.get_minimum_size(), (Vec2{})) << "no texture, no size";
    int count = 0;
    b.pressed.connect([&] { ++count; });
    frame();
    click({25, 25});
    b.set_disabled(true);
    click({25, 25});
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace engine::test
