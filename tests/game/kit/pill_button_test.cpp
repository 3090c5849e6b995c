// Pill buttons and the carved wood text button.
#include <gtest/gtest.h>

#include "engine/base/translation_server.h"
#include "engine/ui/nine_patch_rect.h"
#include "tests/support/kit_fixture.h"
#include "scripts/locale/locale.h"
#include "scripts/kit/pill_button.h"

namespace {

using kit_test::KitTest;

// The chosen language is state shared by all tests in the process, and several tests here change
// it. SetUp puts it at English because literals such as "Play!" depend on it, and TearDown puts
// English back before the base tears down, so a test that ends in another language does not affect
// the next one.
class PillTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        Locale::install();
        Locale::apply("en");
    }
    void TearDown() override {
        Locale::apply("en");
        KitTest::TearDown();
    }
    // A pill laid out at w x h in the screen.
    engine::Button& pill(std::unique_ptr<engine::Button> button, float w, float h) {
        // The caller gives up ownership of the button and works through the returned reference,
        // which dies with the button once it is freed.
        return add(std::move(button), {20, 100}, {w, h});
    }
    // The result is dereferenced unchecked, so this is only for buttons that have a child named
    // "Label".
    static engine::Label& label_of(engine::Button& b) { return *b.get_node<engine::Label>("Label"); }
    // Where the label's text starts, in the button's space.
    static float text_left(engine::Label& label) {
        // Measures the translated text at the font size now in force, so a shrunken caption gives
        // its real start. It takes the text to be centred in its box: a box at x 80 that is 200
        // wide with 150 of text gives 80 + 25 = 105. Text wider than the box gives a start left of
        // it.
        float text_w = label.get_theme_font()->measure(float(label.get_theme_font_size()), label.shown_text()).x;
        return label.rect().position.x + (label.size().x - text_w) / 2;
    }
};

// Child order is fixed as art, label, paw, and the other tests reach the paw by index 2. Without a
// paw there are two children, as in a secondary pill or when the third argument is false.
TEST_F(PillTest, PrimaryPillHasArtLabelAndPaw) {
    auto button = UITheme::primary_button("Go");
    ASSERT_EQ(button->child_count(), 3);
    EXPECT_TRUE(dynamic_cast<engine::NinePatchRect*>(button->get_child(0)));
    ASSERT_TRUE(button->get_node<engine::Label>("Label"));
    EXPECT_EQ(button->get_child(1)->name(), "Label");
    EXPECT_EQ(label_of(*button).text(), "Go");
    EXPECT_TRUE(dynamic_cast<engine::TextureRect*>(button->get_child(2)));
    EXPECT_EQ(button->get_combined_minimum_size().y, 80);
    EXPECT_EQ(button->focus_mode(), engine::Control::FocusMode::None);
    EXPECT_EQ(UITheme::primary_button("Go", 140)->get_combined_minimum_size().y, 140);
    EXPECT_EQ(UITheme::primary_button("Go", 80, false)->child_count(), 2);
    EXPECT_EQ(UITheme::secondary_button("Back")->child_count(), 2);
}

TEST_F(PillTest, SizesFollowTheHeight) {
    struct Case {
        int height;
        int font, outline;
        // The second row is not the first one scaled by 7/8 under a single rounding rule: that
        // scale gives 31.5, 5.25, 23.6, 8.75 and 51.6, while 32, 5, 23, 9 and 51 are expected.
        // Changing how any one value is rounded can break just one column.
        float paw_x, paw_y, paw;
    } cases[] = {{80, 36, 6, 27, 10, 59}, {70, 32, 5, 23, 9, 51}};
    for (const Case& c : cases) {
        auto button = UITheme::primary_button("Go", c.height);
        engine::Label& label = label_of(*button);
        EXPECT_EQ(label.get_theme_font_size(), c.font) << c.height;
        EXPECT_EQ(label.get_theme_constant("outline_size"), c.outline) << c.height;
        auto* paw = dynamic_cast<engine::Control*>(button->get_child(2));
        // The button has not been added to a tree, so the paw must already have its place when the
        // factory returns.
        EXPECT_EQ(paw->rect(), (engine::Rect2{{c.paw_x, c.paw_y}, {c.paw, c.paw}})) << c.height;
    }
    auto price = UITheme::price_button("$4.99");
    EXPECT_EQ(label_of(*price).get_theme_font_size(), 25);
    EXPECT_EQ(label_of(*price).get_theme_constant("outline_size"), 4);
    EXPECT_EQ(label_of(*price).text(), "$4.99");
    EXPECT_EQ(label_of(*price).get_theme_color("font_outline_color"), UITheme::RED_OUTLINE);
}

