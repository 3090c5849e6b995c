// The settings popup: what it shows for the stored settings and the opener's flags, and the
// signal behind every control, driven by clicks on the real controls.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/play/cards_fixture.h"
#include "engine/ui/option_button.h"
#include "engine/ui/popup_menu.h"
#include "scripts/player/account.h"
#include "scripts/store/account_banner.h"
#include "scripts/kit/candy_toggle.h"
#include "scripts/kit/segmented_picker.h"
#include "scripts/player/settings.h"
#include "scripts/play/settings_popup.h"

namespace {

// Opens the settings popup as either of its openers would and checks what it shows and which
// signal each control sends. A test first prepares the stored settings and the language, then
// opens the popup through the fixture, then clicks on real controls. Every connected signal is
// written as a short string into one shared list, so a single comparison proves the kind, value
// and order of what was sent. The popup only reports choices; several tests confirm that the
// settings and the language stay as they were.
std::shared_ptr<Account> guest() { return std::make_shared<Account>("Guest", 1, 2, Account::GUEST_EMAIL, 860); }
// The banner test depends on these values: 41 is shown as level 42, 48210 as "48,210", and the
// name comes from the part of the e-mail before the at sign, not from "mia".
std::shared_ptr<Account> signed_in() {
    return std::make_shared<Account>("mia", 2, 41, "mia.paws@example.com", 48210, 1350);
}

std::vector<engine::TextureRef> cats_from(const std::string& folder) {
    std::vector<engine::TextureRef> cats;
    for (int i = 0; i < 5; ++i) {
        auto image = engine::Image::load(folder + "/cat_" + std::to_string(i) + ".png");
        // An image that fails to load still adds a null entry, so the list keeps five places and
        // index i stays cat i.
        cats.push_back(image ? engine::Texture::from_image(*image) : nullptr);
    }
    return cats;
}

// The defaults describe opening from a running game, so an empty {} means restart and quit without
// the account actions. Positional initializers such as {false, false, true} rely on this order of
// fields.
struct Flags {
    bool restart = true;
    bool quit = true;
    bool switch_user = false;
};

class SettingsPopupTest : public CardsTest {
protected:
    void SetUp() override {
        // The base fixture is set up first. The stored locale is separate from the active language
        // of the TranslationServer, so a test that needs both in another language sets both.
        CardsTest::SetUp();
        settings.locale = "en";
    }
    SettingsPopup& open(std::shared_ptr<Account> account, Flags flags, std::vector<engine::TextureRef> cats = {}) {
        auto made = std::make_unique<SettingsPopup>();
        // Configuring comes before the popup joins the tree, and the controls must already exist
        // afterwards. Settings and language therefore have to be in place before open() is called.
        made->configure(std::move(account), settings,
                        {.show_restart = flags.restart,
                         .show_quit = flags.quit,
                         .show_switch_user = flags.switch_user,
                         .cat_images = std::move(cats)});
        EXPECT_NE(made->music_toggle, nullptr);  // built before it is added
        // The root takes ownership here; the returned reference stays valid only until the popup
        // is freed.
        SettingsPopup& popup = root->add_child(std::move(made));
        // The layout needs to settle before a test asks for the centre of a control. The signals
        // are connected after these frames, so the list records what happens from then on.
        frame(3);
        popup.closed.connect([this] { events.push_back("closed"); });
        popup.music_toggled.connect([this](bool on) { events.push_back(on ? "music on" : "music off"); });
        popup.sfx_toggled.connect([this](bool on) { events.push_back(on ? "sfx on" : "sfx off"); });
        // The number is a position in the offered list, not a language code; a test has to look
        // the code up in that list to know what to expect.
        popup.locale_selected.connect([this](int i) { events.push_back("locale " + std::to_string(i)); });
        popup.cat_art_selected.connect([this](int v) { events.push_back("cat art " + std::to_string(v)); });
        popup.restart_requested.connect([this] { events.push_back("restart"); });
        popup.quit_requested.connect([this] { events.push_back("quit"); });
        popup.switch_user_requested.connect([this] { events.push_back("switch user"); });
        popup.login_requested.connect([this] { events.push_back("login"); });
        popup.delete_account_requested.connect([this] { events.push_back("delete account"); });
        return popup;
    }
    SettingsPopup& open_from_game() { return open(signed_in(), {}); }
    // Opening from the map swaps all three flags against the game's. The account then decides
    // between signing in and deleting the account.
    SettingsPopup& open_from_map(std::shared_ptr<Account> account) {
        return open(std::move(account), {.restart = false, .quit = false, .switch_user = true});
    }
    // The action pills and text actions, top to bottom, as shown.
    static std::vector<std::string> actions_of(const SettingsPopup& popup) {
        std::vector<std::string> shown;
        for (const auto& child : popup.actions()->children()) {
            auto* button = dynamic_cast<const engine::Button*>(child.get());
            // A pill keeps its words in a child named "Label", while a text action uses the
            // button's own text. A child that is no button becomes "?", so an unexpected node
            // breaks the comparison instead of being skipped.
            const auto* label = button ? button->get_node<engine::Label>("Label") : nullptr;
            shown.push_back(label ? label->shown_text() : button ? button->text() : "?");
        }
        return shown;
    }

