// The popups the map opens from its entries, one of a kind at a time, and how their signals
// reach the map's own reports and the device settings.

#include "tests/game/shell/chrome_fixture.h"
#include "engine/base/recording_web_page.h"
#include "engine/ui/option_button.h"
#include "scripts/shell/leaderboard_popup.h"
#include "scripts/audio/music_player.h"
#include "scripts/store/order_failed_screen.h"
#include "scripts/play/cat_art.h"
#include "scripts/play/settings_popup.h"
#include "scripts/audio/sfx_player.h"
#include "scripts/store/store_popup.h"
#include "scripts/locale/web_locale.h"
#include "scripts/shell/whats_new_popup.h"

// Opens a LevelMap for a signed-in player or a guest, brings up its popups, and emits the popups'
// signals by hand to see what the map does with them. Requests meant for the root are counted by
// the fixture in `login`, `switch_user` and `delete_account`, while device settings are checked
// both live in the services and as saved. The map's getters tell which popup is current, and
// children_of_kind counts the nodes really under it. The two can differ for a moment after a
// close, so tests run a few frames before counting nodes.
TEST_F(ChromeTest, TheGearOpensSettingsWithSwitchUserAndDeleteForASignedInPlayer) {
    LevelMap& map = open_map(player);
    click(center_of(*map.gear_button()));
    SettingsPopup* popup = map.settings_popup();
    ASSERT_TRUE(popup);
    frame(2);
    EXPECT_EQ(popup->restart_button, nullptr);
    EXPECT_EQ(popup->quit_button, nullptr);
    ASSERT_TRUE(popup->switch_user_button);
    ASSERT_TRUE(popup->delete_account_button);
    EXPECT_EQ(popup->login_button, nullptr);

    popup->delete_account_button->pressed.emit();
    EXPECT_EQ(delete_account, 1);
    popup->switch_user_button->pressed.emit();
    EXPECT_EQ(switch_user, 1);
    frame(2);
    EXPECT_EQ(map.settings_popup(), popup) << "stays open beneath what the root opens";
}

// A guest has no account to delete, so the popup offers log in instead; the map must pass that
// press on exactly once.
TEST_F(ChromeTest, AGuestsSettingsOfferLogInWhichReachesTheRoot) {
    LevelMap& map = open_map(guest);
    map.open_settings();
    SettingsPopup* popup = map.settings_popup();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->login_button);
    EXPECT_EQ(popup->delete_account_button, nullptr);
    popup->login_button->pressed.emit();
    EXPECT_EQ(login, 1);
}

TEST_F(ChromeTest, EachEntryOpensOnePopupOfItsKindAndClosingFreesIt) {
    answer_one_pack();
    answer_board(2);
    LevelMap& map = open_map(player);
    settle();
    // One row per popup, so the same steps run for all four. `shown` asks the map's getter and
    // `count` looks at the nodes, which catches a second popup that the getter wouldn't reveal.
    struct Entry {
        const char* name;
        std::function<void()> press;   // the entry on screen
        std::function<void()> reopen;  // the same request again, while the popup covers the entry
        std::function<BasePopup*()> shown;
        std::function<int()> count;
    };
    // The casts bring four popup types down to BasePopup so that one loop can compare them. The
    // store has no click here: both of its requests come from the top panel's signal.
    const std::vector<Entry> entries = {
        {"settings", [&] { click(center_of(*map.gear_button())); }, [&] { map.open_settings(); },
         [&] { return (BasePopup*)map.settings_popup(); }, [&] { return children_of_kind<SettingsPopup>(map); }},
        {"store", [&] { map.top_panel()->buy_pressed.emit(); }, [&] { map.top_panel()->buy_pressed.emit(); },
         [&] { return (BasePopup*)map.store_popup(); }, [&] { return children_of_kind<StorePopup>(map); }},
        {"leaderboard", [&] { click(center_of(*map.leader_button())); }, [&] { map.open_leaderboard(); },
         [&] { return (BasePopup*)map.leaderboard_popup(); }, [&] { return children_of_kind<LeaderboardPopup>(map); }},
        {"recent updates", [&] { click(center_of(*map.whats_new_button())); }, [&] { map.open_whats_new(); },
         [&] { return (BasePopup*)map.whats_new_popup(); }, [&] { return children_of_kind<WhatsNewPopup>(map); }},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        e.press();
        BasePopup* first = e.shown();
        ASSERT_TRUE(first);
        // The open popup covers the entry, so a second click would not reach it; the request is
        // made on the map directly.
        e.reopen();
        EXPECT_EQ(e.shown(), first) << "a second request is ignored";
        EXPECT_EQ(e.count(), 1);
        // Closing has two stages: the getter must give null at once, while the node may live until
        // the frames below have run. `first` must not be used after those frames.
        first->closed.emit();
        EXPECT_EQ(e.shown(), nullptr);
        frame(2);
        EXPECT_EQ(e.count(), 0) << "freed";
    }
}

