#include "scripts/net/coin_wallet.h"

#include "tests/support/api_fixture.h"

class CoinWalletTest : public ApiFixture {
protected:
    void SetUp() override {
        ApiFixture::SetUp();
        CoinWallet::reset();
        CoinWallet::retry_delay_s = 0.5;
        mia = accounts->add({{"email", "mia@example.com"}});
        mia->coins = 100;
        accounts->save();
        api->use_token("tok-mia");
    }
    void TearDown() override {
        CoinWallet::reset();
        ApiFixture::TearDown();
    }
    std::shared_ptr<Account> mia;
};

TEST_F(CoinWalletTest, AffordAndLocalDebit) {
    EXPECT_TRUE(CoinWallet::can_afford(*mia, 100));
    EXPECT_FALSE(CoinWallet::can_afford(*mia, 101));
    EXPECT_TRUE(CoinWallet::can_afford(*mia, -5));
    EXPECT_TRUE(CoinWallet::spend(mia, accounts, 30));
    EXPECT_EQ(mia->coins, 70);
    EXPECT_EQ(reloaded_accounts()->list()[0]->coins, 70);
    EXPECT_FALSE(CoinWallet::spend(mia, accounts, 999));
    EXPECT_EQ(mia->coins, 70);
    EXPECT_TRUE(transport->sent.empty());  // no API given: stays local
}

TEST_F(CoinWalletTest, ReportedSpendAdoptsTheServerBalance) {
    transport->answer(200, R"({"coinBalance":57})");
    int adopted = 0;
    EXPECT_TRUE(CoinWallet::spend(mia, accounts, 1, api, "reroll", [&] { ++adopted; }));
    EXPECT_EQ(mia->coins, 99);  // debited at once
    ASSERT_EQ(transport->sent.size(), 1u);  // the first request is already under way
    auto body = transport->sent[0].json();
    EXPECT_EQ(transport->sent[0].url, "http://game.test/api/game/spend");
    EXPECT_EQ(body["sinkKey"], "reroll");
    EXPECT_EQ(body["idempotencyKey"].get<std::string>().rfind("reroll-", 0), 0u);
    pump(tree, [] { return CoinWallet::queued() == 0; });
    EXPECT_EQ(mia->coins, 57);
    EXPECT_EQ(adopted, 1);
    EXPECT_EQ(reloaded_accounts()->list()[0]->coins, 57);
}

TEST_F(CoinWalletTest, EqualBalanceCallsNoCorrection) {
    transport->answer(200, R"({"coinBalance":99})");
    int adopted = 0;
    CoinWallet::spend(mia, accounts, 1, api, "continue", [&] { ++adopted; });
    pump(tree, [] { return CoinWallet::queued() == 0; });
    EXPECT_EQ(adopted, 0);
}

TEST_F(CoinWalletTest, InsufficientCoinsReadsTheBalanceAgain) {
    transport->answer(409, R"({"code":"insufficient_coins"})");
    transport->answer(200, R"({"coinBalance":0})");
    CoinWallet::spend(mia, accounts, 1, api, "rainbow_booster");
    pump(tree, [&] { return transport->sent.size() == 2 && CoinWallet::queued() == 0 && mia->coins == 0; });
    EXPECT_EQ(transport->sent[1].url, "http://game.test/api/game/profile");
    EXPECT_EQ(mia->coins, 0);
}