    Settings settings{"/nonexistent/cards_settings.cfg"};  // never saved: the popup changes nothing
    // Shared by all popups opened in one test, in order of arrival; a test with a second popup
    // clears it in between.
    std::vector<std::string> events;
};

// ---- What it shows.

struct SwitchCase {
    bool music;
    bool sfx;
};

class SettingsSwitches : public SettingsPopupTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SettingsSwitches, ShowTheStoredValuesSilently) {
    settings.music_enabled = GetParam().music;
    settings.sfx_enabled = GetParam().sfx;
    SettingsPopup& popup = open_from_game();
    EXPECT_EQ(popup.music_toggle->is_on(), GetParam().music);
    EXPECT_EQ(popup.sfx_toggle->is_on(), GetParam().sfx);
    EXPECT_TRUE(events.empty());
}

// All four combinations, so two switches wired to each other's setting would be noticed in the
// mixed cases.
INSTANTIATE_TEST_SUITE_P(Stored, SettingsSwitches,
                         ::testing::Values(SwitchCase{false, true}, SwitchCase{true, false}, SwitchCase{true, true},
                                           SwitchCase{false, false}));

// A stored set number and the segment it must select. With three segments the valid range is 0 to
// 2, so a stored -3 selects 0 and a stored 7 selects 2.
struct CatArtCase {
    int stored;
    int selected;
};

class SettingsCatArt : public SettingsPopupTest, public ::testing::WithParamInterface<CatArtCase> {};

TEST_P(SettingsCatArt, SelectsTheStoredSetClamped) {
    settings.cat_art_variant = GetParam().stored;
    SettingsPopup& popup = open_from_game();
    EXPECT_EQ(popup.cat_art_segment->selected_index(), GetParam().selected);
    EXPECT_TRUE(events.empty());
}

INSTANTIATE_TEST_SUITE_P(Stored, SettingsCatArt,
                         ::testing::Values(CatArtCase{0, 0}, CatArtCase{1, 1}, CatArtCase{2, 2}, CatArtCase{-3, 0},
                                           CatArtCase{7, 2}));

TEST_F(SettingsPopupTest, CatArtSegmentsAreTheTranslatedSetNames) {
    // Set before opening, so the segments are built with the German names.
    engine::TranslationServer::set_language("de");
    SettingsPopup& popup = open_from_game();
    ASSERT_EQ(popup.cat_art_segment->segment_count(), 3);
    EXPECT_EQ(popup.cat_art_segment->segment(0)->text(), "Klassisch");
    EXPECT_EQ(popup.cat_art_segment->segment(1)->text(), "Holz");
    EXPECT_EQ(popup.cat_art_segment->segment(2)->text(), "Retro");
}

