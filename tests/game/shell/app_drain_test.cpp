// The root's purchase drain at start against the real server and the App Store stand-in:
// every open transaction is credited to the profile the drain was started for.

#include <fstream>

#include "tests/support/client_server_fixture.h"
#include "tests/support/pretend_ios.h"
#include "scripts/net/iap_service.h"
#include "scripts/player/account.h"
#include "scripts/shell/app.h"

namespace {

engine::Task<> drain_then_mark(engine::Ref<Api> api, engine::Ref<IapService> iap, std::shared_ptr<Account> account,
                               std::string bearer, bool& ended) {
    co_await App::drain_iap_transactions(api, iap, std::move(account), std::move(bearer));
    ended = true;
}

class AppDrainTest : public ClientServerTest {
protected:
    void SetUp() override {
        ios.emplace();
        pem = fs::temp_directory_path() / ("app_drain_" + std::to_string(getpid()) + ".pem");
        std::ofstream(pem) << PretendIos::app_store().public_key_pem();
        server_args = {"--apple-key=" + pem.string(), "--apple-sandbox"};
        ClientServerTest::SetUp();
        iap = &tree.root().add_child(ios->make_service());
    }
    void TearDown() override {
        ClientServerTest::TearDown();
        fs::remove(pem);
        ios.reset();
    }
    // A purchase the device still holds open, as after a crash before it was completed.
    std::string open_purchase(const std::string& product) {
        std::optional<std::string> id;
        engine::ScopedConnection c =
            iap->purchase_succeeded.connect([&](std::string, std::string, std::string t) { id = t; });
        iap->purchase(product);
        EXPECT_TRUE(pump([&] { return id.has_value(); }));
        return id.value_or("");
    }
    int64_t server_balance(const std::string& email) {
        api->use_token(session->token_for(email));
        return run(api->fetch_profile()).data.value("coinBalance", int64_t(-1));
    }

    std::optional<PretendIos> ios;
    fs::path pem;
    IapService* iap = nullptr;
};

TEST_F(AppDrainTest, EveryCompletionCreditsTheDrainsProfileWhoeverIsSignedInMeanwhile) {
    auto mia = sign_in("mia@example.com", "correct horse");
    open_purchase("coins_550");
    open_purchase("coins_100");
    sign_in("bob@example.com", "correct horse");  // the bearer in force is now bob's
    bool ended = false;
    auto drain = drain_then_mark(api, iap, mia, session->token_for("mia@example.com"), ended);
    ASSERT_TRUE(pump([&] { return ended && PretendIos::app_store().open_transactions().empty(); }));
    EXPECT_EQ(mia->coins, 50 + 550 + 100);
    EXPECT_EQ(server_balance("mia@example.com"), 50 + 550 + 100);
    EXPECT_EQ(server_balance("bob@example.com"), 50);
}

TEST_F(AppDrainTest, WithoutPurchaseSupportTheDrainEndsAtOnce) {
    ios.reset();  // a desktop build: no plug-in
    auto& plain = tree.root().add_child(std::make_unique<IapService>());
    bool ended = false;
    auto drain = drain_then_mark(api, &plain, nullptr, "", ended);
    EXPECT_TRUE(ended);
}

}  // namespace
