// The map's background fetches of the coin packs and the leaderboard: what goes out, what
// is kept, what is remembered on the device, and silence on failure.

#include "tests/support/pretend_ios.h"
#include "tests/game/shell/chrome_fixture.h"
#include "scripts/net/iap_service.h"
#include "scripts/shell/leaderboard_popup.h"
#include "scripts/store/store_popup.h"

TEST_F(ChromeTest, ASignedInMapAsksForPacksFirstAndTheBoardRightAfterWithoutWaiting) {
    answer_one_pack({{"customUnitMinor", 7}, {"customCoinsMax", 900}});
    answer_board(1);
    LevelMap& map = open_map(player);
    // Counted before settle(), so the second request cannot have waited for the first answer.
    ASSERT_EQ(transport->sent.size(), 2u) << "both out before either answer";
    EXPECT_NE(transport->sent[0].url.find("/api/game/packs"), std::string::npos);
    EXPECT_NE(transport->sent[0].url.find("currency=" + currency()), std::string::npos);
    EXPECT_NE(transport->sent[1].url.find("/api/game/leaderboard"), std::string::npos);
    settle();

    ASSERT_EQ(map.cached_packs().size(), 1u);
    EXPECT_EQ(map.cached_packs()[0]["id"], "p0");
    ASSERT_TRUE(services->packs->has(currency())) << "filed in the run's cache";
    EXPECT_EQ(services->packs->unit_minor_for(currency()), 7);
    EXPECT_EQ(services->packs->coins_max_for(currency()), 900);
    EXPECT_EQ(map.cached_leaders().size(), 1u);
    EXPECT_EQ(transport->sent.size(), 2u) << "once per showing";
}

TEST_F(ChromeTest, AFreshDeviceShowsTheCrownOnceABoardArrivesAndRemembersIt) {
    // The delay leaves time to look at the map while it has no board yet.
    transport->frames_per_answer = 4;  // still on the way when the map has opened
    answer_one_pack();
    answer_board(1);
    LevelMap& map = open_map(player);
    EXPECT_FALSE(map.leader_button()) << "never seen a board";
    settle();
    ASSERT_TRUE(map.leader_button());
    ASSERT_TRUE(map.leader_caption());
    EXPECT_TRUE(services->settings->leaderboard_seen);
    // The line above looks at the settings in memory, this one at what was written to the file;
    // the next start depends on the latter.
    EXPECT_TRUE(saved_settings().leaderboard_seen) << "saved to the file";

    click(center_of(*map.leader_button()));
    LeaderboardPopup* board = map.leaderboard_popup();
    ASSERT_TRUE(board);
    frame(2);
    EXPECT_EQ(board->row_banners.size(), 1u) << "the prefetched row, at once";
    EXPECT_EQ(board->loading_spinner, nullptr);
    EXPECT_FALSE(board->is_loading());
    // Still 1 after the popup has opened, which is the map's own request.
    EXPECT_EQ(sent_to("/api/game/leaderboard"), 1) << "no fetch of its own";

    board->closed.emit();
    // The map lets go of the popup as soon as it is told of the closing; the node itself is looked
    // for two frames later.
    EXPECT_EQ(map.leaderboard_popup(), nullptr) << "the slot is free";
    frame(2);
    EXPECT_EQ(children_of_kind<LeaderboardPopup>(map), 0);
    click(center_of(*map.leader_button()));
    EXPECT_TRUE(map.leaderboard_popup()) << "and opens again";
}

TEST_F(ChromeTest, AnEmptyOrFailedBoardLeavesNoCrownAndNothingRemembered) {
    struct Case {
        const char* name;
        int rows;  // -1: the request fails
    };
    // With -2 neither branch below queues anything, so the board request finds no answer at all.
    for (Case c : {Case{"empty board", 0}, Case{"server error", -1}, Case{"no answer", -2}}) {
        SCOPED_TRACE(c.name);
        answer_one_pack();
        if (c.rows >= 0) answer_board(c.rows);
        if (c.rows == -1) answer_failure();
        LevelMap& map = open_map(player);
        settle();
        frame(4);
        EXPECT_FALSE(map.leader_button());
        EXPECT_FALSE(map.leader_caption());
        EXPECT_TRUE(map.cached_leaders().empty());
        EXPECT_FALSE(saved_settings().leaderboard_seen);
        EXPECT_FALSE(services->settings->leaderboard_seen);
        root->remove_child(map);
        // Drops what this case left unused; a leftover would be taken by the next case's first
        // request and shift the rest.
        transport->answers.clear();
    }
}

// No pack answer is queued, as the single request is the board's. Pressing buy as a guest raises
// the login count and sends nothing.
TEST_F(ChromeTest, AGuestGetsTheBoardButNoPackRequestAndBuyAsksToSignIn) {
    answer_board(2);
    LevelMap& map = open_map(guest);
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_NE(transport->sent[0].url.find("/api/game/leaderboard"), std::string::npos);
    settle();
    EXPECT_TRUE(map.leader_button());
    EXPECT_TRUE(map.cached_packs().empty());

    map.top_panel()->buy_pressed.emit();
    EXPECT_EQ(login, 1);
    EXPECT_EQ(map.store_popup(), nullptr);
    EXPECT_EQ(transport->sent.size(), 1u);
}

