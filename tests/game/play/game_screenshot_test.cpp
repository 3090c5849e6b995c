// The play screen as a player sees it (the players' build), in English, German and Japanese:
// the intro card over the board (also after a language choice in the settings), a cascade
// with fish in flight, a win with its burst, a loss with the continue, the booster
// confirmation, the reroll wave, the store over a level (real server), the guest gate, the
// settings popup in a level and over a loss; and, in the developer build, the developer test
// panel. Each picture is written
// to build/screenshots/game_<scene>_<language>.png; the checks are what a player notices:
// the piece lies inside the window, no text of it is cut off, it is really drawn, and what
// moves is caught mid-way.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/ui/label.h"
#include "engine/ui/spin_box.h"
#include "engine/ui/texture_rect.h"
#include "scripts/kit/candy_toggle.h"
#include "scripts/kit/confirm_popup.h"
#include "scripts/net/api.h"
#include "scripts/net/real_transport.h"
#include "scripts/play/settings_popup.h"
#include "scripts/play/test_popup.h"
#include "scripts/play/tile.h"
#include "scripts/store/store_popup.h"
#include "tests/game/play/game_fixture.h"
#include "tests/support/build_features.h"
#include "tests/support/game_controller_peer.h"
#include "tests/support/server_process.h"
#include "tests/support/wait_bound.h"

namespace {

constexpr float SLACK = 0.5f;  // px of rounding

::testing::AssertionResult inside(const engine::Rect2& inner, const engine::Rect2& outer, const std::string& what) {
    const bool ok = inner.position.x >= outer.position.x - SLACK && inner.position.y >= outer.position.y - SLACK &&
                    inner.end().x <= outer.end().x + SLACK && inner.end().y <= outer.end().y + SLACK;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " (" << inner.position.x << ", " << inner.position.y << ", "
                                         << inner.size.x << " x " << inner.size.y << ") leaves (" << outer.position.x
                                         << ", " << outer.position.y << ", " << outer.size.x << " x " << outer.size.y
                                         << ")";
}

// Every shown text under `node` lies inside `area` and gets the room its text needs.
::testing::AssertionResult texts_fit(const engine::Node& node, const engine::Rect2& area) {
    for (int i = 0; i < node.child_count(); ++i) {
        const engine::Node& child = *node.get_child(i);
        if (auto* label = dynamic_cast<const engine::Label*>(&child);
            label && label->is_visible_in_tree() && !label->shown_text().empty()) {
            const engine::Rect2 rect = label->global_rect();
            if (auto in = inside(rect, area, "\"" + label->shown_text() + "\""); !in) return in;
            const engine::TextLayout* layout = label->text_layout();
            if (layout && (layout->size.x > rect.size.x + 1 || layout->size.y > rect.size.y + 1))
                return ::testing::AssertionFailure()
                       << "\"" << label->shown_text() << "\" needs " << layout->size.x << " x " << layout->size.y
                       << ", has " << rect.size.x << " x " << rect.size.y;
        }
        if (auto fit = texts_fit(child, area); !fit) return fit;
    }
    return ::testing::AssertionSuccess();
}

class GameScreenshotTest : public GameTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Locale::apply(GetParam());
        settings->locale = GetParam();
        account->coins = 3;
    }

    engine::Rect2 screen_rect() const { return {{0, 0}, tree->visible_size()}; }
    // A player's picture: no developer control shows.
    void shot(const std::string& scene) {
        EXPECT_EQ(screen->test_button(), nullptr) << "the developer's Test button in a player's picture";
        shoot_scene(scene);
    }
    void shoot_scene(const std::string& scene) { shoot_as("game_" + scene + "_" + GetParam(), tree->visible_size()); }
    // The card's own action, whatever lies over it in a staged scene.
    void start_level() {
        if (IntroCard* card = screen->intro_card()) card->dismissed.emit();
        frame();
    }
    // The board's cells in global coordinates.
    engine::Rect2 board_rect() {
        const engine::Vec2 first = cell_point({0, 0}), last = cell_point({Board::WIDTH - 1, Board::HEIGHT - 1});
        const engine::Vec2 half = (last - first) * (0.5f / float(Board::WIDTH - 1));
        return {first - half, last - first + half * 2};
    }
    std::vector<engine::TextureRect*> flyers(const engine::TextureRef& texture = {}) const {
        std::vector<engine::TextureRect*> out;
        engine::Control* layer = screen->fish_layer();
        for (int i = 0; i < layer->child_count(); ++i)
            if (auto* image = dynamic_cast<engine::TextureRect*>(layer->get_child(i));
                image && image->is_visible() && (!texture || image->texture() == texture))
                out.push_back(image);
        return out;
    }
    // Share of the rectangle (2x pixels) that `piece` paints.
    double coverage(engine::CanvasItem& piece, const engine::Rect2& rect) {
        const engine::Vec2 size = tree->visible_size();
        const std::vector<bool> ink = ink_of(piece, size);
        const int width = int(size.x * 2);
        long painted = 0, total = 0;
        for (int y = int(rect.position.y * 2); y < int(rect.end().y * 2); ++y)
            for (int x = int(rect.position.x * 2); x < int(rect.end().x * 2); ++x, ++total)
                painted += ink[size_t(y) * size_t(width) + size_t(x)];
        return total ? double(painted) / double(total) : 0;
    }
    // A popup as it should be: its panel inside the window, really drawn, every text whole.
    void expect_popup(BasePopup& popup) {
        ASSERT_NE(popup.panel(), nullptr);
        const engine::Rect2 panel = popup.panel()->global_rect();
        EXPECT_TRUE(inside(panel, screen_rect(), "panel"));
        EXPECT_TRUE(texts_fit(popup, panel));
        EXPECT_GT(coverage(popup, panel), 0.9);
    }
    void expect_buttons_in(const engine::Control& panel, std::initializer_list<const engine::Control*> buttons) {
        for (const engine::Control* button : buttons) {
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(inside(button->global_rect(), panel.global_rect(), "button"));
        }
    }
    // Plays moves until one cascades in three waves or more, and leaves it replaying: on the
    // fixture's board that replay outlasts the fish's climb above the board.
    void drag_a_cascade() {
        const int moves = rules().moves_left;  // the HUD keeps showing the level's budget
        for (int attempt = 0; attempt < 40; ++attempt) {
            rules().moves_left = moves;
            auto [a, b] = legal_move();
            drag_cells(a, b);
            if (rules().last_steps.size() >= 3) return;
            ASSERT_TRUE(run_until_idle());
        }
        FAIL() << "no move cascaded";
    }
    void show_result() {
        play_move();
        ASSERT_TRUE(run_until([&] { return screen->result_panel() != nullptr; }));
    }

    BuildFeatures as_players{BuildFeatures::PLAYERS};
};

