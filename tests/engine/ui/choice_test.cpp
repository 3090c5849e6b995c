// Choosing: the option button's menu (open, hover, pick, close outside, disabled items),
// the number field's clamping and stepping, and rich text link clicks.

#include <gtest/gtest.h>

#include "engine/ui/option_button.h"
#include "engine/ui/rich_text_label.h"
#include "engine/ui/spin_box.h"
#include "tests/support/ui_fixture.h"

namespace engine::test {
namespace {

// The option button spans (100, 100) to (300, 140) and holds three items, indexed 0 to 2. Every
// item_selected index is appended to chosen, so a test sees both which item was picked and how
// often the signal came.
class OptionButtonTest : public UiTest {
protected:
    void SetUp() override {
        option = &add(std::make_unique<OptionButton>());
        // Keeps the item names as written, since the tests compare them literally.
        option->set_auto_translate(false);
        for (const char* name : {"USD", "EUR", "RUB"}) option->add_item(name);
        option->set_position({100, 100});
        option->set_size({200, 40});
        option->item_selected.connect([this](int i) { chosen.push_back(i); });
        frame();
    }
    // Clicks the button, lets a frame pass and returns its menu. The pointer is null when no menu
    // is open, so callers assert it before use.
    PopupMenu* open() {
        click(option->global_rect().center());
        frame();
        return option->popup();
    }
    // item_rect is in the menu's own coordinates while the pointer helpers take global ones, hence
    // the conversion.
    Vec2 item_center(PopupMenu& menu, int i) { return menu.to_global(menu.item_rect(i).center()); }