struct LanguageCase {
    const char* stored;
    const char* selected;  // the code whose entry is selected
};

class SettingsLanguage : public SettingsPopupTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(SettingsLanguage, SelectsTheEffectiveLanguageAmongTheOfferedOnes) {
    settings.locale = GetParam().stored;
    SettingsPopup& popup = open_from_game();
    std::vector<std::string> offered = Locale::offered();
    // Fatal, because the loop below asks for an item at every offered position.
    ASSERT_EQ(popup.lang_option->item_count(), int(offered.size()));
    for (int i = 0; i < int(offered.size()); ++i)
        EXPECT_EQ(popup.lang_option->item_text(i), Locale::endonym(offered[i]));
    // The expected index is searched for rather than written down, so the test survives a
    // reordered list. A code that is not offered gives the list's size, which is one past the last
    // entry.
    int expected = int(std::find(offered.begin(), offered.end(), GetParam().selected) - offered.begin());
    EXPECT_EQ(popup.lang_option->selected(), expected);
}

INSTANTIATE_TEST_SUITE_P(Stored, SettingsLanguage,
                         ::testing::Values(LanguageCase{"fr", "fr"}, LanguageCase{"ru", "ru"}, LanguageCase{"en", "en"},
                                           LanguageCase{"de", "de"}));

TEST_F(SettingsPopupTest, LanguageNamesAreNeverTranslated) {
    engine::TranslationServer::set_language("ja");
    settings.locale = "ja";
    SettingsPopup& popup = open_from_game();
    // The entry is checked with Japanese active, and the flag below guards the cause: automatic
    // translation would treat a language's own name as a key.
    EXPECT_EQ(popup.lang_option->text(), "日本語");
    EXPECT_FALSE(popup.lang_option->is_auto_translating());
}

TEST_F(SettingsPopupTest, ThePlayerStripHasTheLevelAndNoCoins) {
    SettingsPopup& popup = open_from_map(signed_in());
    AccountBanner& banner = *popup.account_banner;
    EXPECT_EQ(banner.mode(), AccountBanner::Mode::SETTINGS);
    EXPECT_EQ(banner.coin_label, nullptr);
    EXPECT_EQ(banner.name_label->shown_text(), "mia.paws");  // the e-mail's name
    EXPECT_EQ(banner.fish_label->shown_text(), "48,210");
    EXPECT_EQ(banner.level_label->shown_text(), "42");
    EXPECT_NEAR(banner.size().x, popup.content_box->size().x, 0.5);  // as wide as the column
    // The height follows from the width the column gives, so the strip keeps its proportions; one
    // unit is left for rounding.
    EXPECT_NEAR(banner.size().y, banner.size().x * AccountBanner::ASPECT, 1);
    EXPECT_EQ(find_first<engine::TextureButton>(banner), nullptr);  // no buy button
}

TEST_F(SettingsPopupTest, AGuestIsNamedInTheCurrentLanguage) {
    engine::TranslationServer::set_language("ru");
    SettingsPopup& popup = open_from_map(guest());
    // The account is stored with the name "Guest", so the Russian word shows that the banner
    // translates a guest's name instead of printing the stored one.
    EXPECT_EQ(popup.account_banner->name_label->shown_text(), "Гость");
}

TEST_F(SettingsPopupTest, RowLabelsFollowALanguageChangeAndTheTitleIsBuiltOnce) {
    SettingsPopup& popup = open_from_game();
    // The label is looked up from the toggle's parent, which is the row they share; searching the
    // whole popup could return another label.
    const auto* music = find_first<engine::Label>(*popup.music_toggle->parent());
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->shown_text(), "Music");
    engine::TranslationServer::set_language("es");
    frame();
    EXPECT_EQ(music->shown_text(), "Música");
    // The title and the actions keep the words they were built with, so both are still English
    // after the switch to Spanish. Only the row label has followed.
    EXPECT_EQ(popup.title_label->shown_text(), "Settings");
    EXPECT_EQ(actions_of(popup)[0], "Restart level");
}