TEST_P(GameScreenshotTest, IntroCardOverTheBoard) {
    show_game();
    frame(30);
    IntroCard* card = screen->intro_card();
    ASSERT_NE(card, nullptr);
    shot("intro");
    const engine::Rect2 rect = card->global_rect();
    EXPECT_TRUE(inside(rect, screen_rect(), "card"));
    EXPECT_TRUE(board_rect().has_point(rect.center()));
    EXPECT_TRUE(texts_fit(*card, rect));
    EXPECT_GT(coverage(*card, rect), 0.9);
}

// A level of cubes sealing empty cells (level 8): the cube as the goal's icon on the card and
// in the tray, the cubes of both levels on the board and the empty cells below them as
// hollows, for a person to look at.
TEST_P(GameScreenshotTest, CubesAndEmptyCellsOfLevelEight) {
    show_game(7);
    frame(30);
    ASSERT_EQ(screen->current_level().goal.kind, Goal::CLEAR_CUBES);
    IntroCard* card = screen->intro_card();
    ASSERT_NE(card, nullptr);
    shot("cubes_intro");
    EXPECT_TRUE(texts_fit(*card, card->global_rect()));
    start_level();
    frame(10);
    shot("cubes_board");
    int empty = 0;
    for (int i = 0; i < Board::CELLS; ++i) {
        const Cell c = Board::cell_at(i);
        empty += rules().board->get_cell(c) == Board::EMPTY;
    }
    EXPECT_GT(empty, 0) << "the sealed cells stay empty until their cube breaks";
}

