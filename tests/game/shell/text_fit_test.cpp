// Every button and title text of every language, drawn in its real control (or the same
// control class at the same size) after the theme's fit helpers have shrunk it as far as
// they allow: the text stays inside its control, off the control's paw and close button,
// on one line, and the control stays inside the window.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/translation_server.h"
#include "engine/ui/texture_rect.h"
#include "scripts/kit/base_popup.h"
#include "scripts/kit/pill_button.h"
#include "scripts/play/result_panel.h"
#include "scripts/play/wood_card.h"
#include "scripts/store/order_failed_screen.h"
#include "tests/game/shell/menu_fixture.h"
#include "tests/support/picture_checks.h"

namespace {

using engine::tr;

// A popup with one title or one action, built as every popup builds them.
class OnePiecePopup : public BasePopup {
public:
    // Both strings arrive already translated: the callers pass the result of tr, not the key.
    OnePiecePopup(std::string title, std::string action, int action_kind)
        : _title(std::move(title)), _action(std::move(action)), _kind(action_kind) {}
    static constexpr int NONE = 0, PRIMARY = 1, PRIMARY_PAW = 2, SECONDARY = 3;

protected:
    std::string _popup_title() const override { return _title; }
    void _populate() override {
        // NONE matches neither test, so the popup gets no action at all and first_action must not
        // be used on it.
        if (_kind == PRIMARY || _kind == PRIMARY_PAW) add_primary(_action, _kind == PRIMARY_PAW);
        if (_kind == SECONDARY) add_secondary(_action);
    }

private:
    std::string _title, _action;
    int _kind;
};

// The first node of that name under `parent`, depth first; nullptr when none.
engine::Node* named(const engine::Node& parent, std::string_view name) {
    for (const auto& child : parent.children()) {
        // A child is compared before its own subtree is searched, and the parent itself is never
        // compared. With two nodes of the same name, the one met first in child order wins.
        if (child->name() == name) return child.get();
        if (engine::Node* deeper = named(*child, name)) return deeper;
    }
    return nullptr;
}

// Where a text shows: the control that must hold it, the piece that draws it, what it must
// keep off and its font size.
struct Shown {
    // The box and the text start as null, and the test asserts both, so a cast that finds no
    // fitting node stops the run there instead of being measured.
    engine::Control* box = nullptr;
    engine::CanvasItem* text = nullptr;
    std::vector<const engine::Control*> keep_off;
    // In layout units, while the drawn text is measured in picture pixels, two to a unit; the
    // one-line limit doubles it for that reason.
    int font_px = 0;
};

// One test runs per language. Each row of its table names a text and the method that builds a
// control for it, and at most one such control is meant to be on the root at a time, so that
// nothing else is in its picture.
class TextFitTest : public menu_test::MenuTest, public ::testing::WithParamInterface<std::string_view> {
public:
    // The places a text shows in; each builds its control with the text and returns it.
    using Place = Shown (TextFitTest::*)(const char* key);
    // A key may stand in several rows with different places: RESULT_RETRY is checked both as a
    // popup's secondary action and on a wood card.
    struct Row {
        const char* key;
        Place place;
    };

    void TearDown() override {
        // The controls are removed through the root, so this has to come before the base class
        // takes its fixture down.
        clear_shown();
        MenuTest::TearDown();
    }
    // Takes down whatever the last row built, either through show or as the start menu. The
    // pointers are reset because the nodes belonged to the tree, which also makes a second call do
    // nothing.
    void clear_shown() {
        if (_shown) root->remove_child(*_shown);
        _shown = nullptr;
        if (menu) root->remove_child(*menu);
        menu = nullptr;
    }
    template <class T>
    T& show(std::unique_ptr<T> control) {
        // The previous control goes before the new one is added. A reference returned by an
        // earlier call is therefore dead from here on.
        clear_shown();
        T& added = root->add_child(std::move(control));
        _shown = &added;
        return added;
    }
    static Shown pill(engine::Button& button) {
        // A cast to a reference throws when the button is of another class, so the test fails here
        // rather than measuring the wrong label.
        auto& pill = dynamic_cast<PillButton&>(button);
        std::vector<const engine::Control*> keep_off;
        // The paw is optional: only a button that has one gives the text something to keep off.
        if (auto* paw = pill.get_node<engine::Control>("Paw")) keep_off.push_back(paw);
        return {&pill, &pill.label(), keep_off, pill.label().get_theme_font_size()};
    }
    static engine::Button& first_action(const BasePopup& popup) {
        // Relies on a node named "Actions" whose first child is the button, which holds for a
        // popup built with one action.
        return *dynamic_cast<engine::Button*>(named(popup, "Actions")->get_child(0));
    }

