// The play screen's level flow on the real frame loop and the real rules: the children's
// order, frontier and play position, taps and drags, the move commit and its waits, the
// result and its commit, the win burst, next, retry and restart.

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/ui/label.h"
#include "scripts/play/combo_overlay.h"
#include "scripts/play/tile.h"
#include "scripts/rules/economy.h"
#include "scripts/rules/levels.h"
#include "tests/game/play/game_fixture.h"
#include "tests/support/game_controller_peer.h"

namespace {

// Adds nothing to the fixture, but its suite name becomes part of the temporary folder's name.
class GameFlowTest : public GameTest {};

TEST_F(GameFlowTest, ChildrenStandInDrawingOrderAndTheIntroCardTopsThem) {
    GameController& game = show_game();
    // At least seven, so the indices up to 6 can be read; further children may follow.
    ASSERT_GE(game.child_count(), 7);
    EXPECT_EQ(game.get_child(0), game.hud());
    EXPECT_EQ(game.get_child(1), game.fish_flight());
    EXPECT_EQ(game.get_child(2), game.view());
    EXPECT_EQ(game.get_child(3), game.combo_overlay());
    EXPECT_EQ(game.get_child(4), game.fish_layer());
    EXPECT_EQ(game.get_child(5), game.test_button());  // a debug build
    EXPECT_EQ(game.get_child(6), game.intro_card());
    // The flight node stands below the board, yet its fish are drawn in a layer of their own above
    // the board and the combo overlay.
    EXPECT_EQ(game.fish_flight()->fish_layer(), game.fish_layer());
    EXPECT_EQ(game.size(), tree->visible_size());
}

TEST_F(GameFlowTest, ABoardWaitingForAMoveIsNotRedrawnAndASelectionBlinksOnItsOwnClock) {
    GameController& game = show_game(0);
    dismiss_intro();
    frame(240);  // the board has come in
    // Clears any request left from the board's arrival, so that counting starts from a clean flag.
    tree->redrawn();
    // Counts the frames that ask for a redraw. The flag is cleared after each one, or a single
    // request would be counted again in every later frame.
    auto redraws_in = [&](int frames) {
        int redraws = 0;
        for (int i = 0; i < frames; ++i) {
            frame();
            redraws += tree->needs_redraw();
            tree->redrawn();
        }
        return redraws;
    };
    EXPECT_EQ(redraws_in(120), 0);
    EXPECT_GT(tree->next_update_in(), 0);
    tap_cell({4, 4});  // and one frame
    ASSERT_TRUE(game.view()->tile_at({4, 4})->is_selected());
    EXPECT_EQ(redraws_in(1), 1);
    // The brackets hold still for their interval, then fade out and in.
    const int still = int(Tile::SEL_BLINK_INTERVAL * 60) - 2;
    // Two frames of the interval have passed since the tap: the one inside it and the one counted
    // above. An interval of 1 s, for instance, would leave 58 frames, or 58/60 s.
    EXPECT_NEAR(tree->next_update_in(), still / 60.0, 1e-6);
    // Stops one frame short of the wait's end, so the fade has not begun.
    EXPECT_EQ(redraws_in(still - 1), 0);
    // The fade out and the fade in take 2 * SEL_BLINK_FADE * 60 frames together, and four more
    // leave room for the start and end.
    EXPECT_GT(redraws_in(int(2 * Tile::SEL_BLINK_FADE * 60) + 4), 60);
}

TEST_F(GameFlowTest, IntroCardNamesTheLevelItsGoalsAndMoves) {
    GameController& game = show_game(0);
    ASSERT_NE(game.intro_card(), nullptr);
    std::vector<std::string> texts;
    // A std::function, because the lambda calls itself by name to walk down the tree.
    std::function<void(engine::Node&)> collect = [&](engine::Node& node) {
        if (auto* label = dynamic_cast<engine::Label*>(&node)) texts.push_back(label->text());
        for (int i = 0; i < node.child_count(); ++i) collect(*node.get_child(i));
    };
    collect(*game.intro_card());
    const Level& level = game.current_level();
    // Levels count from 0 in the code and from 1 on screen, so level 0 is filled in as 1. The
    // level's name is itself a text key and is translated first.
    const std::string title = engine::fill(engine::tr("INTRO_TITLE"), {1, engine::tr(level.name)});
    const std::string moves = engine::fill(engine::tr("INTRO_IN_MOVES"), {level.moves});
    EXPECT_NE(std::find(texts.begin(), texts.end(), title), texts.end()) << title;
    EXPECT_NE(std::find(texts.begin(), texts.end(), moves), texts.end()) << moves;
    // Pins the English wording: the search above builds its title with the same translation calls,
    // so a missing text could match on both sides.
    EXPECT_EQ(title.rfind("Level 1: ", 0), 0u) << title;
}

// Replaying level 2 with the frontier at 5 leaves the frontier at 5 and goes on to 3. A start
// level of -1 plays the frontier itself, so 6 becomes 7 for both.
TEST_F(GameFlowTest, AWinMovesTheFrontierOnlyWhenTheFrontierWasPlayed) {
    struct Case {
        int start_level, frontier, frontier_after, playing_after;
    } cases[] = {{3, 3, 4, 4}, {2, 5, 5, 3}, {-1, 6, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start_level);
        // Set before the screen is made, which starts from it; the account is shared by all the
        // cases, so each one sets its own value.
        account->current_level = c.frontier;
        GameController& game = show_game(c.start_level);
        EXPECT_EQ(game.playing_level(), c.start_level >= 0 ? c.start_level : c.frontier);
        dismiss_intro();
        win_next_move();
        play_move();
        EXPECT_EQ(rules().status, GameLogic::Status::WON);
        EXPECT_EQ(account->current_level, c.frontier_after);
        EXPECT_EQ(game.playing_level(), c.playing_after);
        root->remove_child(game);
        // TearDown removes the screen when this pointer is set, so it must not keep pointing at
        // one that has already left the tree.
        screen = nullptr;
    }
}

TEST_F(GameFlowTest, AWinAtTheLastLevelTheGameAcceptsKeepsTheFrontierThere) {
    account->current_level = Levels::MAX_INDEX;
    GameController& game = show_game();
    dismiss_intro();
    win_next_move();
    // Opened before the move, because the win is committed while the move is played.
    engine::LogCapture log;
    play_move();
    ASSERT_EQ(rules().status, GameLogic::Status::WON);
    EXPECT_EQ(account->current_level, Levels::MAX_INDEX);
    // Read back from the file through a new object, so this checks what was saved and not the
    // account in memory.
    EXPECT_EQ(stored().list().front()->current_level, Levels::MAX_INDEX) << "saved as it was";
    EXPECT_EQ(game.playing_level(), Levels::MAX_INDEX) << "next plays it again";
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "the level after a win"));
    EXPECT_GT(account->total_fish, 0) << "the fish still count";
}