TEST_F(CoinWalletTest, MissingAnswersRetryThenWaitForTheNextSpend) {
    CoinWallet::spend(mia, accounts, 1, api, "reroll");
    pump(tree, [&] { return transport->sent.size() == 3; }, 200);
    for (int i = 0; i < 120; ++i) tree.update(1.0 / 60);
    EXPECT_EQ(transport->sent.size(), static_cast<size_t>(CoinWallet::MAX_ATTEMPTS));
    EXPECT_EQ(mia->coins, 99);
    EXPECT_EQ(CoinWallet::queued(), 1u);
    std::string first_key = transport->sent[0].json()["idempotencyKey"];
    EXPECT_EQ(transport->sent[2].json()["idempotencyKey"], first_key);  // same key on every retry

    transport->answer(200, R"({"coinBalance":60})");
    transport->answer(200, R"({"coinBalance":50})");
    CoinWallet::spend(mia, accounts, 1, api, "continue");
    pump(tree, [] { return CoinWallet::queued() == 0; });
    ASSERT_EQ(transport->sent.size(), 5u);
    EXPECT_EQ(transport->sent[3].json()["idempotencyKey"], first_key);  // the waiting report first
    EXPECT_EQ(transport->sent[4].json()["sinkKey"], "continue");
    EXPECT_EQ(mia->coins, 50);  // only the last answer's balance
}

TEST_F(CoinWalletTest, GuestSpendStaysLocal) {
    auto guest = accounts->add({{"email", Account::GUEST_EMAIL}});
    guest->coins = 5;
    EXPECT_TRUE(CoinWallet::spend(guest, accounts, 1, api, "reroll"));
    EXPECT_EQ(guest->coins, 4);
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(CoinWalletTest, AQueuedSpendKeepsTheSessionOfWhoSpent) {
    transport->frames_per_answer = 3;
    transport->answer(200, R"({"coinBalance":99})");
    CoinWallet::spend(mia, accounts, 1, api, "reroll");
    api->use_token("tok-leo");  // another player signs in meanwhile
    pump(tree, [] { return CoinWallet::queued() == 0; });
    EXPECT_TRUE(transport->sent[0].has_header("Authorization: Bearer tok-mia"));
}

TEST_F(CoinWalletTest, ARefusedSpendReadsTheBalanceAgainWithTheSessionOfWhoSpent) {
    transport->frames_per_answer = 3;
    transport->answer(409, R"({"code":"insufficient_coins"})");
    transport->answer(200, R"({"coinBalance":4})");
    CoinWallet::spend(mia, accounts, 1, api, "reroll");
    api->use_token("tok-leo");  // another player signs in before the refusal arrives
    pump(tree, [&] { return transport->sent.size() == 2 && CoinWallet::queued() == 0 && mia->coins == 4; });
    ASSERT_EQ(transport->sent.size(), 2u);
    EXPECT_EQ(transport->sent[1].url, "http://game.test/api/game/profile");
    EXPECT_TRUE(transport->sent[1].has_header("Authorization: Bearer tok-mia"));
    EXPECT_FALSE(transport->sent[1].has_header("Authorization: Bearer tok-leo"));
    EXPECT_EQ(api->token, "tok-leo");  // the signed-in session is left as it is
    EXPECT_EQ(mia->coins, 4);
}

TEST_F(CoinWalletTest, FreedApiStopsTheQueueAndKeepsTheJob) {
    transport->frames_per_answer = 3;
    CoinWallet::spend(mia, accounts, 1, api, "reroll");
    api->queue_free();
    for (int i = 0; i < 60; ++i) tree.update(1.0 / 60);
    EXPECT_EQ(CoinWallet::queued(), 1u);
    EXPECT_EQ(mia->coins, 99);
}

TEST_F(CoinWalletTest, CorrectionSkipsAFreedOwner) {
    transport->answer(200, R"({"coinBalance":10})");
    int adopted = 0;
    auto owner = std::make_unique<engine::Node>();
    CoinWallet::spend(mia, accounts, 1, api, "reroll", [&] { ++adopted; }, owner.get());
    owner.reset();
    pump(tree, [] { return CoinWallet::queued() == 0; });
    EXPECT_EQ(mia->coins, 10);
    EXPECT_EQ(adopted, 0);
}

TEST(CoinWalletKey, Format) {
    std::string key = CoinWallet::make_idempotency_key("reroll");
    ASSERT_GT(key.size(), 16u);
    EXPECT_EQ(key.rfind("reroll-", 0), 0u);
    std::string hex = key.substr(key.size() - 8);
    EXPECT_EQ(key[key.size() - 9], '-');
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(CoinWallet::make_idempotency_key("reroll"), key);
}
