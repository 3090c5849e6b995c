// Coins spent while the server cannot hear of them, end to end: the root builds its own
// services over a real user data folder, the real game server runs on loopback, and
// "quitting" frees the root and ends the spend queue as the end of the program does.

#include <algorithm>

#include "tests/support/counting_proxy.h"
#include "tests/support/ui_client_server_fixture.h"
#include "engine/base/os.h"
#include "scripts/net/api.h"
#include "scripts/player/account.h"
#include "scripts/player/settings.h"
#include "scripts/rules/economy.h"
#include "scripts/shell/app.h"
#include "scripts/shell/level_map.h"

namespace {

constexpr const char* MIA = "mia@example.com";

class AppSpendTest : public UiClientServerTest {
protected:
    void SetUp() override {
        UiClientServerTest::SetUp();
        Settings seen(engine::OS::user_data_path("settings.cfg"));
        seen.splash_seen = true;  // a later start: no intro
        seen.save();
        mia = sign_in(MIA, "correct horse");  // the session and the profile on the device
        mia->current_level = 3;
        accounts->set_active(mia);
    }
    void TearDown() override {
        quit();
        engine::OS::set_cmdline_args(std::vector<std::string>{});
        UiClientServerTest::TearDown();
    }

    // A start of the program against `server_url`, up to the level map.
    App& start(const std::string& server_url) {
        engine::OS::set_cmdline_args({"cats", "--server=" + server_url});
        app = &tree.root().add_child(std::make_unique<App>());
        EXPECT_TRUE(pump([&] { return dynamic_cast<LevelMap*>(app->screen()) != nullptr; }));
        return *app;
    }
    void quit() {
        if (app) tree.root().remove_child(*app);
        app = nullptr;
        CoinWallet::reset();
    }
    std::shared_ptr<Account> active() const { return app->accounts()->get_active(); }
    // A reroll on the play screen: the wallet with the root's own services.
    void reroll() {
        ASSERT_TRUE(CoinWallet::spend(active(), app->accounts(),
                                      {.cost = Economy::REROLL_COST, .api = app->api(), .sink = Economy::SINK_REROLL}));
    }
    int64_t server_balance() { return run(api->fetch_profile()).data.value("coinBalance", -1); }
    int64_t stored_coins() const {
        Accounts stored;
        stored.load();
        return stored.find_by_email(MIA)->coins;
    }

    std::shared_ptr<Account> mia;
    App* app = nullptr;
};

TEST_F(AppSpendTest, ASpendMadeWhileTheServerWasDownReachesItAtTheNextStartAndCountsOnce) {
    start(server->base_url());
    EXPECT_EQ(active()->coins, 50);
    server->stop();
    reroll();
    EXPECT_EQ(active()->coins, 49);
    pump_for(1.0);  // every attempt fails
    EXPECT_EQ(CoinWallet::queued(), 1u);
    quit();

    ASSERT_TRUE(server->start());
    CountingProxy proxy(server->base_url());
    start(proxy.base_url());
    ASSERT_TRUE(pump([&] { return CoinWallet::queued() == 0 && proxy.paths().size() >= 3; }));
    const auto paths = proxy.paths();
    EXPECT_EQ(paths[0], "/api/auth/get-session");
    EXPECT_EQ(paths[1], "/api/game/spend");  // before the balance is read
    EXPECT_EQ(paths[2], "/api/game/profile");
    EXPECT_EQ(active()->coins, 49);
    EXPECT_EQ(server_balance(), 49);
    EXPECT_EQ(stored_coins(), 49);
    quit();

    // Once is once: the next start has nothing left to send.
    proxy.clear();
    start(proxy.base_url());
    pump_for(0.3);
    for (const std::string& path : proxy.paths()) EXPECT_NE(path, "/api/game/spend");
    EXPECT_EQ(server_balance(), 49);
    EXPECT_EQ(active()->coins, 49);
}

// The server counted the spend but its answer never came back: the report goes again at
// the next start under the same key, and the server answers it from its record.
TEST_F(AppSpendTest, ASpendWhoseAnswerWasLostIsSentAgainAndCountedOnce) {
    auto lossy = std::make_unique<CountingProxy>(server->base_url());
    lossy->lose_answers("/api/game/spend");
    start(lossy->base_url());
    reroll();
    ASSERT_TRUE(pump([&] { return std::ranges::count(lossy->paths(), "/api/game/spend") == 1; }));
    pump_for(0.3);
    EXPECT_EQ(CoinWallet::queued(), 1u);
    EXPECT_EQ(server_balance(), 49);  // counted; only the answer was lost
    quit();
    lossy.reset();

    CountingProxy mended(server->base_url());
    start(mended.base_url());
    ASSERT_TRUE(pump([&] { return CoinWallet::queued() == 0 && mended.paths().size() >= 3; }));
    EXPECT_EQ(mended.paths()[1], "/api/game/spend");
    EXPECT_EQ(server_balance(), 49);
    EXPECT_EQ(active()->coins, 49);
    EXPECT_EQ(stored_coins(), 49);
}

}  // namespace
