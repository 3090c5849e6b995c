// The play screen against the real game server on loopback: the coin store opened from the
// booster and the reroll, a confirmation after coins arrived, a balance the server corrects,
// and level 1 won by pointer events alone with the profile pushed and read back.

#include <gtest/gtest.h>

#include "scripts/kit/confirm_popup.h"
#include "scripts/play/board_view.h"
#include "scripts/play/fish_flight.h"
#include "scripts/play/game_controller.h"
#include "scripts/play/intro_card.h"
#include "scripts/play/result_panel.h"
#include "scripts/store/store_popup.h"
#include "tests/game/play/game_fixture.h"
#include "tests/support/game_controller_peer.h"
#include "tests/support/ui_client_server_fixture.h"
#include "tests/support/game_logic_peer.h"

namespace {

// Signs a test account in to the server, mounts a play screen for it and drives that screen by
// clicks, pointer events and the peer's button handlers. A progress_saved signal from the screen
// is counted in saves and pushed through sync, so a test can follow a change from the account on
// the device to the profile on the server. A test signs in first and then calls show_game, which
// sets the game pointer that drag_a_legal_move and TearDown rely on.
class GameServerTest : public UiClientServerTest {
protected:
    void TearDown() override {
        // The save handler captures this fixture, so the screen leaves the tree while sync still
        // exists. A test that removes the screen itself sets game to null, which skips this step.
        if (game) screen->remove_child(*game);
        UiClientServerTest::TearDown();
    }
    // The handler is connected before add_child, so a save raised on entering the tree would be
    // counted too. The tree owns the controller; the returned reference is good until it is
    // removed.
    GameController& show_game(std::shared_ptr<Account> account) {
        auto made = std::make_unique<GameController>();
        made->configure(account, services());
        made->progress_saved.connect([this](std::shared_ptr<Account> acc) {
            ++saves;
            sync->push(acc);  // as the root does
        });
        game = &screen->add_child(std::move(made));
        tree.update(1.0 / 60);
        return *game;
    }
    // A failed ASSERT returns from this helper only, and the calling test goes on.
    void press_card_button(engine::Node& card) {
        engine::Button* button = first_button(card);
        ASSERT_NE(button, nullptr);
        click(*button);
    }
    // A legal swap found by the rules, dragged with the mouse through the view.
    void drag_a_legal_move() {
        GameLogic& rules = *game->logic;
        // Only the right and lower neighbours are tried, so each adjacent pair comes up once. The
        // bounds test stands first, which keeps cells off the board away from the rules.
        for (int y = 0; y < Board::HEIGHT; ++y)
            for (int x = 0; x < Board::WIDTH; ++x)
                for (Cell d : {Cell{1, 0}, Cell{0, 1}}) {
                    const Cell a{x, y}, b{x + d.x, y + d.y};
                    if (b.x >= Board::WIDTH || b.y >= Board::HEIGHT || !GameLogicPeer::is_legal_swap(rules, a, b))
                        continue;
                    const engine::Vec2 from = game->view()->cell_global_center(a);
                    const engine::Vec2 to = game->view()->cell_global_center(b);
                    tree.input(engine::PointerEvent{.type = engine::PointerEvent::Type::Press, .position = from});
                    // Positions run at 25, 50, 75 and 100 percent of the way, and the four
                    // relative steps of a quarter add up to the whole distance. The float cast
                    // matters: in integers, i / 4 would be 0 until the last step.
                    for (int i = 1; i <= 4; ++i)
                        tree.input(engine::PointerEvent{.type = engine::PointerEvent::Type::Drag,
                                                        .position = from + (to - from) * (float(i) / 4),
                                                        .relative = (to - from) * 0.25f,
                                                        .button = 1});
                    tree.input(engine::PointerEvent{.type = engine::PointerEvent::Type::Release, .position = to});
                    return;
                }
        ADD_FAILURE() << "no legal move";
    }

