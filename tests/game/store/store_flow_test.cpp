#include <httplib.h>

#include <fstream>

#include "tests/support/client_server_fixture.h"
#include "engine/platform/apple_iap_stand_in.h"
#include "engine/base/os.h"
#include "scripts/net/iap_service.h"
#include "scripts/net/app_store_listing.h"

namespace {

// The real server with its test payment page on and the App Store stand-in's key, and a
// client that pretends to be the iOS build.
class StoreFlowTest : public ClientServerTest {
protected:
    // The platform is changed first because the listing and the service depend on it. The public
    // key is written before the base SetUp, which starts the server with these arguments; the
    // temporary stream closes at the end of its statement, so the file is complete by then. The
    // process id keeps parallel runs from sharing a file.
    void SetUp() override {
        saved_platform = engine::OS::platform_name();
        saved_features = engine::OS::features();
        engine::OS::set_platform_name("iOS");
        engine::OS::set_features({"ios"});
        engine::PlatformSingletons::clear();
        AppStoreListing::install();
        app_store = engine::PlatformSingletons::get_as<engine::AppleIapStandIn>(engine::AppleIap::NAME);
        ASSERT_TRUE(app_store);
        pem = fs::temp_directory_path() / ("store_flow_" + std::to_string(getpid()) + ".pem");
        std::ofstream(pem) << app_store->public_key_pem();
        server_args = {"--test-payments", "--apple-key=" + pem.string(), "--apple-sandbox"};
        ClientServerTest::SetUp();
        iap = &tree.root().add_child(std::make_unique<IapService>());
    }
    void TearDown() override {
        ClientServerTest::TearDown();
        fs::remove(pem);
        engine::PlatformSingletons::clear();
        engine::OS::set_platform_name(saved_platform);
        engine::OS::set_features(saved_features);
    }

    // What the player's browser does on the payment page.
    int press_on_page(const std::string& checkout_url, const std::string& button) {
        // Cuts the server's base off the address, leaving a path such as /pay/test/o1; the button
        // is then posted to /pay/test/o1/pay. The address must begin with this server's base.
        std::string path = checkout_url.substr(server->base_url().size());
        httplib::Client browser(server->base_url());
        httplib::Result page = browser.Get(path.c_str());
        EXPECT_TRUE(page && page->body.find("TEST PAYMENT PAGE") != std::string::npos);
        httplib::Result res = browser.Post((path + "/" + button).c_str(), "", "application/x-www-form-urlencoded");
        // Zero stands for no answer at all, which no HTTP status can be mistaken for.
        return res ? res->status : 0;
    }

    std::string order_status(const std::string& id) { return run(api->poll_order(id)).data.value("status", ""); }

    // Buys a product through the stand-in; the signed transaction and its id.
    std::pair<std::string, std::string> buy(const std::string& product) {
        std::optional<std::pair<std::string, std::string>> got;
        // Connected before the purchase starts, so an outcome that comes at once is not missed,
        // and disconnected when the function returns. Without an outcome both strings come back
        // empty.
        engine::ScopedConnection c = iap->purchase_succeeded.connect(
            [&](std::string, std::string jws, std::string id) { got.emplace(jws, id); });
        iap->purchase(product);
        EXPECT_TRUE(pump([&] { return got.has_value(); }));
        return got.value_or(std::pair<std::string, std::string>{});
    }