TEST_F(GameFlowTest, AWinIsSavedAtOnceAndTheResultWaitsForTheLastFlyer) {
    GameController& game = show_game();
    dismiss_intro();
    win_next_move();
    auto [a, b] = legal_move();
    drag_cells(a, b);
    // The second condition ends the wait when the replay finishes without any flyer, instead of
    // running to the frame cap.
    ASSERT_TRUE(run_until([&] { return game.fish_flight()->flights_running() > 0 || !game.is_animating(); }));
    // Saved while the replay and the flyers still run: a quit now keeps the win.
    EXPECT_EQ(stored().list().front()->current_level, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(game.result_panel(), nullptr);
    bool panel_before_landing = false;
    // The condition is tested before every frame, so a panel that shows while a fish is still in
    // the air is caught, even on the frame that ends the wait.
    ASSERT_TRUE(run_until([&] {
        if (game.result_panel() && game.fish_flight()->fish_in_flight() > 0) panel_before_landing = true;
        return game.result_panel() != nullptr;
    }));
    EXPECT_FALSE(panel_before_landing);
    EXPECT_EQ(game.hud()->shown_score(), rules().score);
    EXPECT_TRUE(game.result_panel()->won());
    // The profile is new and had no fish, so its total is exactly this round's score.
    EXPECT_EQ(stored().list().front()->total_fish, rules().score);
}

TEST_F(GameFlowTest, HudScoreMatchesTheRulesAfterEveryMoveCountedOnce) {
    GameController& game = show_game();
    dismiss_intro();
    // A move may end the round, so the loop stops early rather than look for a swap on a finished
    // board.
    for (int move = 0; move < 4 && rules().status == GameLogic::Status::PLAYING; ++move) {
        play_move();
        // The wait inside play_move covers the replay; this one lets the last flyers land before
        // the scores are compared.
        ASSERT_TRUE(run_until([&] { return game.fish_flight()->flights_running() == 0; }));
        EXPECT_EQ(game.hud()->shown_score(), rules().score) << "move " << move;
    }
}

TEST_F(GameFlowTest, ALostRoundCommitsNothingAndOffersTheContinueByCoins) {
    for (int coins : {0, 1}) {
        SCOPED_TRACE(coins);
        account->coins = coins;
        // The counter lives in the fixture and would otherwise carry over from one pass to the
        // next.
        saves = 0;
        GameController& game = show_game();
        dismiss_intro();
        lose_next_move();
        play_move();
        ASSERT_TRUE(run_until([&] { return game.result_panel() != nullptr; }));
        EXPECT_FALSE(game.result_panel()->won());
        EXPECT_TRUE(game.result_panel()->shows_continue());
        ASSERT_NE(game.result_panel()->continue_button(), nullptr);
        // The offer shows in both passes, but without a coin its button cannot be pressed.
        EXPECT_EQ(game.result_panel()->continue_button()->is_disabled(), coins == 0);
        EXPECT_EQ(account->current_level, 0);
        EXPECT_EQ(account->total_fish, 0);
        EXPECT_EQ(saves, 0);
        root->remove_child(game);
        screen = nullptr;
    }
}

TEST_F(GameFlowTest, TapsSelectDeselectMoveTheSelectionAndSwap) {
    GameController& game = show_game();
    dismiss_intro();
    auto [a, b] = legal_move();
    // Two rows down, or two up near the bottom edge: on a board 9 high, y 7 gives 5. The cell is
    // never a neighbour of a, so tapping one after the other cannot swap them.
    const Cell far{a.x, a.y + 2 < Board::HEIGHT ? a.y + 2 : a.y - 2};
    tap_cell(a);
    EXPECT_TRUE(view().tile_at(a)->is_selected());
    tap_cell(a);
    EXPECT_FALSE(view().tile_at(a)->is_selected());
    tap_cell(far);
    tap_cell(a);  // two cells away: the selection moves
    EXPECT_FALSE(view().tile_at(far)->is_selected());
    EXPECT_TRUE(view().tile_at(a)->is_selected());
    const int moves = rules().moves_left;
    tap_cell(b);
    EXPECT_TRUE(game.is_animating());
    // The move is spent as soon as the swap is accepted, while the replay still runs.
    EXPECT_EQ(rules().moves_left, moves - 1);
    // A tap while the move replays does nothing.
    const Cell other{0, 0};
    tap_cell(other);
    // The replay may have emptied this cell, so there may be no tile to ask.
    if (Tile* tile = view().tile_at(other)) {
        EXPECT_FALSE(tile->is_selected());
    }
    ASSERT_TRUE(run_until_idle());
}

TEST_F(GameFlowTest, ARefusedSwapSpendsNoMoveAndShowsNoResult) {
    GameController& game = show_game();
    dismiss_intro();
    // With one move left, a refused swap that was counted by mistake would use up the round.
    rules().moves_left = 1;
    auto [a, b] = refused_move();
    drag_cells(a, b);
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(rules().moves_left, 1);
    EXPECT_EQ(rules().status, GameLogic::Status::PLAYING);
    // A few more frames give a late result panel the chance to show.
    frame(10);
    EXPECT_EQ(game.result_panel(), nullptr);
    EXPECT_EQ(view().tile_at(a)->position(), view().cell_pos(a));
}

TEST_F(GameFlowTest, AnIgnoredDragSendsBothTilesHome) {
    GameController& game = show_game();
    dismiss_intro();
    rules().status = GameLogic::Status::LOST;  // the round is over: drags do nothing
    // The swap is a legal one, so it is the ended round and not the match rule that turns it down.
    auto [a, b] = legal_move();
    const int moves = rules().moves_left;
    drag_cells(a, b);
    // The slide home takes SWAP_TIME; five more frames let both tiles come to rest exactly on
    // their cells.
    frame(int(BoardView::SWAP_TIME / STEP) + 5);
    EXPECT_EQ(rules().moves_left, moves);
    EXPECT_FALSE(game.is_animating());
    EXPECT_EQ(view().tile_at(a)->position(), view().cell_pos(a));
    EXPECT_EQ(view().tile_at(b)->position(), view().cell_pos(b));
}

TEST_F(GameFlowTest, WinBurstFliesOneFishPerPointAboveThePanel) {
    struct Case {
        int score;
        size_t fish;
    } cases[] = {{7, 7}, {0, 0}, {50, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        GameController& game = show_game();
        // Set again in each pass, because the pass before added its score to the same account.
        account->total_fish = 100;
        rules().status = GameLogic::Status::WON;
        rules().score = c.score;
        // No move is played: the won state is written into the rules, then the result is committed
        // before it is shown, in the order of a real win.
        GameControllerPeer::commit_result(game);
        GameControllerPeer::show_result(game);
        frame(2);
        ASSERT_NE(game.result_panel(), nullptr);
        EXPECT_EQ(size_t(game.fish_layer()->child_count()), c.fish);
        if (c.fish > 0) {
            // Later children are drawn on top, so the fish layer, normally just above the combo
            // overlay, must have moved past the panel. Without fish its place does not matter.
            EXPECT_GT(game.fish_layer()->index(), game.result_panel()->index());
        }
        ASSERT_TRUE(run_until([&] { return game.fish_flight()->flights_running() == 0; }));
        // The count ends at the old total plus the score: 107 for 7 points, and still 100 for
        // none.
        EXPECT_EQ(game.result_panel()->fish_count_label()->text(), std::to_string(100 + c.score));
        root->remove_child(game);
        screen = nullptr;
    }
}

TEST_F(GameFlowTest, NextStartsTheFollowingLevelAndRetryTheSameOne) {
    GameController& game = show_game();
    dismiss_intro();
    win_next_move();
    play_move();
    ASSERT_TRUE(run_until([&] { return game.result_panel() != nullptr; }));
    // The same handler serves both results: after a win it starts the next level, after a loss the
    // same one.
    GameControllerPeer::on_result_button(game);
    frame();
    EXPECT_EQ(game.result_panel(), nullptr);
    EXPECT_EQ(game.current_level().index, 1);
    EXPECT_EQ(rules().status, GameLogic::Status::PLAYING);
    EXPECT_EQ(game.hud()->shown_score(), 0);
    ASSERT_NE(game.intro_card(), nullptr);
    dismiss_intro();
    lose_next_move();
    play_move();
    ASSERT_TRUE(run_until([&] { return game.result_panel() != nullptr; }));
    GameControllerPeer::on_result_button(game);
    EXPECT_EQ(game.current_level().index, 1);
    // The lost round had used its last move, so a full count shows that the level was set up anew.
    EXPECT_EQ(rules().moves_left, game.current_level().moves);
}

TEST_F(GameFlowTest, RestartRemovesTheResultAndTheNewRoundShowsItsOwn) {
    GameController& game = show_game();
    dismiss_intro();
    lose_next_move();
    play_move();
    ASSERT_TRUE(run_until([&] { return game.result_panel() != nullptr; }));
    GameControllerPeer::restart_level(game);
    frame();
    EXPECT_EQ(game.result_panel(), nullptr);
    EXPECT_EQ(rules().status, GameLogic::Status::PLAYING);
    dismiss_intro();
    lose_next_move();
    play_move();
    // The second panel is the point: anything left over from the first result that blocked a new
    // one would let this wait run out.
    EXPECT_TRUE(run_until([&] { return game.result_panel() != nullptr; }));
}

TEST_F(GameFlowTest, RestartDuringAWinningReplayStopsItAndTheOldMoveChangesNothing) {
    GameController& game = show_game();
    dismiss_intro();
    win_next_move();
    auto [a, b] = legal_move();
    drag_cells(a, b);
    // Three frames leave the replay unfinished, though the rules have already reported the win.
    frame(3);
    ASSERT_TRUE(game.is_animating());
    // Kept only to compare addresses; it must not be followed after the restart.
    BoardView* old_view = game.view();
    const int round = game.round();
    GameControllerPeer::restart_level(game);
    EXPECT_NE(game.view(), old_view);
    EXPECT_EQ(game.round(), round + 1);
    EXPECT_FALSE(game.is_animating());
    // The win was committed once, when the rules reported it; the restart plays level 2.
    EXPECT_EQ(account->current_level, 1);
    EXPECT_EQ(game.playing_level(), 1);
    // The new view has to take the old one's place among the children, or it would be drawn over
    // the overlay and the fish.
    EXPECT_EQ(game.get_child(2), game.view());
    // Three seconds of frames give any step left from the old move time to open a panel, save
    // again or land a fish.
    frame(int(3.0 / STEP));
    EXPECT_EQ(game.result_panel(), nullptr);
    EXPECT_EQ(account->current_level, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(game.fish_flight()->fish_in_flight(), 0);
    EXPECT_EQ(game.hud()->shown_score(), 0);
    // The new round plays on.
    dismiss_intro();
    play_move();
    EXPECT_EQ(rules().moves_left, game.current_level().moves - 1);
}

TEST_F(GameFlowTest, AnUnconfiguredScreenKeepsTheDevicesProfiles) {
    // The fixture has pointed the user data folder at its own fresh one, so the default file lies
    // there.
    Accounts device;  // the default file in the user data folder
    device.create_or_login("first@example.com");
    device.create_or_login("second@example.com");
    // With no configure call the screen gets no account and has to play on a profile of its own.
    GameController& game = show_game(-1, std::nullopt, false);
    dismiss_intro();
    win_next_move();
    play_move();
    // A new object reads the file again; had the win been saved over the device's list, the two
    // profiles would be gone.
    Accounts after;
    after.load();
    ASSERT_EQ(after.list().size(), 2u);
    EXPECT_EQ(after.list()[0]->email, "first@example.com");
    EXPECT_EQ(after.list()[1]->email, "second@example.com");
    EXPECT_EQ(game.account()->name, GameController::FRESH_PROFILE_NAME);
}

}  // namespace