// Each switch is followed to three places where it applies: the player that makes the sound, the
// live settings and the saved ones.
TEST_F(ChromeTest, SwitchesAreStoredSavedAndApplied) {
    // The tree owns both players and the services only point at them, so they are set before the
    // map opens and let go at the end of the test.
    auto& music = tree->root().add_child(std::make_unique<MusicPlayer>());
    auto& sfx = tree->root().add_child(std::make_unique<SfxPlayer>());
    services->music = &music;
    services->sfx = &sfx;
    LevelMap& map = open_map(player);
    map.open_settings();
    SettingsPopup& popup = *map.settings_popup();

    // Off and then on, so that both changes are seen whatever state the player started in.
    popup.sfx_toggled.emit(false);
    EXPECT_FALSE(sfx.is_enabled());
    EXPECT_FALSE(saved_settings().sfx_enabled);
    popup.sfx_toggled.emit(true);
    EXPECT_TRUE(sfx.is_enabled());
    EXPECT_TRUE(saved_settings().sfx_enabled);

    // Adds two booleans, giving how many of the two music players are sounding: 0 is silence, 1 a
    // single track, and 2 is possible while one fades into the other.
    auto playing = [&] { return music.player(0)->is_playing() + music.player(1)->is_playing(); };
    // Switched off before the track is asked for, so the request is remembered without a sound and
    // the switch alone has to start it.
    music.set_enabled(false);
    music.play_menu();  // the map's music, silent while switched off
    EXPECT_EQ(playing(), 0);
    popup.music_toggled.emit(true);
    EXPECT_TRUE(saved_settings().music_enabled);
    EXPECT_TRUE(services->settings->music_enabled);
    EXPECT_EQ(playing(), 1) << "the music starts";
    popup.music_toggled.emit(false);
    EXPECT_FALSE(saved_settings().music_enabled);
    // The crossfade length in seconds is turned into frames at 60 a second, with 10 to spare; a
    // length of 1 would give 70 frames. Checking sooner could find the old track still fading.
    frame(int(MusicPlayer::CROSSFADE * 60) + 10);
    EXPECT_EQ(playing(), 0) << "and fades out";

    popup.cat_art_selected.emit(CatArt::VARIANT_RETRO);
    EXPECT_EQ(services->settings->cat_art_variant, CatArt::VARIANT_RETRO);  // what the map's cat pictures follow
    EXPECT_EQ(saved_settings().cat_art_variant, CatArt::VARIANT_RETRO);
    EXPECT_EQ(map.settings_popup(), &popup) << "the popup stays";
    services->music.reset();
    services->sfx.reset();
}

// The popup can't change its own language in place, so the map replaces it; `before` is not to be
// used once the frames have run.
TEST_F(ChromeTest, ChoosingALanguageAppliesItAndReopensTheSettingsInIt) {
    LevelMap& map = open_map(player);
    map.open_settings();
    SettingsPopup* before = map.settings_popup();
    ASSERT_TRUE(before);
    const std::vector<std::string> offered = Locale::offered();
    // The signal carries a position in the offered list and not a language code. A missing "de"
    // would give the list's size, which the next check refuses before it is emitted as a choice.
    const int de = int(std::find(offered.begin(), offered.end(), "de") - offered.begin());
    ASSERT_LT(de, int(offered.size()));

    engine::RecordingWebPage page;  // a web build, to see the language told to its page
    engine::OS::set_features({"web"});
    engine::OS::set_web_page(&page);
    before->locale_selected.emit(de);
    // The page is a local object, so the global pointer to it is cleared as soon as the signal has
    // been handled.
    engine::OS::set_web_page(nullptr);
    EXPECT_EQ(engine::TranslationServer::language(), "de");
    EXPECT_EQ(saved_settings().locale, "de");
    // Exactly one script: telling the page twice would fail as well as not telling it.
    ASSERT_EQ(page.scripts.size(), 1u);
    EXPECT_EQ(page.scripts[0], WebLocale::publish_script("de"));
    frame(2);
    SettingsPopup* after = map.settings_popup();
    ASSERT_TRUE(after);
    EXPECT_EQ(children_of_kind<SettingsPopup>(map), 1) << "the old one is gone";
    ASSERT_TRUE(after->switch_user_button);
    EXPECT_EQ(after->switch_user_button->get_node<engine::Label>("Label")->text(),
              engine::TranslationServer::translate("SWITCH_USER"));
    // If translate gave the key back, the comparison above would hold for an untranslated button
    // too, so that is ruled out here.
    EXPECT_NE(engine::TranslationServer::translate("SWITCH_USER"), "SWITCH_USER");
    EXPECT_EQ(after->lang_option->selected(), de);
}

TEST_F(ChromeTest, TheStoreRefreshesTheStripAndPresentsTheOrderFailedPage) {
    LevelMap& map = open_map(player);
    map.open_store();
    StorePopup* store = map.store_popup();
    ASSERT_TRUE(store);
    // The account and the signal carry the same amount, as they would after a refresh, and the
    // strip must show it with a thousands separator.
    player->coins = 1900;
    store->coins_refreshed.emit(1900);
    EXPECT_EQ(map.coin_label()->text(), "1,900");
    store->order_failed.emit();
    frame();
    EXPECT_EQ(children_of_kind<OrderFailedScreen>(map), 1);
}

