// The start menu's board: where the art, the three ways in and the seller's line sit on
// views of several shapes, the seller per market, rebuilding on a resize and a new language
// with the popups kept, the plain fill without a background, and screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/base/log.h"
#include "engine/ui/texture_rect.h"
#include "scripts/kit/pill_button.h"
#include "scripts/kit/wood_text_button.h"
#include "tests/game/shell/menu_fixture.h"
#include "tests/support/pretend_notch.h"

namespace {

using menu_test::labels_under;
using menu_test::MenuTest;
using menu_test::texts_under;

// Opens StartMenu through the fixture and compares its global rectangles, label texts and
// screenshot pixels with numbers worked out beforehand. View size and language are set before the
// menu opens and the market is passed to open_menu, because the first layout is built from them.
// Tests that open several menus take each one out of the root and clear the fixture's `menu`
// before the next. Pictures are reached by their place under the Layout node, buttons through the
// menu's own fields. Rectangles may be off by 0.6 of a unit, which allows for rounding but not for
// a shift of a whole unit.
void expect_rect(const engine::Control& control, engine::Rect2 want, const char* what) {
    engine::Rect2 got = control.global_rect();
    EXPECT_NEAR(got.position.x, want.position.x, 0.6f) << what;
    EXPECT_NEAR(got.position.y, want.position.y, 0.6f) << what;
    EXPECT_NEAR(got.size.x, want.size.x, 0.6f) << what;
    EXPECT_NEAR(got.size.y, want.size.y, 0.6f) << what;
}

// A box of that width and height around a centre.
engine::Rect2 around(float cx, float cy, float w, float h) { return {{cx - w / 2, cy - h / 2}, {w, h}}; }

// The index follows the order of the pictures under Layout: 0 is the board, 1 the title, 2 the
// cats. The cast is dereferenced at once, so each of those children has to be a TextureRect. A
// node put in front of them shifts the indices.
const engine::TextureRect& art(const StartMenu& menu, int index) {
    return *dynamic_cast<const engine::TextureRect*>(menu.get_node("Layout")->get_child(index));
}

// Expected places for one view size. Title, cats and buttons are centred on the board's middle, so
// only widths and centre heights are listed; picture heights follow from the width and the aspect
// constants. `h` serves both the log in and new account buttons, `guest_h` the flatter guest
// button.
struct ViewCase {
    engine::Vec2 view;
    engine::Rect2 board;
    float title_w, title_cy, cats_w, cats_cy;
    int h, guest_h;
    float login_cy, create_cy, guest_cy, button_w;
};

TEST_F(MenuTest, LayoutFollowsTheView) {
    const ViewCase cases[] = {
        // The canvas itself: the board is as wide as the width allows.
        {{540, 960},
         {{21.6f, 104.76f}, {496.8f, 710.57f}},
         377.57f,
         250.43f,
         337.82f,
         410.31f,
         98,
         60,
         531.1f,
         655.45f,
         733.61f,
         387.5f},
        // A tall phone: the same board, lower down.
        {{540, 1170},
         {{21.6f, 192.96f}, {496.8f, 710.57f}},
         377.57f,
         338.63f,
         337.82f,
         498.51f,
         98,
         60,
         619.3f,
         743.65f,
         821.81f,
         387.5f},
        // A wide view: the height limits the board.
        {{720, 960},
         {{71.39f, 56.45f}, {577.23f, 825.6f}},
         438.69f,
         225.7f,
         392.51f,
         411.46f,
         113,
         70,
         551.81f,
         696.29f,
         787.1f,
         450.24f},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.view.x << "x" << c.view.y);
        // In force before the menu opens, so this checks the first layout; the rebuild after a
        // resize has its own test below.
        tree->set_visible_size(c.view);
        StartMenu& shown = open_menu();
        EXPECT_EQ(shown.size(), c.view);
        // 21.6 + 496.8 / 2 gives 270, the middle of a 540 wide view; the wide case gives 360.
        const float cx = c.board.center().x;
        expect_rect(art(shown, 0), c.board, "board");
        expect_rect(art(shown, 1), around(cx, c.title_cy, c.title_w, c.title_w * StartMenu::TITLE_AR), "title");
        expect_rect(art(shown, 2), around(cx, c.cats_cy, c.cats_w, c.cats_w * StartMenu::CATS_AR), "cats");
        expect_rect(*shown.login_button, around(cx, c.login_cy, c.button_w, float(c.h)), "log in");
        expect_rect(*shown.create_button, around(cx, c.create_cy, c.button_w, float(c.h)), "new account");
        expect_rect(*shown.guest_button, around(cx, c.guest_cy, c.button_w, float(c.guest_h)), "guest");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(art(shown, i).mouse_filter(), engine::Control::MouseFilter::Ignore);
        // The menu has to go before the next case, which opens its own at another size.
        root->remove_child(shown);
        menu = nullptr;
    }
}