    // Not owned; the tree holds the controller.
    GameController* game = nullptr;
    int saves = 0;
};

TEST_F(GameServerTest, BoosterAndRerollWithoutCoinsOpenTheStoreAndCoinsBoughtThereOpenTheConfirmation) {
    auto mia = sign_in("mia@example.com", "correct horse");
    for (bool reroll : {false, true}) {
        SCOPED_TRACE(reroll);
        // The first pass leaves one coin behind, which would open the confirmation instead of the
        // store.
        mia->coins = 0;
        GameController& screen_game = show_game(mia);
        if (reroll) GameControllerPeer::on_reroll_pressed(screen_game);
        else GameControllerPeer::on_booster_pressed(screen_game);
        tree.update(1.0 / 60);
        StorePopup* store = screen_game.booster_store();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(screen_game.purchase_confirm(), nullptr);
        ASSERT_NE(store->close_button, nullptr);
        click(*store->close_button);  // nothing bought: nothing follows
        EXPECT_EQ(screen_game.booster_store(), nullptr);
        EXPECT_EQ(screen_game.purchase_confirm(), nullptr);
        if (reroll) GameControllerPeer::on_reroll_pressed(screen_game);
        else GameControllerPeer::on_booster_pressed(screen_game);
        tree.update(1.0 / 60);
        ASSERT_NE(screen_game.booster_store(), nullptr);
        // The controller shares this account object, so it sees the coin when the store closes.
        mia->coins = 1;  // a purchase landed meanwhile
        click(*screen_game.booster_store()->close_button);
        EXPECT_EQ(screen_game.booster_store(), nullptr);
        EXPECT_NE(screen_game.purchase_confirm(), nullptr);
        // Clearing the pointer after removal keeps TearDown from removing the same screen twice.
        screen->remove_child(*game);
        game = nullptr;
    }
}

TEST_F(GameServerTest, ABalanceTheServerCorrectsReachesTheHudAndIsSaved) {
    auto mia = sign_in("mia@example.com", "correct horse");
    ASSERT_EQ(mia->coins, 50);
    // One coin is enough to get the confirmation rather than the store.
    mia->coins = 1;  // the device thinks it has one coin; the server holds 50
    GameController& screen_game = show_game(mia);
    GameControllerPeer::on_booster_pressed(screen_game);
    tree.update(1.0 / 60);
    ASSERT_NE(screen_game.purchase_confirm(), nullptr);
    click(*screen_game.purchase_confirm()->confirm_button());
    // Checked before any pumping, so this is the device's own sum: 1 - 1 = 0, saved once.
    EXPECT_EQ(mia->coins, 0);
    EXPECT_EQ(saves, 1);
    // The server takes the coin from its own 50, and its 49 replaces the local 0. That correction
    // raises the second save.
    ASSERT_TRUE(pump([&] { return mia->coins == 49; }));
    EXPECT_TRUE(pump([&] { return saves == 2; }));
    // The default of -1 makes a missing field fail the check.
    EXPECT_EQ(run(api->fetch_profile()).data.value("coinBalance", -1), 49);
}

TEST_F(GameServerTest, LevelOneWonByPointerEventsIsPushedToTheServer) {
    auto mia = sign_in("mia@example.com", "correct horse");
    GameController& screen_game = show_game(mia);
    ASSERT_NE(screen_game.intro_card(), nullptr);
    press_card_button(*screen_game.intro_card());
    // Lost rounds are retried, but the bounds end the test after at most 6 x 60 = 360 moves.
    constexpr int ROUNDS = 6, MOVE_CAP = 60;
    for (int round = 0; round < ROUNDS && screen_game.logic->status != GameLogic::Status::WON; ++round) {
        for (int move = 0; move < MOVE_CAP && screen_game.logic->status == GameLogic::Status::PLAYING; ++move) {
            drag_a_legal_move();
            // The next drag looks up a legal swap and its cell centres, so the board has to be at
            // rest first.
            ASSERT_TRUE(pump([&] { return !screen_game.is_animating(); }));
        }
        ASSERT_TRUE(pump([&] { return screen_game.result_panel() != nullptr; }));
        if (screen_game.logic->status == GameLogic::Status::WON) break;
        press_card_button(*screen_game.result_panel());  // retry
        ASSERT_TRUE(pump([&] { return screen_game.intro_card() != nullptr; }));
        press_card_button(*screen_game.intro_card());
    }
    ASSERT_EQ(screen_game.logic->status, GameLogic::Status::WON);
    // Copied before the next level is opened, because the server check at the end still needs the
    // won round's score.
    const int score = screen_game.logic->score;
    ResultPanel* panel = screen_game.result_panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->won());
    // The win burst counts the panel's total up to the round's fish.
    EXPECT_TRUE(pump([&] { return panel->fish_count_label()->text() == UITheme::group_thousands(score); }));
    press_card_button(*panel);  // next
    // Level indexes start at 0, so winning level 1 leads to index 1.
    EXPECT_EQ(screen_game.current_level().index, 1);
    EXPECT_EQ(mia->current_level, 1);
    // The push finishes in its own time, so the profile is fetched afresh on each try until both
    // fields match.
    ASSERT_TRUE(pump([&] {
        ApiResult profile = run(api->fetch_profile());
        return profile.data.value("currentLevel", 0) == 1 && profile.data.value("totalFish", 0) == score;
    }));
}

}  // namespace