    Shown popup_title(const char* key) {
        auto& popup = show(std::make_unique<OnePiecePopup>(tr(key), "", OnePiecePopup::NONE));
        frame(3);
        // The title has the whole panel as its box, so the close button must be listed apart. The
        // font size is read after the frames, so the line limit follows the size the title ended
        // up with.
        return {popup.panel(), popup.title_label, {popup.close_button}, popup.title_label->get_theme_font_size()};
    }
    Shown popup_action(const char* key, int kind) {
        // The title is the same for every action, as only the button's text is being measured.
        auto& popup = show(std::make_unique<OnePiecePopup>(tr("SETTINGS_TITLE"), tr(key), kind));
        frame(3);
        return pill(first_action(popup));
    }
    Shown popup_primary(const char* key) { return popup_action(key, OnePiecePopup::PRIMARY); }
    Shown popup_primary_paw(const char* key) { return popup_action(key, OnePiecePopup::PRIMARY_PAW); }
    Shown popup_secondary(const char* key) { return popup_action(key, OnePiecePopup::SECONDARY); }
    Shown card_action(const char* key) {
        auto& card = show(std::make_unique<WoodCard>());
        card.build();
        // The card is given the key itself, unlike the popups above, which are given translated
        // text.
        engine::Button& button = card.add_action(key);
        frame(3);
        return pill(button);
    }
    Shown result_title(const char* key) {
        auto panel = std::make_unique<ResultPanel>();
        // The key picks the outcome: RESULT_WIN gives a won panel, and every other key a lost one.
        // The string_view makes this a comparison of characters instead of pointers.
        panel->configure({.won = std::string_view(key) == "RESULT_WIN", .fish_before = 1200, .fish_gained = 340});
        ResultPanel& shown = show(std::move(panel));
        shown.build();
        frame(3);
        auto* title = dynamic_cast<engine::CanvasItem*>(named(shown, "Title"));
        return {shown.content_box, title, {}, ResultPanel::TITLE_FONT};
    }
    Shown result_continue(const char*) {
        auto panel = std::make_unique<ResultPanel>();
        // The key is not used: the panel writes the offer itself when it is lost and a continue is
        // shown. The row's key serves the translation check and the failure message.
        panel->configure({.won = false,
                          .fish_before = 1200,
                          .show_continue = true,
                          .continue_enabled = true,
                          .continue_cost = 900,
                          .continue_moves = 5});
        ResultPanel& shown = show(std::move(panel));
        shown.build();
        frame(3);
        auto* offer = dynamic_cast<engine::CanvasItem*>(named(shown, "Offer"));
        return {dynamic_cast<engine::Control*>(offer->parent()), offer, {}, ResultPanel::CONTINUE_FONT};
    }
    Shown menu_button(const char* key) {
        // The menu is built by open_menu and not by show, so the previous control has to be
        // cleared by hand.
        clear_shown();
        StartMenu& shown = open_menu();
        const std::string_view k = key;
        engine::Button* button = k == "MENU_LOGIN"    ? shown.login_button
                                 : k == "MENU_CREATE" ? shown.create_button
                                                      : shown.guest_button;
        // The guest button is not handled as a pill: its text is drawn by the "Carving" child, and
        // the font size comes from the label inside that.
        if (k != "MENU_GUEST") return pill(*button);
        auto* carving = button->get_node<engine::Control>("Carving");
        return {button, carving, {}, dynamic_cast<engine::Label*>(carving->get_child(0))->get_theme_font_size()};
    }
    Shown page_title(const char*) {
        auto& page = show(std::make_unique<OrderFailedScreen>());
        frame(3);
        // Three steps up from the title is the control taken as the panel. This depends on how the
        // page nests its boxes, so a change of layout there needs a change here.
        auto* panel = dynamic_cast<engine::Control*>(page.title_label->parent()->parent()->parent());
        return {panel, page.title_label, {}, OrderFailedScreen::TITLE_FONT};
    }
    Shown page_button(const char*) {
        auto& page = show(std::make_unique<OrderFailedScreen>());
        frame(3);
        return pill(*page.back_button);
    }

protected:
    engine::Control* _shown = nullptr;  // owned by the tree
};

TEST_P(TextFitTest, EveryButtonAndTitleFitsItsControl) {
    const std::string language(GetParam());
    // The language is set before any control is built, because the popup titles and actions are
    // translated while being built.
    engine::TranslationServer::set_language(language);
    const Row rows[] = {
        // Popup titles: the settings, store, sign-in, picker, deletion, leaderboard and confirmations.
        {"SETTINGS_TITLE", &TextFitTest::popup_title},
        {"STORE_TITLE", &TextFitTest::popup_title},
        {"AUTH_START_TITLE", &TextFitTest::popup_title},
        {"LOGIN_TITLE", &TextFitTest::popup_title},
        {"DELETE_ACCOUNT_TITLE", &TextFitTest::popup_title},
        {"LEADERBOARD_TITLE", &TextFitTest::popup_title},
        {"REROLL_TITLE", &TextFitTest::popup_title},
        {"BOOSTER_RAINBOW_TITLE", &TextFitTest::popup_title},
        {"GUEST_BUY_TITLE", &TextFitTest::popup_title},
        // Popup actions.
        {"AUTH_START_SUBMIT", &TextFitTest::popup_primary_paw},
        {"STORE_OPEN_PAY_PAGE", &TextFitTest::popup_primary_paw},
        {"SETTINGS_RESTART", &TextFitTest::popup_primary},
        {"DELETE_ACCOUNT_CONFIRM", &TextFitTest::popup_primary},
        {"REROLL_CONFIRM_YES", &TextFitTest::popup_primary},
        {"BOOSTER_CONFIRM_YES", &TextFitTest::popup_primary},
        {"GUEST_BUY_CONFIRM", &TextFitTest::popup_primary},
        {"SETTINGS_QUIT", &TextFitTest::popup_secondary},
        {"SWITCH_USER", &TextFitTest::popup_secondary},
        {"SETTINGS_LOGIN", &TextFitTest::popup_secondary},
        {"COMMON_BACK", &TextFitTest::popup_secondary},
        {"COMMON_LATER", &TextFitTest::popup_secondary},
        {"PICKER_OTHER_ACCOUNT", &TextFitTest::popup_secondary},
        {"DELETE_ACCOUNT_CANCEL", &TextFitTest::popup_secondary},
        {"BOOSTER_CONFIRM_NO", &TextFitTest::popup_secondary},
        {"RESULT_RETRY", &TextFitTest::popup_secondary},
        {"LEADERBOARD_SIGN_IN", &TextFitTest::popup_secondary},
        // The wood cards of the play screen.
        {"INTRO_START", &TextFitTest::card_action},
        {"RESULT_NEXT", &TextFitTest::card_action},
        {"RESULT_RETRY", &TextFitTest::card_action},
        {"RESULT_WIN", &TextFitTest::result_title},
        {"RESULT_LOSE", &TextFitTest::result_title},
        {"CONTINUE_MOVES_LABEL", &TextFitTest::result_continue},
        // The start menu and the order-failed page.
        {"MENU_LOGIN", &TextFitTest::menu_button},
        {"MENU_CREATE", &TextFitTest::menu_button},
        {"MENU_GUEST", &TextFitTest::menu_button},
        {"ORDER_FAILED_TITLE", &TextFitTest::page_title},
        {"COMMON_BACK", &TextFitTest::page_button},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " in " + language + ": \"" + tr(row.key) + "\"");
        // A key without a translation comes back unchanged. Being an assertion, this ends the test
        // for the whole language, whereas the expectations below let the remaining rows run.
        ASSERT_NE(tr(row.key), row.key) << "no translation";
        // The control stays in the tree until the next row's method clears it, so the measurements
        // below still find it there.
        const Shown shown = (this->*row.place)(row.key);
        ASSERT_TRUE(shown.box && shown.text);
        const engine::PixelRect box = box_of(*shown.box);
        EXPECT_TRUE(picture::lies_inside(box, window_box())) << "the control";
        // This is the box of the pixels drawn, not the label's layout rectangle, which could fit
        // while the letters run over.
        const engine::PixelRect ink = ink_box_of(*shown.text);
        EXPECT_TRUE(picture::lies_inside(ink, box)) << "the text";
        for (const engine::Control* other : shown.keep_off)
            EXPECT_TRUE(picture::keeps_clear(ink, box_of(*other))) << other->name();
        // For a font of 20 the limit is 20 * 2 * 1.6 = 64 pixels: room for one line with its
        // ascenders and descenders, but too little for two.
        EXPECT_LE(ink.height, int(shown.font_px * 2 * 1.6f)) << "more than one line";
    }
}

// The generator makes the language code the test's suffix. GoogleTest accepts only letters, digits
// and underscores there, so a locale code with a hyphen would not do.
INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, ::testing::ValuesIn(Locale::LOCALES),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