// The label's rect is in the button's own space, so the expected centre is half the width: 140 for
// the 280 pill and 214 for the 428 one. The paw on the left must not push a caption aside that has
// room, nor make it smaller than the height allows.
TEST_F(PillTest, ShortTextStaysCentredAtFullSize) {
    struct Case {
        const char* key;
        float w, h;
        int font;
    } cases[] = {{"AUTH_START_SUBMIT", 280, 70, 32}, {"INTRO_START", 428, 80, 36}};
    for (const Case& c : cases) {
        auto& button = pill(UITheme::primary_button(c.key, int(c.h)), c.w, c.h);
        engine::Label& label = label_of(button);
        EXPECT_EQ(label.get_theme_font_size(), c.font) << c.key;
        EXPECT_NEAR(label.rect().center().x, c.w / 2, 1) << c.key;
    }
}

TEST_F(PillTest, LongTextMovesRightOfThePaw) {
    auto& button = pill(UITheme::primary_button("Continue the journey"), 412, 80);
    engine::Label& label = label_of(button);
    // At height 80 the paw starts at 27 and is 59 wide, so the label's box may not begin before
    // 86. That leaves at most 326 of the 412 units, and the font has to drop below its full 36.
    EXPECT_GE(label.rect().position.x, 27 + 59);
    EXPECT_LT(label.get_theme_font_size(), 36);
}

TEST_F(PillTest, SignInTextClearsThePawInEveryLanguage) {
    for (std::string_view code : Locale::LOCALES) {
        Locale::apply(std::string(code));
        // Each button is made after the language is applied, so it is fitted to that language's
        // text from the start.
        auto& button = pill(UITheme::primary_button("AUTH_START_SUBMIT", 70), 280, 70);
        engine::Label& label = label_of(button);
        // A key shown as it stands would mean a missing translation, and the position check below
        // would then measure the wrong text.
        EXPECT_NE(label.shown_text(), "AUTH_START_SUBMIT") << code;
        // The text itself is checked, not its box, since a centred box may reach under the paw
        // while the text does not. 23 + 51 = 74 is the paw's right edge at height 70, with half a
        // unit of tolerance.
        EXPECT_GE(text_left(label), 23 + 51 - 0.5f) << code << " " << label.shown_text();
        button.queue_free();
        // queue_free only marks the button; the frame removes it before the next one takes the
        // same place.
        frame();
    }
}

TEST_F(PillTest, LabelFollowsALanguageChange) {
    auto& button = pill(UITheme::primary_button("INTRO_START"), 428, 80);
    EXPECT_EQ(label_of(button).shown_text(), "Play!");
    Locale::apply("de");
    frame();
    EXPECT_EQ(label_of(button).shown_text(), "Los!");
}

TEST_F(PillTest, TooLongTextStaysAtTheMinimumCentredOnItsBox) {
    auto& button = pill(UITheme::secondary_button("An extraordinarily long button caption"), 200, 80);
    engine::Label& label = label_of(button);
    frame();
    EXPECT_EQ(label.get_theme_font_size(), 24);
    float text_w = label.get_theme_font()->measure(24, label.shown_text()).x;
    // Confirms the case is a real overflow: even at the minimum of 24 the text is wider than 168
    // units, so the font stopped at its limit and not because the text fitted.
    EXPECT_GT(text_w, 200 - 32);
    EXPECT_NEAR(label.rect().center().x, 100, 1);
}

