// The play screen's paid actions and popups without a server: the continue, the rainbow
// booster and the reroll with their confirmations and coin flights, the guest gate, the
// in-game settings popup (restart, quit, language, cat art) and the developer test panel.

#include <gtest/gtest.h>

#include "engine/base/os.h"
#include "engine/ui/spin_box.h"
#include "scripts/kit/candy_toggle.h"
#include "scripts/kit/confirm_popup.h"
#include "scripts/play/cat_art.h"
#include "scripts/play/settings_popup.h"
#include "scripts/play/shared_textures.h"
#include "scripts/play/splash_screen.h"
#include "scripts/play/test_popup.h"
#include "scripts/rules/economy.h"
#include "tests/game/play/game_fixture.h"
#include "tests/support/game_controller_peer.h"

namespace {

// Drives a real play screen through its paid actions, settings popup and developer panel, and
// checks what each leaves in the rules, the view, the account and the stored files. A test sets up
// the account, calls show_game, then triggers an action through GameControllerPeer, a click or an
// emitted signal, and steps frames before it looks at the result. The helpers work on the
// fixture's screen, so show_game must come before them. Popups are asked from the controller again
// after each step, because an action may close or rebuild them.
class GamePaidTest : public GameTest {
protected:
    // A lost round with its result panel shown.
    void lose_round() {
        // The intro card has to go before a move can be played, and the loss must be arranged
        // before that move. The panel is waited for, since it need not be there when play_move
        // returns. The helper returns void because ASSERT_TRUE requires it.
        dismiss_intro();
        lose_next_move();
        play_move();
        ASSERT_TRUE(run_until([&] { return screen->result_panel() != nullptr; }));
    }
    int rainbows() const { return screen->logic->board->count_rainbows(); }
};

// Both buttons must answer alike in each case: a coin opens the confirmation even though nothing
// is spent yet, a guest with no coins gets the sign-in prompt, and a signed-in player with no
// coins and no server gets nothing.
TEST_F(GamePaidTest, BoosterPressOpensTheConfirmationOrNothingByCoinsAndProfile) {
    struct Case {
        const char* name;
        int coins;
        bool guest;
        bool confirm, prompt;
    } cases[] = {
        {"one coin", 1, false, true, false},
        {"no coins, no server", 0, false, false, false},
        {"guest without coins", 0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        account->coins = c.coins;
        // The e-mail alone makes the account a guest here; no other field changes between the
        // cases.
        account->email = c.guest ? Account::GUEST_EMAIL : "player@example.com";
        GameController& game = show_game();
        for (bool reroll : {false, true}) {
            reroll ? GameControllerPeer::on_reroll_pressed(game) : GameControllerPeer::on_booster_pressed(game);
            frame();
            EXPECT_EQ(game.purchase_confirm() != nullptr, c.confirm) << reroll;
            EXPECT_EQ(game.guest_login_prompt() != nullptr, c.prompt) << reroll;
            EXPECT_EQ(game.booster_store(), nullptr);
            // Cancelling whichever popup opened lets the reroll pass start from a bare screen, and
            // shows that backing out costs no coin.
            if (ConfirmPopup* popup = game.purchase_confirm()) click(center_of(*popup->cancel_button()));
            if (ConfirmPopup* popup = game.guest_login_prompt()) click(center_of(*popup->cancel_button()));
            frame();
            EXPECT_EQ(game.purchase_confirm(), nullptr);
            EXPECT_EQ(game.guest_login_prompt(), nullptr);
        }
        EXPECT_EQ(account->coins, c.coins);
        // Each case needs a screen built from its own account values. The fixture's pointer is
        // cleared so that it doesn't go on naming the removed screen, and game must not be used
        // past this point.
        root->remove_child(game);
        screen = nullptr;
    }
}

TEST_F(GamePaidTest, GuestConfirmingThePromptAsksToSignIn) {
    account->email = Account::GUEST_EMAIL;
    GameController& game = show_game();
    int asked = 0;
    // The controller only announces the wish to sign in; counting the signal shows that one click
    // asks exactly once.
    game.login_requested.connect([&] { ++asked; });
    GameControllerPeer::on_booster_pressed(game);
    frame();
    ASSERT_NE(game.guest_login_prompt(), nullptr);
    // The label is looked up by its node name, so renaming that child breaks this test. The
    // expected text also needs English as the active language.
    auto* later = dynamic_cast<engine::Label*>(game.guest_login_prompt()->cancel_button()->get_node("Label"));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->text(), "Later");
    click(center_of(*game.guest_login_prompt()->confirm_button()));
    frame();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(game.guest_login_prompt(), nullptr);
}

// Five coins rule out an empty account as the reason for a refusal, which leaves the board as the
// only cause.
TEST_F(GamePaidTest, BoosterAndRerollAreRefusedAtTheCapAndWithoutCats) {
    account->coins = 5;
    GameController& game = show_game();
    const std::vector<Cell> cats = rules().cat_cells();
    // Two rainbows are enough to reach the cap, so the next booster press must open nothing.
    for (size_t i = 0; i < 2; ++i) rules().board->set_cell(cats[i], Board::RAINBOW);
    GameControllerPeer::on_booster_pressed(game);
    EXPECT_EQ(game.purchase_confirm(), nullptr);
    // The cells are read afresh from the changed board and all turned into cubes, which leaves the
    // reroll no cat to recolour.
    for (Cell c : rules().cat_cells()) rules().board->set_cell(c, Board::CUBE);
    GameControllerPeer::on_reroll_pressed(game);
    EXPECT_EQ(game.purchase_confirm(), nullptr);
    EXPECT_EQ(account->coins, 5);
}

TEST_F(GamePaidTest, ConfirmedBoosterPaysFliesACoinAndPlacesTheRainbow) {
    account->coins = 2;
    GameController& game = show_game();
    dismiss_intro();
    ASSERT_EQ(rainbows(), 0);
    GameControllerPeer::on_booster_pressed(game);
    frame();
    ASSERT_NE(game.purchase_confirm(), nullptr);
    click(center_of(*game.purchase_confirm()->confirm_button()));
    // Payment, save and the rainbow in the rules are all checked before the coin flight has ended:
    // 2 coins become 1, in memory and in the store, with a single save. Only the picture lags
    // behind, and input stays locked until it has caught up.
    EXPECT_EQ(account->coins, 1);
    EXPECT_EQ(stored().list().front()->coins, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(rainbows(), 1);
    EXPECT_TRUE(game.is_animating());
    EXPECT_TRUE(view().is_input_locked());
    ASSERT_TRUE(run_until_idle());
    EXPECT_FALSE(view().is_input_locked());
    int shown = 0;
    // Counts the cells where the rules hold a rainbow and the view has a tile, so a rainbow left
    // without its tile after the flight gives 0 instead of 1.
    for (int y = 0; y < Board::HEIGHT; ++y)
        for (int x = 0; x < Board::WIDTH; ++x)
            if (Tile* tile = view().tile_at({x, y}); tile && rules().board->get_cell({x, y}) == Board::RAINBOW) ++shown;
    EXPECT_EQ(shown, 1);
}

TEST_F(GamePaidTest, ConfirmedRerollPaysAndRecoloursEveryCatInAWave) {
    account->coins = 1;
    GameController& game = show_game();
    dismiss_intro();
    GameControllerPeer::on_reroll_pressed(game);
    frame();
    ASSERT_NE(game.purchase_confirm(), nullptr);
    click(center_of(*game.purchase_confirm()->confirm_button()));
    EXPECT_EQ(account->coins, 0);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(game.is_animating());
    ASSERT_TRUE(run_until_idle());
    // New colours could leave a board without a legal move; a paid reroll must end on a playable
    // one.
    EXPECT_TRUE(rules().has_any_move());
    GameControllerPeer::on_reroll_pressed(game);  // no coins left, no server: nothing opens
    EXPECT_EQ(game.purchase_confirm(), nullptr);
}

TEST_F(GamePaidTest, NearestCatToTheMiddleTakesTheFirstOnATie) {
    // The cells of the second row are all equally far from the point (4.5, 4.5), half a cell off
    // on each axis, so list order decides. The third row puts {5, 4} first and it wins over {4,
    // 4}. In the first row {4, 4} is 0.5 off on each axis, against 4.5 for {0, 0} and 3.5 for {8,
    // 8}.
    struct Case {
        std::vector<Cell> cells;
        Cell nearest;
    } cases[] = {
        {{{0, 0}, {4, 4}, {8, 8}}, {4, 4}},
        {{{4, 4}, {5, 5}, {4, 5}}, {4, 4}},  // all at the same distance
        {{{5, 4}, {4, 4}}, {5, 4}},
        {{{0, 8}}, {0, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameControllerPeer::nearest_cat_to_center(c.cells), c.nearest) << c.nearest.x << "," << c.nearest.y;
}

TEST_F(GamePaidTest, PaidContinueGivesFiveMovesAndPlaysOn) {
    account->coins = 1;
    GameController& game = show_game();
    lose_round();
    click(center_of(*game.result_panel()->continue_button()));
    frame();
    EXPECT_EQ(account->coins, 0);
    // The lost round had no moves to carry over, so the count equals CONTINUE_MOVES exactly. The
    // move played below then takes it down by one, which proves that the board accepts input
    // again.
    EXPECT_EQ(rules().moves_left, Economy::CONTINUE_MOVES);
    EXPECT_EQ(rules().status, GameLogic::Status::PLAYING);
    EXPECT_EQ(game.result_panel(), nullptr);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(game.is_animating());
    play_move();
    EXPECT_EQ(rules().moves_left, Economy::CONTINUE_MOVES - 1);
}

TEST_F(GamePaidTest, SettingsPopupRestartsQuitsAndStoresTheSwitches) {
    GameController& game = show_game();
    int quits = 0;
    game.exit_to_map.connect([&] { ++quits; });
    lose_round();
    // Opened through the HUD's signal to cover that connection too; the second opening further
    // down calls the controller directly.
    game.hud()->settings_requested.emit();
    frame();
    SettingsPopup* popup = game.settings_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->restart_button, nullptr);
    EXPECT_NE(popup->quit_button, nullptr);
    // Inside a level the popup offers restart and quit, but no change of user.
    EXPECT_EQ(popup->switch_user_button, nullptr);
    popup->music_toggled.emit(false);
    popup->sfx_toggled.emit(false);
    // A second Settings object loaded from the same path shows that the switches reached the file,
    // not just the object in memory.
    Settings read(settings->path());
    read.load();
    EXPECT_FALSE(read.music_enabled);
    EXPECT_FALSE(read.sfx_enabled);
    // Restarting from the settings over a lost round must clear both layers, the popup and the
    // result panel, and put the rules back to PLAYING.
    click(center_of(*popup->restart_button));
    frame();
    EXPECT_EQ(game.settings_popup(), nullptr);
    EXPECT_EQ(game.result_panel(), nullptr);
    EXPECT_EQ(rules().status, GameLogic::Status::PLAYING);
    // The restart closed the first popup, so its pointer is no longer usable and a new popup is
    // opened for quitting.
    GameControllerPeer::show_settings(game);
    frame();
    click(center_of(*game.settings_popup()->quit_button));
    frame();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(game.settings_popup(), nullptr);
}

TEST_F(GamePaidTest, LanguageChoiceRebuildsTheSettingsPopupInTheNewLanguage) {
    GameController& game = show_game();
    GameControllerPeer::show_settings(game);
    frame();
    SettingsPopup* before = game.settings_popup();
    ASSERT_NE(before, nullptr);
    const std::vector<std::string> offered = Locale::offered();
    // The signal carries a position in the offered list, not a language code. If "de" were not
    // offered, this would be the list's size, one past the last valid position.
    const int german = int(std::find(offered.begin(), offered.end(), "de") - offered.begin());
    before->locale_selected.emit(german);
    frame(2);
    SettingsPopup* after = game.settings_popup();
    ASSERT_NE(after, nullptr);
    // The old pointer is only compared, never followed, because its popup has been replaced by
    // now.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->title_label->shown_text(), "Einstellungen");
    Settings read(settings->path());
    read.load();
    EXPECT_EQ(read.locale, "de");
}

// The index of a language in the settings' list.
int offered_index(const std::string& code) {
    const std::vector<std::string> offered = Locale::offered();
    // A code that is not offered gives the list's size, so callers must pass an offered one.
    return int(std::find(offered.begin(), offered.end(), code) - offered.begin());
}

// The texts a label shows under a node, depth first.
std::vector<std::string> shown_texts(const engine::Node& node) {
    std::vector<std::string> texts;
    // A node's own text comes before those of its children. Visibility is not asked, so texts of
    // hidden labels are collected as well.
    if (auto* label = dynamic_cast<const engine::Label*>(&node)) texts.push_back(label->shown_text());
    for (const auto& child : node.children())
        for (std::string& text : shown_texts(*child)) texts.push_back(std::move(text));
    return texts;
}

// A language picked in the settings mid-level: the intro card under them speaks it too,
// still under the rebuilt settings, and its start pill still starts the round.
TEST_F(GamePaidTest, LanguageChoiceWithTheIntroCardUpShowsTheCardInTheNewLanguage) {
    // Level index 0 is what the card calls level 1, and the goal and move counts expected below
    // belong to that level.
    GameController& game = show_game(0);
    ASSERT_NE(game.intro_card(), nullptr);
    GameControllerPeer::show_settings(game);
    frame();
    struct Case {
        const char *language, *title, *goal, *moves, *start;
    } cases[] = {{"de", "Level 1: Schätzchen", "Sammle 26 Katzen", "In 28 Zügen", "Los!"},
                 {"ja", "レベル1：かわいこちゃん", "ネコを26匹集めよう", "28手以内で", "スタート！"}};
    // Both languages run on the same screen, so the second case switches from German to Japanese.
    // Card and popup are fetched anew each time, as the choice may have replaced them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        game.settings_popup()->locale_selected.emit(offered_index(c.language));
        frame(2);
        IntroCard* card = game.intro_card();
        ASSERT_NE(card, nullptr);
        const std::vector<std::string> texts = shown_texts(*card);
        for (const char* text : {c.title, c.goal, c.moves, c.start})
            EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
        // Children with a higher index lie on top, so the settings must hold the last index even
        // after the card has been rebuilt.
        EXPECT_EQ(game.child_count() - 1, game.settings_popup()->index());  // the settings stay on top
        EXPECT_LE(card->size().x, WoodCard::MAX_W);
    }
    game.settings_popup()->closed.emit();
    frame();
    dismiss_intro();
}

// A lost round's panel under the settings: its continue offer follows the new language.
TEST_F(GamePaidTest, LanguageChoiceOverALossShowsTheContinueOfferInTheNewLanguage) {
    account->coins = 3;
    GameController& game = show_game();
    dismiss_intro();
    lose_next_move();
    play_move();
    ASSERT_TRUE(run_until([&] { return game.result_panel() != nullptr; }));
    GameControllerPeer::show_settings(game);
    frame();
    game.settings_popup()->locale_selected.emit(offered_index("de"));
    frame(2);
    ASSERT_NE(game.result_panel(), nullptr);
    const std::vector<std::string> texts = shown_texts(*game.result_panel());
    // The search compares whole label texts. Finding the German offer is not enough: the last
    // check makes sure that no English one is left beside it.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "+5 Züge"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Keine Züge mehr!"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "+5 moves"), texts.end());
}

// The settings opened during the losing move's replay: the result panel that follows comes
// under them, hidden, and shows once they close.
TEST_F(GamePaidTest, AResultDuringTheSettingsComesUnderThem) {
    GameController& game = show_game();
    dismiss_intro();
    lose_next_move();
    // The move is dragged directly so that its replay is still running when the settings open; the
    // assertion below confirms that this window was hit.
    auto [a, b] = legal_move();
    drag_cells(a, b);
    ASSERT_TRUE(game.is_animating());
    GameControllerPeer::show_settings(game);
    frame();
    ASSERT_TRUE(run_until([&] { return game.result_panel() != nullptr; }));
    frame();
    EXPECT_LT(game.result_panel()->index(), game.settings_popup()->index());
    EXPECT_FALSE(game.result_panel()->is_visible_in_tree());
    game.settings_popup()->closed.emit();
    frame();
    EXPECT_TRUE(game.result_panel()->is_visible_in_tree());
}

TEST_F(GamePaidTest, CatArtChoicePutsTheNewSetOnTheBoardAndInTheSettings) {
    GameController& game = show_game();
    // Holding its own reference keeps the first texture available for comparison after the view
    // has switched sets.
    const engine::TextureRef classic = view().cat_textures()[0];
    GameControllerPeer::set_cat_art_variant(game, CatArt::VARIANT_RETRO);
    // The comparison relies on SharedTextures::load giving the same texture for the same path. The
    // view and the controller's assets must both have moved to the new set.
    EXPECT_EQ(view().cat_textures()[0], SharedTextures::load(CatArt::cat_path(CatArt::VARIANT_RETRO, 0)));
    EXPECT_NE(view().cat_textures()[0], classic);
    EXPECT_EQ(view().cat_textures()[0], game.assets()->cat_textures[0]);
    Settings read(settings->path());
    read.load();
    EXPECT_EQ(read.cat_art_variant, CatArt::VARIANT_RETRO);
    GameControllerPeer::set_cat_art_variant(game, CatArt::VARIANT_CLASSIC);
    EXPECT_EQ(view().cat_textures()[0], classic);
}

TEST_F(GamePaidTest, TestPanelShowsTheConfigurationAndJumpsToALevel) {
    // The flag and the level are set before the screen is built, and the panel has to show them
    // when it opens.
    settings->force_rainbow = true;
    account->current_level = 4;
    GameController& game = show_game();
    ASSERT_NE(game.test_button(), nullptr);
    click(center_of(*game.test_button()));
    frame();
    TestPopup* panel = game.test_popup();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->rainbow_toggle->is_on());
    EXPECT_FALSE(panel->line_toggle->is_on());
    EXPECT_TRUE(panel->backing_toggle->is_on());
    // Levels are stored from 0 and shown from 1: stored level 4 reads as 5 here, and choosing 7
    // below starts level index 6.
    EXPECT_EQ(panel->level_spin->value(), 5);
    EXPECT_NE(panel->server_label->text().find("http"), std::string::npos);
    // The panel only emits signals; the rules and the view must follow at once, without a frame in
    // between.
    panel->force_line_clear_toggled.emit(true);
    EXPECT_TRUE(rules().force_line_clear);
    panel->show_backing_toggled.emit(false);
    EXPECT_FALSE(view().is_showing_backing());
    panel->level_spin->set_value(7);
    click(center_of(*panel->go_button));
    frame();
    EXPECT_EQ(game.test_popup(), nullptr);
    EXPECT_EQ(game.playing_level(), 6);
    EXPECT_EQ(account->current_level, 6);
    EXPECT_EQ(game.current_level().index, 6);
    EXPECT_EQ(stored().list().front()->current_level, 0);  // written with the next save
    ASSERT_NE(game.intro_card(), nullptr);
}

TEST_F(GamePaidTest, ReplayIntroPutsTheVideoOverTheGameUntilItFinishes) {
    GameController& game = show_game();
    GameControllerPeer::show_test_popup(game);
    frame();
    click(center_of(*game.test_popup()->intro_button));
    frame();
    EXPECT_EQ(game.test_popup(), nullptr);
    ASSERT_NE(game.intro_video(), nullptr);
    // The last child index puts the video above everything else on the screen.
    EXPECT_EQ(game.intro_video()->index(), game.child_count() - 1);
    ASSERT_TRUE(run_until([&] { return game.intro_video() == nullptr; }));
}

TEST_F(GamePaidTest, TestButtonOnlyInDebugAndBetaBuilds) {
    struct Case {
        std::vector<std::string> features;
        bool button;
    } cases[] = {{{}, true}, {{"release"}, false}, {{"release", "beta"}, true}};
    // The features are shared by the whole process, so they are kept here and put back at the end.
    // The loop uses EXPECT rather than ASSERT, so a failed check still reaches the restoring line.
    const std::vector<std::string> before = engine::OS::features();
    for (const Case& c : cases) {
        engine::OS::set_features(c.features);
        GameController& game = show_game();
        EXPECT_EQ(game.test_button() != nullptr, c.button) << c.features.size();
        root->remove_child(game);
        screen = nullptr;
    }
    engine::OS::set_features(before);
}

}  // namespace