TEST_F(ChromeTest, WithoutAnApiNothingIsFetchedAndTheStoreStaysShut) {
    // Has to happen before the map opens, because the fetches start with it.
    services->api.reset();
    LevelMap& map = open_map(player);
    frame(4);
    EXPECT_TRUE(transport->sent.empty());
    map.top_panel()->buy_pressed.emit();
    EXPECT_EQ(map.store_popup(), nullptr);
    // Unlike a guest, a signed-in player is not sent to the login when the store cannot open.
    EXPECT_EQ(login, 0);
}

TEST_F(ChromeTest, AMapFreedBeforeTheAnswersTouchesNothing) {
    // Keeps both answers four frames away, so the map is gone before either comes in.
    transport->frames_per_answer = 4;
    answer_one_pack();
    answer_board(1);
    LevelMap& map = open_map(player);
    root->remove_child(map);  // gone while both requests are in flight
    settle();
    // The pack answer still arrives during settle(), but without its map it is not filed.
    EXPECT_FALSE(services->packs->has(currency()));
    EXPECT_FALSE(saved_settings().leaderboard_seen);
}

TEST_F(ChromeTest, TheStoreOpensOnThePrefetchedPacksAndRefreshesThem) {
    answer_one_pack();
    answer_board(1);
    LevelMap& map = open_map(player);
    settle();
    map.top_panel()->buy_pressed.emit();
    StorePopup* store = map.store_popup();
    ASSERT_TRUE(store);
    frame(2);
    // Both queued answers were used up by the prefetch, so this button can only come from the kept
    // packs.
    EXPECT_EQ(store->pack_buttons.size(), 1u) << "at once, before its own answer";
    // One request from the map and one from the store, which refreshes even when it has packs to
    // show.
    EXPECT_EQ(sent_to("/api/game/packs"), 2) << "and asked to load its packs";
}

TEST_F(ChromeTest, AfterAFailedPackPrefetchTheStoreFetchesItsOwn) {
    // One failure for the pack request and one for the board request.
    answer_failure();
    answer_failure();
    LevelMap& map = open_map(player);
    settle();
    EXPECT_TRUE(map.cached_packs().empty());
    EXPECT_FALSE(services->packs->has(currency()));

    // Queued after the prefetch has settled, so it goes to the store's own request.
    answer_one_pack();
    map.top_panel()->buy_pressed.emit();
    StorePopup* store = map.store_popup();
    ASSERT_TRUE(store);
    // Nothing was kept, so the store opens empty and fills once its answer is in.
    EXPECT_TRUE(store->pack_buttons.empty());
    settle();
    EXPECT_EQ(store->pack_buttons.size(), 1u);
}

TEST_F(ChromeTest, AfterAFailedBoardPrefetchTheLeaderboardFetchesItsOwn) {
    answer_one_pack();
    answer_failure();
    LevelMap& map = open_map(player);
    settle();
    map.open_leaderboard();
    LeaderboardPopup* board = map.leaderboard_popup();
    ASSERT_TRUE(board);
    frame(2);
    EXPECT_EQ(sent_to("/api/game/leaderboard"), 2);
    // No answer is queued for this second request, so the popup may still be waiting or already
    // show its error; either is accepted.
    EXPECT_TRUE(board->is_loading() || board->status_label) << "its own loading or error state";
}

TEST_F(ChromeTest, OnIosThePrefetchAlsoBringsTheAppStorePricesForTheStore) {
    PretendIos ios;
    auto& iap = tree->root().add_child(ios.make_service());
    services->iap = &iap;
    ASSERT_TRUE(iap.is_supported());
    // Just the first pack has a productId, so the price map ends up with one entry, under
    // "coins_100" and not under the pack's id "p0".
    nlohmann::json packs = nlohmann::json::array(
        {{{"id", "p0"}, {"coins", 100}, {"priceMinor", 199}, {"currency", currency()}, {"productId", "coins_100"}},
         {{"id", "p1"}, {"coins", 500}, {"priceMinor", 799}, {"currency", currency()}}});
    transport->answer(200, nlohmann::json{{"packs", packs}}.dump());
    answer_board(0);
    LevelMap& map = open_map(player);
    settle();
    // The prices come from the purchase service and not from the transport, so settle() alone is
    // not enough to wait for them.
    ASSERT_TRUE(pump(*tree, [&] { return !map.cached_ios_prices().empty(); }));
    EXPECT_EQ(map.cached_ios_prices(), (std::map<std::string, std::string>{{"coins_100", "$1.99"}}));

    map.open_store();
    ASSERT_TRUE(map.store_popup());
    frame(2);
    ASSERT_FALSE(map.store_popup()->pack_buttons.empty());
    EXPECT_EQ(pill_text(*map.store_popup()->pack_buttons[0]), "$1.99") << "the App Store's price at once";
    // Lets go of the service before ios, which made it, goes out of scope.
    services->iap.reset();
}