TEST_F(PillTest, SetPillTextRefitsAtTheNextResize) {
    auto& button = pill(UITheme::secondary_button("Hi"), 300, 80);
    UITheme::set_pill_text(button, "A much longer caption here");
    EXPECT_EQ(label_of(button).text(), "A much longer caption here");
    // Setting the text leaves the font size alone, so the longer caption still has the 36 that was
    // fitted for "Hi".
    EXPECT_EQ(label_of(button).get_theme_font_size(), 36);
    // Only the width changes, so the smaller font can come only from refitting the text and not
    // from a new height.
    button.set_size({260, 80});
    frame();
    EXPECT_LT(label_of(button).get_theme_font_size(), 36);
    engine::Button plain("x");
    UITheme::set_pill_text(plain, "y");  // no "Label": nothing happens
    EXPECT_EQ(plain.text(), "x");
}

// The underline is as wide as the text, 4 px below its lower edge, 2 px of brown at 0.35
// and a faint 1 px lip under it.
TEST_F(PillTest, WoodButtonDrawsItsUnderlineBelowTheText) {
    const int height = 60;
    add(UITheme::wood_text_button("INTRO_START", height), {100, 300}, {300, height});
    const engine::Vec2 text = UITheme::bold_font()->measure(float(int(height * 0.46f)), "Play!");
    // The text is centred in the height, so its lower edge is at 300 + (60 + text.y) / 2, and the
    // rule starts 4 below that. A text 30 high would put it at 300 + 45 + 4 = 349.
    const float top = 300 + (height + text.y) / 2 + 4;
    engine::Image shot = shoot("wood_rule", {500, 400});
    // The picture has two pixels to a unit, so at(10, 10) reads pixel (20, 20).
    auto at = [&](float x, float y) { return shot.pixel(int(x * 2), int(y * 2)); };
    const engine::Rgba8 background = at(10, 10);
    EXPECT_LT(at(250, top + 1).r, background.r - 10);          // the brown rule
    // Rule and lip together end 3 units below top, so top + 6 is clear of both.
    EXPECT_EQ(at(250, top + 6), background);                   // nothing below it
    EXPECT_EQ(at(250 + text.x / 2 + 4, top + 1), background);  // no wider than the text
}

TEST_F(PillTest, WoodButtonIsCarvedOnceAndSinksWhileHeld) {
    auto& button = add(UITheme::wood_text_button("INTRO_START", 60), {100, 300}, {300, 60});
    EXPECT_TRUE(button.is_flat());
    EXPECT_EQ(button.get_combined_minimum_size().y, 60);
    auto* carving = button.get_node<engine::Control>("Carving");
    ASSERT_TRUE(carving);
    // Bottom to top: the lip, the text, then the underline with its own lip over them.
    ASSERT_EQ(carving->child_count(), 3);
    auto* lip = dynamic_cast<engine::Label*>(carving->get_child(0));
    auto* text = dynamic_cast<engine::Label*>(carving->get_child(1));
    ASSERT_TRUE(lip && text);
    EXPECT_EQ(lip->get_theme_color("font_color"), UITheme::WOOD_LIP);
    EXPECT_EQ(carving->get_child(2)->name(), "Rule");
    EXPECT_EQ(text->shown_text(), "Play!");
    // The size is cut, not rounded: 60 * 0.46 is 27.6 and gives 27.
    EXPECT_EQ(text->get_theme_font_size(), int(60 * 0.46f));
    EXPECT_EQ(text->get_theme_color("font_color"), UITheme::BROWN);
    float top = carving->rect().position.y;

    // Pressing without releasing keeps the button held across a frame. The whole carving then
    // moves down by 1 and the lip is hidden; the release must undo both, or the carving would
    // creep down with each press.
    press(center_of(button));
    frame();
    EXPECT_FLOAT_EQ(carving->rect().position.y, top + 1);
    EXPECT_FALSE(lip->is_visible());
    release(center_of(button));
    frame();
    EXPECT_FLOAT_EQ(carving->rect().position.y, top);
    EXPECT_TRUE(lip->is_visible());

    Locale::apply("fr");
    frame();
    EXPECT_EQ(text->shown_text(), "Play!");  // translated once, when made
}

}  // namespace