    OptionButton* option = nullptr;
    std::vector<int> chosen;
};

TEST_F(OptionButtonTest, ShowsTheFirstItemAndOpensAMenuUnderItself) {
    EXPECT_EQ(option->selected(), 0);
    EXPECT_EQ(option->text(), "USD");
    PopupMenu* menu = open();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->item_count(), 3);
    Rect2 panel = menu->panel_rect();
    // The button's top at 100 plus its height of 40.
    EXPECT_FLOAT_EQ(panel.position.y, 140);
    EXPECT_GE(panel.size.x, 200);
}

TEST_F(OptionButtonTest, PickingAnItemSelectsItEmitsAndCloses) {
    PopupMenu* menu = open();
    ASSERT_TRUE(menu);
    Vec2 second = item_center(*menu, 2);
    hover(second);
    EXPECT_EQ(menu->hovered_index(), 2);
    click(second);
    // A single entry also shows that one pick emits once.
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    EXPECT_EQ(option->text(), "RUB");
    frame();
    EXPECT_EQ(option->popup(), nullptr);
}

TEST_F(OptionButtonTest, APressOutsideClosesWithoutChoosingAndReachesNothingBelow) {
    auto& below = add(std::make_unique<Button>("below"));
    below.set_position({0, 800});
    below.set_size({100, 100});
    int below_presses = 0;
    below.pressed.connect([&] { ++below_presses; });
    PopupMenu* menu = open();
    ASSERT_TRUE(menu);
    // This point is inside the lower button, which covers (0, 800) to (100, 900), so a count of 0
    // means that the open menu took the click.
    click({50, 850});
    frame();
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(below_presses, 0);
    EXPECT_EQ(option->popup(), nullptr);
}

TEST_F(OptionButtonTest, DisabledItemsCannotBeChosen) {
    option->set_item_disabled(1, true);
    PopupMenu* menu = open();
    ASSERT_TRUE(menu);
    click(item_center(*menu, 1));
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(option->selected(), 0);
}

TEST_F(OptionButtonTest, TheMenuOpensAboveWhenThereIsNoRoomBelow) {
    // The button now reaches from 930 to 970. A menu placed above it must end at the button's top
    // edge, with half a unit of tolerance.
    option->set_position({100, 930});
    frame();
    PopupMenu* menu = open();
    ASSERT_TRUE(menu);
    EXPECT_LE(menu->panel_rect().end().y, 930.5f);
}

using SpinBoxTest = UiTest;

TEST_F(SpinBoxTest, ValuesAreClampedAndSnappedToTheStep) {
    auto& spin = add(std::make_unique<SpinBox>());
    spin.set_range(1, 99, 1);
    struct Case {
        double in, out;
    };
    // 0 and 150 are pulled to the ends of the range, while 7.4 and 7.6 go to the nearest step, 7
    // and 8.
    for (Case c : {Case{5, 5}, Case{0, 1}, Case{150, 99}, Case{7.4, 7}, Case{7.6, 8}}) {
        spin.set_value(c.in);
        EXPECT_EQ(spin.value(), c.out) << c.in;
        // The text is read without a frame in between, so set_value must update the field at once.
        EXPECT_EQ(spin.line_edit().text(), std::to_string(int(c.out)));
    }
    spin.set_range(0, 1, 0.25);
    // 0.6 is 2.4 steps of 0.25 and rounds to 2 steps, which is 0.5.
    spin.set_value(0.6);
    EXPECT_DOUBLE_EQ(spin.value(), 0.5);
    EXPECT_EQ(spin.line_edit().text(), "0.5");
}

TEST_F(SpinBoxTest, ButtonsStepAndTypedNumbersAreTakenOnEnter) {
    auto& spin = add(std::make_unique<SpinBox>());
    spin.set_range(1, 10, 1);
    spin.set_value(9);
    spin.set_size({200, 40});
    frame();
    std::vector<double> seen;
    spin.value_changed.connect([&](double v) { seen.push_back(v); });
    Vec2 up = spin.increment_button().global_rect().center();
    click(up);
    click(up);  // already at the top: no change
    Vec2 down = spin.decrement_button().global_rect().center();
    click(down);
    // The second click on the upper button adds no entry: 9 goes to 10, stays there, then returns
    // to 9.
    EXPECT_EQ(seen, (std::vector<double>{10, 9}));
    click(spin.line_edit().global_rect().center());
    // Selects the whole text, so that 42 replaces the shown 9 instead of joining it.
    key(Key::A, false, true);
    type("42");
    key(Key::Enter);
    EXPECT_EQ(spin.value(), 10) << "typed past the top: clamped";
    // No new click is needed: the field goes on taking keys after Enter.
    key(Key::A, false, true);
    type("abc");
    key(Key::Enter);
    EXPECT_EQ(spin.value(), 10);
    EXPECT_EQ(spin.line_edit().text(), "10") << "not a number: the value is shown again";
    key(Key::Down);
    key(Key::Down);
    EXPECT_EQ(spin.value(), 8) << "Down in the field steps down";
    key(Key::A, false, true);
    type("3");
    // The typed 3 is taken first and then stepped to 4; stepping from the old value 8 would give
    // 9.
    key(Key::Up);
    EXPECT_EQ(spin.value(), 4) << "a typed number counts before the step";
}

TEST_F(SpinBoxTest, OnlyAWholeDecimalNumberIsTaken) {
    auto& spin = add(std::make_unique<SpinBox>());
    spin.set_range(0, 100, 0.5);
    spin.set_value(50);
    spin.set_size({200, 40});
    frame();
    click(spin.line_edit().global_rect().center());
    struct Case {
        const char* typed;
        double value;  // after Enter: the number, or 50 kept
    };
    // "-3" is a number, so it is taken and clamped to 0. The refused texts, among them those with
    // a space, a plus sign or a trailing letter, leave 50.
    for (Case c : {Case{"2.5", 2.5}, Case{"-3", 0}, Case{"1e1", 10}, Case{".5", 0.5}, Case{" 7", 50}, Case{"7 ", 50},
                   Case{"+7", 50}, Case{"0x10", 50}, Case{"7a", 50}, Case{"", 50}}) {
        // No accepted row gives 50, so ending at 50 can only mean that the text was refused.
        spin.set_value(50);
        key(Key::A, false, true);
        // Needed for the empty row: typing nothing over a selection would leave the old text in
        // place.
        key(Key::Backspace);
        type(c.typed);
        key(Key::Enter);
        EXPECT_DOUBLE_EQ(spin.value(), c.value) << '"' << c.typed << '"';
    }
}

using RichTextTest = UiTest;

TEST_F(RichTextTest, LinksAreParsedOutOfTheText) {
    auto& rich = add(std::make_unique<RichTextLabel>());
    rich.set_auto_translate(false);
    // Only complete url pairs are taken out. The b tags and the unclosed url at the end stay in
    // the text as plain characters and add no link.
    rich.set_text("I accept the [url=terms]terms[/url] and [url=privacy]privacy policy[/url]. [b]x[/b] [url=open");
    EXPECT_EQ(rich.parsed_text(), "I accept the terms and privacy policy. [b]x[/b] [url=open");
    EXPECT_EQ(rich.link_count(), 2);
}

TEST_F(RichTextTest, ClickingALinkEmitsItsTarget) {
    auto& rich = add(std::make_unique<RichTextLabel>());
    rich.set_auto_translate(false);
    rich.set_text("Read the [url=terms]terms[/url] and the [url=privacy]privacy policy[/url] now.");
    rich.set_position({10, 10});
    rich.set_size({160, 100});  // narrow: the text wraps
    frame(2);
    std::vector<std::string> clicked;
    rich.meta_clicked.connect([&](const std::string& t) { clicked.push_back(t); });
    for (int link = 0; link < 2; ++link) {
        std::vector<Rect2> rects = rich.link_rects(link);
        ASSERT_FALSE(rects.empty());
        // The last box is clicked, so a link that wraps has to answer on its final line too.
        click(rich.to_global(rects.back().center()));
    }
    click({12, 12});  // on plain text
    // Pressing on one link and releasing on the other must emit neither, so the two entries
    // expected below come from the loop alone.
    press(rich.to_global(rich.link_rects(0)[0].center()));
    release(rich.to_global(rich.link_rects(1).back().center()));  // released on another link
    EXPECT_EQ(clicked, (std::vector<std::string>{"terms", "privacy"}));
}

TEST_F(RichTextTest, LinkBoxesCoverTheLinkTextAndWrapAcrossLines) {
    auto& rich = add(std::make_unique<RichTextLabel>());
    rich.set_auto_translate(false);
    rich.set_text("aaaa [url=x]bbbb cccc dddd eeee[/url]");
    rich.set_size({90, 200});
    frame(2);
    std::vector<Rect2> rects = rich.link_rects(0);
    // Asserted rather than expected, because rects[1] is read below.
    ASSERT_GE(rects.size(), 2u) << "a link that wraps has a box on each line";
    EXPECT_GT(rects[0].position.x, 1) << "the first box starts after the plain words";
    EXPECT_GT(rects[1].position.y, rects[0].position.y);
    EXPECT_EQ(rich.meta_at(rects[1].center()), "x");
    // At x 1 on the first line lie the plain words, for which meta_at gives an empty string. It
    // takes the label's own coordinates, the same as the boxes.
    EXPECT_EQ(rich.meta_at({1, rects[0].center().y}), "");
}

}  // namespace
}  // namespace engine::test