TEST_F(MenuTest, TheWaysInShowTheirTexts) {
    StartMenu& shown = open_menu();
    EXPECT_EQ(texts_under(*shown.login_button), std::vector<std::string>{"Sign in"});
    EXPECT_EQ(texts_under(*shown.create_button), std::vector<std::string>{"New account"});
    // The carved text may be spread over several labels, so each one is compared, while a pill
    // must hold exactly one text.
    for (const std::string& text : texts_under(*shown.guest_button)) EXPECT_EQ(text, "Play as guest");
    auto* login = dynamic_cast<PillButton*>(shown.login_button);
    auto* create = dynamic_cast<PillButton*>(shown.create_button);
    // The fields have a plainer button type, so the casts also prove which kind was built, and
    // must succeed before the paw is asked for.
    ASSERT_TRUE(login && create);
    EXPECT_TRUE(login->has_paw());
    EXPECT_FALSE(create->has_paw());
    EXPECT_NE(dynamic_cast<WoodTextButton*>(shown.guest_button), nullptr);
}

struct SellerCase {
    Market::Kind market;
    const char* seller;  // nullptr: no line
};

// One tall phone with a 34 unit home bar serves all three markets. A market without a seller must
// have neither the field nor the node, so a label that is merely empty or hidden fails.
TEST_F(MenuTest, TheSellerLinePerMarket) {
    const SellerCase cases[] = {
        {Market::Kind::GLOBAL, "BRAMBLEWAY PTE. LTD."},
        {Market::Kind::RU, "Tallow Reach Co., Limited"},
        {Market::Kind::APPLE, nullptr},
    };
    PretendNotch phone({540, 1170}, 44, 34);  // with a home bar
    tree->set_visible_size({540, 1170});
    for (const SellerCase& c : cases) {
        SCOPED_TRACE(c.seller ? c.seller : "APPLE");
        StartMenu& shown = open_menu(c.market);
        ASSERT_NE(shown.guest_button, nullptr);  // the rest of the board is there on every market
        if (!c.seller) {
            EXPECT_EQ(shown.operator_label, nullptr);
            EXPECT_EQ(shown.get_node("Layout/Operator"), nullptr);
        } else {
            ASSERT_NE(shown.operator_label, nullptr);
            const engine::Label& line = *shown.operator_label;
            EXPECT_EQ(line.shown_text(), c.seller);
            // Counted up from the bottom of the view: 34 for the home bar, a gap of 10 and the
            // line's own 20 put its top at 1170 - 64 = 1106. Leaving out the home bar would put it
            // at 1140.
            expect_rect(line, {{0, 1170 - 10 - 34 - 20}, {540, 20}}, "seller line");
            EXPECT_GT(line.global_rect().position.y, shown.guest_button->global_rect().end().y);
            EXPECT_EQ(line.get_theme_font_size("font_size"), StartMenu::OPERATOR_FONT);
            EXPECT_EQ(line.get_theme_color("font_color"), UITheme::CREAM);
            EXPECT_EQ(line.get_theme_color("font_outline_color"), UITheme::BROWN);
            EXPECT_EQ(line.get_theme_constant("outline_size"), 4);
            EXPECT_EQ(line.mouse_filter(), engine::Control::MouseFilter::Ignore);
            EXPECT_EQ(line.horizontal_alignment(), engine::Label::HAlign::Center);
        }
        root->remove_child(shown);
        menu = nullptr;
    }
}

