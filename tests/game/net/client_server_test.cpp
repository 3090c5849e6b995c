#include "tests/support/client_server_fixture.h"
#include "scripts/net/api_error.h"
#include "scripts/rules/levels.h"

TEST_F(ClientServerTest, RegisterSignInAndRefusals) {
    EXPECT_EQ(run(api->authenticate("short@example.com", "1234567")).code, "PASSWORD_TOO_SHORT");
    auto mia = sign_in("Mia@Example.com", "correct horse");
    ASSERT_TRUE(mia);
    EXPECT_EQ(mia->coins, 50);  // a new account's gift
    EXPECT_FALSE(api->token.empty());
    EXPECT_EQ(session->token_for("Mia@Example.com"), api->token);

    ApiResult s = run(api->get_session());
    EXPECT_TRUE(s.ok) << s.code;
    EXPECT_TRUE(run(api->sign_out()).ok);
    EXPECT_EQ(api->token, "");
    EXPECT_EQ(run(api->get_session()).code, ApiError::UNAUTHORIZED);

    EXPECT_EQ(run(api->authenticate("mia@example.com", "wrong password")).code, "INVALID_EMAIL_OR_PASSWORD");
    EXPECT_TRUE(run(api->authenticate("MIA@example.com", "correct horse")).ok);  // case-insensitive address
}

TEST_F(ClientServerTest, StoredSessionResumes) {
    auto mia = sign_in("mia@example.com", "correct horse");
    // A new run of the game: a fresh API and store over the same files.
    auto& api2 = tree.root().add_child(std::make_unique<Api>());
    auto store2 = std::make_shared<SessionStore>((dir / "session.cfg").string());
    api2.configure(transport, server->base_url(), store2);
    EXPECT_FALSE(api2.token.empty());
    auto sync2 = std::make_shared<ProfileSync>(accounts, &api2);
    auto login = std::make_shared<CachedLogin>();
    login->configure(&api2, sync2, store2);
    auto resumed = run(login->try_login(mia));
    EXPECT_EQ(resumed, mia);
    EXPECT_EQ(store2->active_email(), "mia@example.com");
}

TEST_F(ClientServerTest, ProgressAndGuestMergeReachTheServer) {
    auto guest = accounts->add({{"email", Account::GUEST_EMAIL}});
    guest->current_level = 7;
    guest->total_fish = 1200;
    auto mia = sign_in("mia@example.com", "correct horse");
    sync->merge_guest_progress(guest, mia);  // pushes without waiting
    pump_for(1.0);
    ApiResult profile = run(api->fetch_profile());
    EXPECT_EQ(profile.data.value("currentLevel", 0), 7);
    EXPECT_EQ(profile.data.value("totalFish", 0), 1200);

    // Progress never goes backwards on the server.
    run(api->push_progress({{"currentLevel", 2}, {"totalFish", 10}, {"name", "mia"}, {"avatarIndex", 0}}));
    EXPECT_EQ(run(api->fetch_profile()).data.value("currentLevel", 0), 7);

    ApiResult board = run(api->fetch_leaderboard());
    ASSERT_TRUE(board.ok);
    ASSERT_TRUE(board.data["entries"].is_array());
    ASSERT_FALSE(board.data["entries"].empty());
    EXPECT_TRUE(board.data["entries"][0].value("isMe", false));
}

TEST_F(ClientServerTest, TheLastLevelTheGameAcceptsIsTheLastTheServerStores) {
    auto mia = sign_in("mia@example.com", "correct horse");
    auto progress = [](int64_t level) {
        return nlohmann::json{{"currentLevel", level}, {"totalFish", 10}, {"name", "mia"}, {"avatarIndex", 0}};
    };
    EXPECT_EQ(run(api->push_progress(progress(int64_t{Levels::MAX_INDEX} + 1))).code, ApiError::INVALID_INPUT);
    ASSERT_TRUE(run(api->push_progress(progress(Levels::MAX_INDEX))).ok);
    // Another device signs in to the account and takes that level.
    auto other = std::make_shared<Accounts>((dir / "other_accounts.cfg").string());
    auto other_sync = std::make_shared<ProfileSync>(other, api);
    auto taken = run(other_sync->sync_on_login("mia@example.com"));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->current_level, Levels::MAX_INDEX);
}