// The intro card of a level begun in another language, after the player picked this one in
// the settings: the card speaks it, whole inside its frame.
TEST_P(GameScreenshotTest, IntroCardAfterALanguageChoice) {
    const std::string chosen = GetParam();
    Locale::apply(chosen == "en" ? "de" : "en");
    show_game();
    GameControllerPeer::show_settings(*screen);
    frame();
    const std::vector<std::string> offered = Locale::offered();
    const int index = int(std::find(offered.begin(), offered.end(), chosen) - offered.begin());
    screen->settings_popup()->locale_selected.emit(index);
    frame(2);
    screen->settings_popup()->closed.emit();
    frame(30);
    IntroCard* card = screen->intro_card();
    ASSERT_NE(card, nullptr);
    shot("intro_after_language_choice");
    const engine::Rect2 rect = card->global_rect();
    EXPECT_TRUE(inside(rect, screen_rect(), "card"));
    EXPECT_TRUE(texts_fit(*card, rect));
    auto* title = card->content_box->get_node<engine::Label>("Title");
    ASSERT_NE(title, nullptr);
    const std::string name = engine::tr(screen->current_level().name);
    EXPECT_EQ(title->shown_text(), engine::fill(engine::tr("INTRO_TITLE"), {1, name}));
}

TEST_P(GameScreenshotTest, CascadeWithFishInFlight) {
    show_game();
    start_level();
    drag_a_cascade();
    const float board_top = board_rect().position.y;
    // Fish well on their way: above the board, while the cascade still plays.
    ASSERT_TRUE(run_until([&] {
        auto fish = flyers(screen->assets()->fish);
        return std::count_if(fish.begin(), fish.end(),
                             [&](auto* f) { return f->global_rect().center().y < board_top; }) >= 3;
    }));
    shot("cascade");
    EXPECT_TRUE(screen->is_animating());
    for (engine::TextureRect* fish : flyers(screen->assets()->fish))
        EXPECT_TRUE(inside(fish->global_rect(), screen_rect().grow(FishFlight::FISH_SIZE), "fish"));
    EXPECT_TRUE(run_until_idle());
}

TEST_P(GameScreenshotTest, WinWithTheBurst) {
    show_game();
    start_level();
    // A round played up to a score goal of a few hundred, won by the next move.
    constexpr int PLAYED = 480;
    rules().goal.kind = Goal::SCORE;
    rules().goal.target = PLAYED + 1;
    rules().goal2.target = 0;
    rules().score = PLAYED;
    show_result();
    ResultPanel* panel = screen->result_panel();
    ASSERT_TRUE(panel->won());
    ASSERT_NE(panel->fish_count_label(), nullptr);
    // The burst's first fish are in the air between the score tray and the count.
    const engine::Rect2 tray = screen->hud()->score_tray()->global_rect();
    auto airborne = [&] {
        int n = 0;
        for (engine::TextureRect* fish : flyers(screen->assets()->fish))
            n += !tray.has_point(fish->global_rect().center()) && screen_rect().has_point(fish->global_rect().center());
        return n;
    };
    // Caught with the count already rising and more fish on their way.
    engine::Label* count = panel->fish_count_label();
    ASSERT_TRUE(run_until([&] { return count->text() != "0" && airborne() >= 10; }));
    shot("win");
    EXPECT_TRUE(inside(count->global_rect(), panel->global_rect(), "fish count"));
    EXPECT_GT(screen->fish_layer()->index(), panel->index());
    EXPECT_TRUE(inside(panel->global_rect(), screen_rect(), "result panel"));
    EXPECT_TRUE(texts_fit(*panel, panel->global_rect()));
}

TEST_P(GameScreenshotTest, LossWithTheContinue) {
    show_game();
    start_level();
    rules().moves_left = 1;  // the level's own goal stays far out of reach
    show_result();
    frame(30);
    shot("loss");
    ResultPanel* panel = screen->result_panel();
    ASSERT_FALSE(panel->won());
    ASSERT_NE(panel->continue_button(), nullptr);
    EXPECT_FALSE(panel->continue_button()->is_disabled());
    EXPECT_TRUE(inside(panel->global_rect(), screen_rect(), "result panel"));
    expect_buttons_in(*panel, {panel->continue_button()});
    EXPECT_TRUE(texts_fit(*panel, panel->global_rect()));
}

TEST_P(GameScreenshotTest, BoosterConfirmation) {
    show_game();
    start_level();
    GameControllerPeer::on_booster_pressed(*screen);
    frame(20);
    shot("booster_confirm");
    ConfirmPopup* popup = screen->purchase_confirm();
    ASSERT_NE(popup, nullptr);
    expect_popup(*popup);
    expect_buttons_in(*popup->panel(), {popup->confirm_button(), popup->cancel_button()});
}