TEST_F(MenuTest, TheSellerIsNeverTranslated) {
    engine::TranslationServer::set_language("ru");
    StartMenu& shown = open_menu(Market::Kind::GLOBAL);
    EXPECT_EQ(shown.operator_label->shown_text(), "BRAMBLEWAY PTE. LTD.");
    // Proves that Russian is really in force; without it the seller's unchanged name would say
    // nothing.
    EXPECT_EQ(texts_under(*shown.login_button), std::vector<std::string>{"Войти"});
}

TEST_F(MenuTest, AResizeRebuildsTheBoardAndKeepsThePopups) {
    // A stored profile gives the log in button a picker to open; the popup must exist before the
    // resize to show that it survives.
    server_profile("mia@example.com", "tok-mia");
    StartMenu& shown = open_menu();
    click(center_of(*shown.login_button));
    frame(2);
    PlayerPicker* picker = shown.picker();
    ASSERT_NE(picker, nullptr);
    // This reference doesn't keep the button alive and tests false once it is freed, which tells a
    // rebuilt board from one that was only moved.
    engine::Ref<engine::Button> old_login{shown.login_button};

    tree->set_visible_size({720, 960});
    frame(2);
    EXPECT_FALSE(old_login) << "the old layout is freed";
    EXPECT_EQ(shown.size(), (engine::Vec2{720, 960}));
    // The same numbers as the 720x960 case above, so a rebuilt board must match one opened at that
    // size.
    expect_rect(*shown.login_button, around(360, 551.81f, 450.24f, 113), "log in");
    EXPECT_EQ(shown.picker(), picker);
    EXPECT_EQ(shown.get_child(0), shown.get_node("Layout"));  // the board stays under the popups
    // The new Layout and the picker. A third child would mean that the old board was left behind.
    EXPECT_EQ(shown.child_count(), 2);
}

TEST_F(MenuTest, ANewLanguageRebuildsTheBoardAtTheEndOfTheFrame) {
    StartMenu& shown = open_menu();
    click(center_of(*shown.create_button));
    AuthScreen* auth = shown.auth_popup();
    ASSERT_NE(auth, nullptr);
    for (const std::string& text : texts_under(*shown.guest_button)) EXPECT_EQ(text, "Play as guest");

    engine::TranslationServer::set_language("de");
    // A single frame must do, since the rebuild is due by its end.
    frame();
    // The carved text is translated once: only a new layout shows the new language.
    for (const std::string& text : texts_under(*shown.guest_button)) EXPECT_EQ(text, "Als Gast spielen");
    EXPECT_EQ(texts_under(*shown.login_button), std::vector<std::string>{"Anmelden"});
    EXPECT_EQ(shown.auth_popup(), auth);
    EXPECT_EQ(shown.get_child(0), shown.get_node("Layout"));

    // Taken from the rebuilt board. If the menu went on rebuilding, this button would be freed
    // within the five frames.
    engine::Ref<engine::Button> guest{shown.guest_button};
    frame(5);
    EXPECT_TRUE(guest) << "no further rebuilds while the language stays";
}

TEST_F(MenuTest, WithoutTheBackgroundTheScreenIsFilledPlain) {
    // A data folder holding every packaged file but the background.
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data / "assets");
    // Links stand in for copies, and the background is skipped by its file name, so everything
    // else still loads and the log can be held to a single entry.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(PROJECT_DATA_DIR) / "assets"))
        if (entry.path().filename() != "start_bg.png")
            std::filesystem::create_directory_symlink(entry.path(), data / "assets" / entry.path().filename());
    const std::filesystem::path back = std::filesystem::current_path();
    // The menu finds its assets from the working directory, so it is opened while that is the
    // partial folder. The old directory is put back straight after, before any check can fail and
    // before the temporary folder goes.
    std::filesystem::current_path(data);
    engine::LogCapture log;
    StartMenu& shown = open_menu();
    std::filesystem::current_path(back);
    EXPECT_EQ(log.entries().size(), 1u);  // the missing file, named once

    engine::Image shot = shoot_as("menu_no_background", {540, 960});
    // The shot has about two pixels to a unit, so these points lie near the top left and bottom
    // right corners and on the left edge. The board starts at 21.6 units, about pixel 43, so x = 4
    // is clear of it.
    for (engine::Vec2 at : {engine::Vec2{4, 4}, engine::Vec2{1070, 1910}, engine::Vec2{4, 1000}}) {
        engine::Rgba8 p = shot.pixel(int(at.x), int(at.y));
        EXPECT_EQ(p.r, 0x0c) << at.x << "," << at.y;
        EXPECT_EQ(p.g, 0x06);
        EXPECT_EQ(p.b, 0x20);
    }
    EXPECT_NE(shown.guest_button, nullptr);
}