    std::string saved_platform;
    std::vector<std::string> saved_features;
    engine::AppleIapStandIn* app_store = nullptr;
    fs::path pem;
    IapService* iap = nullptr;
};

TEST_F(StoreFlowTest, APackBoughtThroughACheckoutOrderPaidOnTheTestPage) {
    auto mia = sign_in("mia@example.com", "correct horse");
    ASSERT_EQ(mia->coins, 50);
    ApiResult order = run(api->start_checkout(std::string("rub_550")));
    ASSERT_TRUE(order.ok) << order.code;
    std::string id = order.data.value("orderId", "");
    std::string url = order.data.value("checkoutUrl", "");
    EXPECT_EQ(url, server->base_url() + "/pay/test/" + id);
    EXPECT_EQ(order_status(id), "pending");

    EXPECT_EQ(press_on_page(url, "pay"), 200);
    // The order is paid on the server while the client's profile still has its old balance; the
    // sync brings it over, and it must return the same profile object.
    EXPECT_EQ(order_status(id), "paid");
    // The balance the server reports reaches the profile (here with the next sign-in's sync).
    EXPECT_EQ(run(sync->sync_on_login("mia@example.com")), mia);
    EXPECT_EQ(mia->coins, 50 + 550);
}

TEST_F(StoreFlowTest, AnAmountOrderCancelledOnThePageCreditsNothing) {
    auto mia = sign_in("mia@example.com", "correct horse");
    ApiResult order = run(api->start_checkout_amount(35000));
    ASSERT_TRUE(order.ok) << order.code;
    // 35000 minor units at 100 a coin make 350 coins. The order knows this amount, but cancelling
    // must leave the server's balance at 50.
    EXPECT_EQ(order.data.value("coins", 0), 350);
    EXPECT_EQ(press_on_page(order.data.value("checkoutUrl", ""), "cancel"), 200);
    EXPECT_EQ(order_status(order.data.value("orderId", "")), "cancelled");
    EXPECT_EQ(run(api->fetch_profile()).data.value("coinBalance", -1), 50);
    EXPECT_EQ(run(api->start_checkout_amount(99999900)).code, "invalid_amount");
}

TEST_F(StoreFlowTest, AnAppStorePurchaseVerifiedByTheServerReachesTheProfile) {
    auto mia = sign_in("mia@example.com", "correct horse");
    ASSERT_TRUE(iap->is_supported());
    auto [jws, id] = buy("coins_1200");
    ASSERT_FALSE(jws.empty());
    // Still open after the purchase: only complete_purchase closes it, once the server has
    // accepted it.
    EXPECT_EQ(app_store->open_transactions().count(id), 1u);
    EXPECT_TRUE(run(iap->complete_purchase(api, mia, jws, id)));
    EXPECT_EQ(mia->coins, 50 + 1200);
    EXPECT_TRUE(app_store->open_transactions().empty());
    // Presented again, it is acknowledged and credits nothing.
    EXPECT_TRUE(run(iap->complete_purchase(api, mia, jws, id)));
    EXPECT_EQ(mia->coins, 50 + 1200);
}

TEST_F(StoreFlowTest, APurchaseTheServerCouldNotVerifyIsCompletedByTheNextDrain) {
    auto mia = sign_in("mia@example.com", "correct horse");
    auto [jws, id] = buy("coins_550");
    // Stopped between the purchase and its verification, the moment when a paid transaction could
    // get lost.
    server->stop();
    EXPECT_FALSE(run(iap->complete_purchase(api, mia, jws, id)));
    EXPECT_EQ(app_store->open_transactions().count(id), 1u);
    EXPECT_EQ(mia->coins, 50);

    // The next start: the root drains and completes what is open.
    ASSERT_TRUE(server->start());
    std::optional<bool> completed;
    // Holds the running task, which would otherwise end with the handler that starts it. It and
    // the result are declared before the connection, so the connection is cut first and no handler
    // can touch them after they are gone.
    engine::Task<> completing;
    engine::ScopedConnection c = iap->transaction_updated.connect([&](std::string, std::string j, std::string t) {
        completing = capture(iap->complete_purchase(api, mia, j, t), completed);
    });
    // Announces open transactions through transaction_updated, not purchase_succeeded, so the
    // handler has to be connected by now. Nobody signs in again: the restarted server has to
    // accept the client's earlier session.
    iap->drain_unfinished();
    ASSERT_TRUE(pump([&] { return completed.has_value(); }));
    EXPECT_EQ(completed, true);
    EXPECT_EQ(mia->coins, 50 + 550);
    EXPECT_TRUE(app_store->open_transactions().empty());
}

TEST_F(StoreFlowTest, AStoreSigningForAnotherAppIsRefusedAndTheTransactionStaysOpen) {
    auto mia = sign_in("mia@example.com", "correct horse");
    // Changed before the purchase, so the transaction is properly signed but names another app.
    // The signature alone must not be enough for coins.
    app_store->bundle_id = "com.example.other";
    auto [jws, id] = buy("coins_100");
    EXPECT_FALSE(run(iap->complete_purchase(api, mia, jws, id)));
    EXPECT_EQ(mia->coins, 50);
    EXPECT_EQ(app_store->open_transactions().count(id), 1u);
}

}  // namespace