TEST_P(GameScreenshotTest, RerollWaveMidWay) {
    show_game();
    start_level();
    GameControllerPeer::on_reroll_pressed(*screen);
    frame(5);
    ASSERT_NE(screen->purchase_confirm(), nullptr);
    click(center_of(*screen->purchase_confirm()->confirm_button()));
    // Some tiles have popped into their new cats, others still wait for the wave.
    auto popping = [&] {
        int n = 0;
        for (int i = 0; i < Board::CELLS; ++i)
            if (Tile* tile = view().tile_at(Board::cell_at(i))) n += tile->scale().x > 1.01f;
        return n;
    };
    auto waiting = [&] {
        int n = 0;
        for (int i = 0; i < Board::CELLS; ++i)
            if (Tile* tile = view().tile_at(Board::cell_at(i))) n += std::abs(tile->scale().x - 1) < 1e-4f;
        return n;
    };
    // A few rings into the wave: the pops run several rings deep at once.
    ASSERT_TRUE(run_until([&] { return popping() >= 16; }));
    shot("reroll_wave");
    EXPECT_GT(waiting(), 10);
    EXPECT_TRUE(screen->is_animating());
    EXPECT_TRUE(run_until_idle());
}

TEST_P(GameScreenshotTest, SettingsPopupInALevel) {
    show_game();
    start_level();
    GameControllerPeer::show_settings(*screen);
    frame(20);
    shot("settings");
    ASSERT_NE(screen->settings_popup(), nullptr);
    expect_popup(*screen->settings_popup());
}

// The settings opened over a lost round's card: the popup alone shows, over the dimmed
// screen, and nothing of the card peeks out around its panel.
TEST_P(GameScreenshotTest, SettingsPopupOverALoss) {
    show_game();
    start_level();
    lose_next_move();
    show_result();
    GameControllerPeer::show_settings(*screen);
    frame(20);
    shot("settings_over_loss");
    ASSERT_NE(screen->settings_popup(), nullptr);
    expect_popup(*screen->settings_popup());
    EXPECT_FALSE(screen->result_panel()->is_visible_in_tree());
    screen->settings_popup()->closed.emit();
    frame();
    EXPECT_TRUE(screen->result_panel()->is_visible_in_tree());
}

TEST_P(GameScreenshotTest, TestPanel) {
    BuildFeatures as_developers(BuildFeatures::DEVELOPERS);
    show_game();
    start_level();
    ASSERT_NE(screen->test_button(), nullptr);
    GameControllerPeer::show_test_popup(*screen);
    frame(20);
    shoot_scene("test_panel");
    TestPopup* panel = screen->test_popup();
    ASSERT_NE(panel, nullptr);
    expect_popup(*panel);
    expect_buttons_in(*panel->panel(),
                      {panel->rainbow_toggle, panel->line_toggle, panel->backing_toggle, panel->level_spin});
}

TEST_P(GameScreenshotTest, GuestGate) {
    account->email = Account::GUEST_EMAIL;
    account->coins = 0;
    show_game();
    start_level();
    GameControllerPeer::on_booster_pressed(*screen);
    frame(20);
    shot("guest_gate");
    ConfirmPopup* prompt = screen->guest_login_prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(screen->booster_store(), nullptr);
    expect_popup(*prompt);
    expect_buttons_in(*prompt->panel(), {prompt->confirm_button(), prompt->cancel_button()});
}

// The coin store opened from the booster with no coins, its packs from the real server.
TEST_P(GameScreenshotTest, StoreOverALevel) {
    ServerProcess server((dir / "game.db").string());
    ASSERT_TRUE(server.start());
    auto* transport = &tree->root().add_child(std::make_unique<RealTransport>());
    auto* api = &tree->root().add_child(std::make_unique<Api>());
    api->configure(transport, server.base_url(), nullptr);
    Services with_server = services();
    with_server.api = api;
    account->coins = 0;
    show_game(-1, with_server);
    start_level();
    GameControllerPeer::on_booster_pressed(*screen);
    StorePopup* store = screen->booster_store();
    ASSERT_NE(store, nullptr);
    for (WaitBound bound; store->pack_buttons.empty() && bound.more();) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(store->pack_buttons.empty());
    frame(20);
    shot("store");
    EXPECT_GT(store->index(), view().index());
    const engine::Rect2 panel = store->panel()->global_rect();
    EXPECT_TRUE(inside(panel, screen_rect(), "store panel"));
    EXPECT_GT(coverage(*store, panel), 0.9);
    const engine::Button* first = store->pack_buttons.front();
    EXPECT_TRUE(inside(first->global_rect(), panel, "first pack"));
    EXPECT_TRUE(texts_fit(*first, panel));
    root->remove_child(*screen);  // before the server and the API go
    screen = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Languages, GameScreenshotTest, ::testing::Values("en", "de", "ja"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