// The order matters because the root may open a screen of its own on the request, and the board
// must not be left open beneath it.
TEST_F(ChromeTest, SignInOnTheLeaderboardClosesItBeforeAskingTheRoot) {
    services->settings->leaderboard_seen = true;
    answer_board(2);
    LevelMap& map = open_map(guest);
    settle();
    map.open_leaderboard();
    LeaderboardPopup* board = map.leaderboard_popup();
    ASSERT_TRUE(board);
    frame(2);
    ASSERT_TRUE(board->sign_in_button);
    // Starts as true so that the test also fails if the request never comes. The handler runs
    // during the signal and records whether the board was still open at that very moment, which a
    // check after the press couldn't tell.
    bool open_at_request = true;
    map.login_requested.connect([&] { open_at_request = map.leaderboard_popup() != nullptr; });
    board->sign_in_button->pressed.emit();
    EXPECT_EQ(login, 1);
    EXPECT_FALSE(open_at_request);
    frame(2);
    EXPECT_EQ(children_of_kind<LeaderboardPopup>(map), 0);
}

// ---- Screenshots of the map with a popup over it

TEST_F(ChromeTest, ScreenshotSettingsOverTheMap) {
    // Declared before the map opens and kept to the end of the test, so the map, the popup and the
    // shot are all made under the same build features.
    BuildFeatures as_players(BuildFeatures::PLAYERS);
    LevelMap& map = open_map(player);
    map.open_settings();
    frame(4);
    shoot_chrome(map, "settings");
    ASSERT_TRUE(map.settings_popup());
    expect_popup_whole(*map.settings_popup());
}

TEST_F(ChromeTest, ScreenshotLeaderboardOverTheMap) {
    BuildFeatures as_players(BuildFeatures::PLAYERS);
    answer_one_pack();
    answer_board(4);
    LevelMap& map = open_map(player);
    settle();
    click(center_of(*map.leader_button()));
    frame(4);
    shoot_chrome(map, "leaderboard");
    ASSERT_TRUE(map.leaderboard_popup());
    expect_popup_whole(*map.leaderboard_popup());
}

TEST_F(ChromeTest, ScreenshotStoreOverTheMap) {
    BuildFeatures as_players(BuildFeatures::PLAYERS);
    answer_one_pack();
    answer_board(1);
    LevelMap& map = open_map(player);
    settle();
    // The answer given before the map opened served the map; the store gets one of its own before
    // it is opened, and settle() lets it arrive before the shot.
    answer_one_pack();
    map.top_panel()->buy_pressed.emit();
    settle();
    shoot_chrome(map, "store");
    ASSERT_TRUE(map.store_popup());
    expect_popup_whole(*map.store_popup());
}

// A guest's strip names the guest in the language picked in the map's settings.
TEST_F(ChromeTest, AGuestsStripSpeaksTheLanguagePickedInTheSettings) {
    LevelMap& map = open_map(guest);
    // Fixes the starting language, so the change below can't pass on a strip that was German
    // already.
    EXPECT_EQ(map.top_panel()->name_label->shown_text(), "Guest");
    map.open_settings();
    const std::vector<std::string> offered = Locale::offered();
    const int german = int(std::find(offered.begin(), offered.end(), "de") - offered.begin());
    map.settings_popup()->locale_selected.emit(german);
    frame(2);
    // The label is asked for through the map again, so this holds whether the strip was rebuilt or
    // only given a new text.
    EXPECT_EQ(map.top_panel()->name_label->shown_text(), "Gast");
}

TEST_F(ChromeTest, TheCrownCaptionIsFittedAgainAfterALanguageChoice) {
    services->settings->leaderboard_seen = true;
    LevelMap& map = open_map(player);
    map.open_settings();
    const std::vector<std::string> offered = Locale::offered();
    const int es = int(std::find(offered.begin(), offered.end(), "es") - offered.begin());
    ASSERT_LT(es, int(offered.size()));
    // Kept as a number and not as a label, because the language choice may replace the label.
    const float english_w = map.leader_caption()->size().x;

    map.settings_popup()->locale_selected.emit(es);
    frame(2);
    const engine::Label& caption = *map.leader_caption();
    EXPECT_EQ(caption.shown_text(), "Clasificación");
    const auto font = caption.get_theme_font();
    ASSERT_TRUE(font);
    // The caption must be as wide as its word plus 8, so a word measuring 70 wants 78. It is
    // measured with the caption's own font and size, which keeps the test free of fixed widths.
    const float want = font->measure(float(caption.get_theme_font_size()), caption.shown_text()).x + 2 * 4;
    EXPECT_NEAR(caption.size().x, want, 0.5);
    // Without this a caption that kept its English width could pass if the two words happened to
    // be equally long.
    EXPECT_GT(std::abs(caption.size().x - english_w), 0.5f) << "sized for the new word";
    // The right edge may reach 534, which is 6 short of the 540 wide view; the small addition only
    // absorbs float rounding.
    EXPECT_LE(caption.global_rect().end().x, 540 - 6 + 1e-3);
}