TEST_F(SettingsPopupTest, CatPreviewShowsTheOpenersImagesAndTakesNewOnes) {
    std::vector<engine::TextureRef> classic = cats_from("assets/cats");
    SettingsPopup& popup = open(signed_in(), {}, classic);
    auto* row = popup.content_box->get_node<engine::HBoxContainer>("Settings/CatPreview");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->child_count(), 5);
    // This compares the texture references themselves, so the row must show the very images the
    // opener passed, in the same order.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<engine::TextureRect*>(row->get_child(i))->texture(), classic[i]);

    std::vector<engine::TextureRef> retro = cats_from("assets/cats/retro");
    // Only two of five images are given. Place 1 takes its new one and place 4 ends up empty, so
    // no classic cat remains beside the retro ones.
    popup.set_cat_images({retro[0], retro[1]});
    EXPECT_EQ(static_cast<engine::TextureRect*>(row->get_child(1))->texture(), retro[1]);
    EXPECT_EQ(static_cast<engine::TextureRect*>(row->get_child(4))->texture(), nullptr);
}

TEST_F(SettingsPopupTest, WithoutCatImagesThereIsNoPreview) {
    // The image list defaults to empty here, and the whole row must then be absent, not merely
    // blank.
    SettingsPopup& popup = open_from_game();
    EXPECT_EQ(popup.content_box->get_node("Settings/CatPreview"), nullptr);
}

// ---- The actions the opener asks for.

struct ActionsCase {
    const char* name;
    Flags flags;
    bool guest;
    std::vector<std::string> shown;
};

class SettingsActions : public SettingsPopupTest, public ::testing::WithParamInterface<ActionsCase> {};

TEST_P(SettingsActions, OnlyTheFlaggedActionsInOrder) {
    const ActionsCase& c = GetParam();
    SettingsPopup& popup = open(c.guest ? guest() : signed_in(), c.flags);
    EXPECT_EQ(actions_of(popup), c.shown);
    EXPECT_EQ(popup.restart_button != nullptr, c.flags.restart);
    EXPECT_EQ(popup.quit_button != nullptr, c.flags.quit);
    EXPECT_EQ(popup.switch_user_button != nullptr, c.flags.switch_user);
    // Signing in and deleting the account have no flags of their own. Both need the switch-user
    // flag, and the account picks one: a guest can sign in, a signed-in player can delete.
    EXPECT_EQ(popup.login_button != nullptr, c.flags.switch_user && c.guest);
    EXPECT_EQ(popup.delete_account_button != nullptr, c.flags.switch_user && !c.guest);
}