TEST_F(ClientServerTest, SpendsAreCountedOnceAndTheServerBalanceIsAdopted) {
    auto mia = sign_in("mia@example.com", "correct horse");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(
            CoinWallet::spend(mia, accounts, {.cost = Economy::REROLL_COST, .api = api, .sink = Economy::SINK_REROLL}));
    EXPECT_EQ(mia->coins, 47);
    ASSERT_TRUE(pump([] { return CoinWallet::queued() == 0; }));
    EXPECT_EQ(mia->coins, 47);
    EXPECT_EQ(run(api->fetch_profile()).data.value("coinBalance", -1), 47);

    // The device believes in more coins than the server holds: the server refuses (409)
    // and its balance comes back.
    ApiResult key_reuse = run(api->spend_coins(Economy::SINK_REROLL, "fixed-key-1"));
    ApiResult same_key = run(api->spend_coins(Economy::SINK_REROLL, "fixed-key-1"));
    EXPECT_EQ(key_reuse.data.value("coinBalance", -1), 46);
    EXPECT_EQ(same_key.data.value("coinBalance", -1), 46);  // the same key debits once
    for (int i = 0; i < 46; ++i) run(api->spend_coins(Economy::SINK_REROLL, "drain-" + std::to_string(i)));
    mia->coins = 5;
    EXPECT_TRUE(CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = Economy::SINK_CONTINUE}));
    ASSERT_TRUE(pump([&] { return CoinWallet::queued() == 0 && mia->coins == 0; }));
    EXPECT_EQ(run(api->spend_coins(Economy::SINK_REROLL, "one-more")).code, ApiError::INSUFFICIENT_COINS);
}

// The codes the wallet acts on are the ones the server sends: a report it refuses for good
// is dropped and the server's balance read again, not held for the next try.
TEST_F(ClientServerTest, TheSpendRefusalsTheWalletDropsAreTheServersCodes) {
    auto mia = sign_in("mia@example.com", "correct horse");
    ASSERT_TRUE(run(api->spend_coins(Economy::SINK_REROLL, "taken-key")).ok);
    struct Case {
        const char* sink;
        const char* key;
        const char* code;
    };
    const Case cases[] = {
        {"no_such_sink", "fresh-key", ApiError::UNKNOWN_SINK},
        {Economy::SINK_CONTINUE, "taken-key", ApiError::IDEMPOTENCY_KEY_REUSED},  // another spend's key
        {Economy::SINK_REROLL, "", ApiError::INVALID_INPUT},
    };
    for (const Case& c : cases) EXPECT_EQ(run(api->spend_coins(c.sink, c.key)).code, c.code) << c.code;

    mia->coins = 10;  // the device's count, off from the server's 49
    EXPECT_TRUE(CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = "no_such_sink"}));
    EXPECT_TRUE(pump([&] { return CoinWallet::queued() == 0 && mia->coins == 49; }));
    EXPECT_EQ(CoinWallet::queued(), 0u);
    EXPECT_EQ(mia->coins, 49);
}

TEST_F(ClientServerTest, SpendsQueuedWhileTheServerIsDownAreSentOnceItIsBack) {
    auto mia = sign_in("mia@example.com", "correct horse");
    server->stop();
    EXPECT_TRUE(CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = Economy::SINK_REROLL}));
    // Three attempts, then the report waits in the queue with the local debit in place.
    pump_for(1.5);
    EXPECT_EQ(CoinWallet::queued(), 1u);
    EXPECT_EQ(mia->coins, 49);

    ASSERT_TRUE(server->start());
    EXPECT_TRUE(CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = Economy::SINK_RAINBOW}));
    ASSERT_TRUE(pump([] { return CoinWallet::queued() == 0; }));
    EXPECT_EQ(mia->coins, 48);
    EXPECT_EQ(run(api->fetch_profile()).data.value("coinBalance", -1), 48);
}

// A server that lets each account write once at once and once a second after.
class WriteLimitedClientServerTest : public ClientServerTest {
protected:
    WriteLimitedClientServerTest() { server_args = {"--write-burst=1", "--writes-per-second=1"}; }
};

// Past the write limit the server answers 429: not a refusal. The wallet sends each report
// again when the server asks, so every spend is counted once and the last balance adopted.
TEST_F(WriteLimitedClientServerTest, SpendsPastTheWriteLimitWaitAndAreCountedOnce) {
    auto mia = sign_in("mia@example.com", "correct horse");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = Economy::SINK_REROLL}));
    EXPECT_EQ(mia->coins, 47);
    ASSERT_TRUE(pump([] { return CoinWallet::queued() == 0; }));
    EXPECT_EQ(mia->coins, 47);
    EXPECT_EQ(run(api->fetch_profile()).data.value("coinBalance", -1), 47);
}