TEST_F(MenuTest, TheBackgroundCoversTheScreen) {
    open_menu();
    engine::Image shot = shoot_as("menu_en", {540, 960});
    // The night sky at the top, the wooden floor at the bottom: no plain fill anywhere.
    engine::Rgba8 top = shot.pixel(4, 4), bottom = shot.pixel(4, 1914);
    // These three values are the plain fill checked in the test above; differing in one channel is
    // enough.
    EXPECT_FALSE(top.r == 0x0c && top.g == 0x06 && top.b == 0x20);
    EXPECT_GT(bottom.r, bottom.b) << "wood is warm";
    EXPECT_GT(top.b, top.r) << "the sky is blue";
}

// Each language gets a freshly opened menu, as carved text keeps the language it was built in.
TEST_F(MenuTest, EveryLanguageFitsItsButtons) {
    for (std::string_view language : Locale::LOCALES) {
        SCOPED_TRACE(std::string(language));
        engine::TranslationServer::set_language(std::string(language));
        StartMenu& shown = open_menu();
        for (engine::Button* button : {shown.login_button, shown.create_button, shown.guest_button}) {
            std::vector<const engine::Label*> labels = labels_under(*button);
            ASSERT_FALSE(labels.empty());
            for (const engine::Label* label : labels) {
                // rfind from position 0 gives 0 only when the text starts with MENU_, which is how
                // a key without a translation would show.
                EXPECT_NE(label->shown_text().rfind("MENU_", 0), 0u) << "untranslated " << label->shown_text();
                // The label's minimum width is what its text needs, so a long translation fails
                // here even if the label itself was squeezed to the button.
                EXPECT_LE(label->get_minimum_size().x, button->size().x) << label->shown_text();
            }
        }
        root->remove_child(shown);
        menu = nullptr;
    }
}

TEST_F(MenuTest, Screenshots) {
    PretendNotch phone({540, 1170}, 44, 34);
    tree->set_visible_size({540, 1170});
    for (const char* language : {"en", "de", "zh", "ru", "ja"}) {
        engine::TranslationServer::set_language(language);
        // This market has a seller line, so the shots and the check of the texts take that line in
        // as well.
        StartMenu& shown = open_menu(Market::Kind::RU);
        shoot_as(std::string("menu_tall_") + language, {540, 1170});
        // Every text of the menu shows whole on the tall screen, the buttons' inside their pills.
        expect_texts_inside(shown);
        for (engine::Button* button : {shown.login_button, shown.create_button, shown.guest_button})
            EXPECT_TRUE(shows_in_window(*button));
        root->remove_child(shown);
        menu = nullptr;
    }
    engine::TranslationServer::set_language("en");
    server_profile("mia@example.com", "tok-mia");
    // Two server profiles and a guest, one with a four digit fish count, give the picker different
    // cards to draw.
    server_profile("zoe@example.com", "tok-zoe")->total_fish = 1327;
    guest_profile();
    StartMenu& shown = open_menu(Market::Kind::APPLE);
    click(center_of(*shown.login_button));
    frame(3);
    shoot_as("menu_picker", {540, 1170});
    ASSERT_NE(shown.picker(), nullptr);
    expect_popup_whole(*shown.picker());
}

}  // namespace