// With every flag set, a guest gets four actions, restart, quit, switch and sign in, which also
// fixes their order. The game cases give the same list for both accounts, since the account
// matters only with the switch-user flag.
INSTANTIATE_TEST_SUITE_P(
    Openers, SettingsActions,
    ::testing::Values(ActionsCase{"Game", {}, false, {"Restart level", "Back to map"}},
                      ActionsCase{"GameGuest", {}, true, {"Restart level", "Back to map"}},
                      ActionsCase{"NoRestartNoQuit", {.restart = false, .quit = false}, false, {}},
                      ActionsCase{"OnlyQuit", {.restart = false}, true, {"Back to map"}},
                      ActionsCase{"MapSignedIn", {false, false, true}, false, {"Switch player", "Delete account"}},
                      ActionsCase{"MapGuest", {false, false, true}, true, {"Switch player", "Sign in"}},
                      ActionsCase{"Everything",
                                  {true, true, true},
                                  true,
                                  {"Restart level", "Back to map", "Switch player", "Sign in"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsPopupTest, RestartIsTheRedPillWithoutThePaw) {
    SettingsPopup& popup = open_from_game();
    EXPECT_EQ(popup.restart_button->get_node("Paw"), nullptr);
}

TEST_F(SettingsPopupTest, DeleteAccountIsAMutedTextAction) {
    SettingsPopup& popup = open_from_map(signed_in());
    engine::Button& del = *popup.delete_account_button;
    // Flatness is what tells a text action from a pill here; the switch-user button is checked as
    // the counterpart that must not be flat.
    EXPECT_TRUE(del.is_flat());
    EXPECT_EQ(del.get_theme_color("font_color"), UITheme::CHIP_MUTED);
    EXPECT_FALSE(popup.switch_user_button->is_flat());
}

// ---- Every signal, from the real control.

TEST_F(SettingsPopupTest, GameActionsEmitTheirRequests) {
    // Both clicks go to the same popup, so a restart request must leave it open for the quit
    // button to be hit.
    SettingsPopup& popup = open_from_game();
    click(center_of(*popup.restart_button));
    click(center_of(*popup.quit_button));
    EXPECT_EQ(events, (std::vector<std::string>{"restart", "quit"}));
}

TEST_F(SettingsPopupTest, MapActionsEmitTheirRequests) {
    SettingsPopup& guest_popup = open_from_map(guest());
    click(center_of(*guest_popup.switch_user_button));
    click(center_of(*guest_popup.login_button));
    EXPECT_EQ(events, (std::vector<std::string>{"switch user", "login"}));
    // A second popup is needed because no account shows both the sign-in and the delete button.
    // The first is removed before it opens, so that it cannot catch the click.
    guest_popup.queue_free();
    frame();

    events.clear();
    SettingsPopup& signed_popup = open_from_map(signed_in());
    click(center_of(*signed_popup.delete_account_button));
    EXPECT_EQ(events, (std::vector<std::string>{"delete account"}));
}

TEST_F(SettingsPopupTest, SwitchesEmitTheNewState) {
    settings.music_enabled = false;
    settings.sfx_enabled = true;
    SettingsPopup& popup = open_from_game();
    click(center_of(*popup.music_toggle));
    frame(12);  // past the thumb's slide
    click(center_of(*popup.sfx_toggle));
    frame(12);
    click(center_of(*popup.music_toggle));
    // The third entry shows that the switch keeps its own state: music goes from off to on and
    // back to off, although the stored value stays false throughout.
    EXPECT_EQ(events, (std::vector<std::string>{"music on", "sfx off", "music off"}));
    EXPECT_FALSE(settings.music_enabled);  // stored by the opener, never by the popup
    EXPECT_TRUE(settings.sfx_enabled);
}

TEST_F(SettingsPopupTest, PressingTheRetroSegmentEmitsTwo) {
    // Starting from set 1 makes the click on segment 2 a real change, and lets the last check tell
    // an untouched setting from an overwritten one.
    settings.cat_art_variant = 1;
    SettingsPopup& popup = open_from_game();
    click(center_of(*popup.cat_art_segment->segment(2)));
    EXPECT_EQ(events, (std::vector<std::string>{"cat art 2"}));
    EXPECT_EQ(settings.cat_art_variant, 1);
}

TEST_F(SettingsPopupTest, PickingRussianEmitsItsIndexInTheOfferedList) {
    SettingsPopup& popup = open_from_game();
    click(center_of(*popup.lang_option));
    // The menu needs a frame after the click before its entries can be asked for their places.
    frame();
    engine::PopupMenu* menu = popup.lang_option->popup();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> offered = Locale::offered();
    int ru = int(std::find(offered.begin(), offered.end(), "ru") - offered.begin());
    // If Russian were not offered, the search would give the list's size; stopping here avoids
    // asking the menu for an entry that does not exist.
    ASSERT_LT(ru, int(offered.size()));
    // The entry's rectangle is relative to the menu, while a click takes a position on the screen,
    // so the centre has to be converted.
    click(menu->to_global(menu->item_rect(ru).center()));
    EXPECT_EQ(events, (std::vector<std::string>{"locale " + std::to_string(ru)}));
    EXPECT_EQ(engine::TranslationServer::language(), "en");  // applied by the opener, not here
}

TEST_F(SettingsPopupTest, TheBackdropAndTheCloseButtonCloseButThePanelDoesNot) {
    SettingsPopup& popup = open_from_game();
    engine::Rect2 panel = popup.panel()->global_rect();
    // Thirty units in from the left edge at half height is still on the panel but clear of the
    // controls, so the click must not count as one on the backdrop.
    click({panel.position.x + 30, panel.center().y});  // on the frame, beside the rows
    EXPECT_TRUE(events.empty());
    click({10, 10});
    // The popup only announces that it wants to close. It is still there after the backdrop click,
    // which is why its close button can add a second "closed".
    click(center_of(*popup.close_button));
    EXPECT_EQ(events, (std::vector<std::string>{"closed", "closed"}));
}

class SettingsInEveryLanguage : public SettingsPopupTest, public ::testing::WithParamInterface<std::string_view> {};

TEST_P(SettingsInEveryLanguage, BothOpenersKeepThePanelAtItsWidth) {
    engine::TranslationServer::set_language(std::string(GetParam()));
    for (bool from_map : {false, true}) {
        SettingsPopup& popup = from_map ? open_from_map(guest()) : open_from_game();
        // The width must equal the constant exactly, so a long translation may not widen the
        // panel. The height may vary with the wording, but has to fit on the visible screen.
        EXPECT_FLOAT_EQ(popup.panel()->size().x, BasePopup::PANEL_W) << (from_map ? "map" : "game");
        EXPECT_LE(popup.panel()->size().y, tree->visible_size().y) << (from_map ? "map" : "game");
        // Freed on each pass, so the game's popup does not lie under the map's when that one is
        // measured.
        popup.queue_free();
        frame();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsInEveryLanguage, ::testing::ValuesIn(Locale::LOCALES));

// ---- Screenshots, as the player sees them.

struct SettingsShot {
    const char* file;
    const char* language;
    bool from_map;
    bool guest_profile;
};

class SettingsShots : public SettingsPopupTest, public ::testing::WithParamInterface<SettingsShot> {};

TEST_P(SettingsShots, OverItsOpener) {
    const SettingsShot& shot = GetParam();
    engine::TranslationServer::set_language(shot.language);
    // The stored locale has to match the active language, or the picker would show a different
    // language from the texts around it.
    settings.locale = shot.language;
    settings.music_enabled = true;
    // The selected set agrees with the folder loaded below: 0 goes with "assets/cats" on the map,
    // 1 with "assets/cats/v2" in the game. Changing one without the other would show cats that do
    // not belong to the selected segment.
    settings.cat_art_variant = shot.from_map ? 0 : 1;
    add_background(shot.from_map ? "assets/levels_path_tile.png" : "assets/bg.png");
    auto account = shot.guest_profile ? guest() : signed_in();
    std::vector<engine::TextureRef> cats = cats_from(shot.from_map ? "assets/cats" : "assets/cats/v2");
    SettingsPopup& popup = shot.from_map ? open(account, {.restart = false, .quit = false, .switch_user = true}, cats)
                                         : open(account, {}, cats);
    shoot_cards(shot.file);
    ASSERT_TRUE(popup.title_label);
    expect_popup_whole(popup);
}

// The file name doubles as the test name. The map cases include a guest as well as signed-in
// players, so both the sign-in and the delete action get into a picture.
INSTANTIATE_TEST_SUITE_P(Screens, SettingsShots,
                         ::testing::Values(SettingsShot{"settings_map_en", "en", true, false},
                                           SettingsShot{"settings_map_guest_ja", "ja", true, true},
                                           SettingsShot{"settings_map_ru", "ru", true, false},
                                           SettingsShot{"settings_game_en", "en", false, false},
                                           SettingsShot{"settings_game_ja", "ja", false, false},
                                           SettingsShot{"settings_game_ru", "ru", false, false}),
                         [](const auto& info) { return std::string(info.param.file); });

}  // namespace
