#include "scripts/net/iap_service.h"

#include "engine/platform/apple_iap_stand_in.h"
#include "engine/base/log.h"
#include "engine/base/os.h"
#include "engine/core/main_loop.h"
#include "scripts/player/account.h"
#include "tests/support/api_fixture.h"
#include "scripts/net/app_store_listing.h"
#include "tests/support/tree_clock.h"

namespace {

using engine::AppleIapStandIn;
using Outcome = AppleIapStandIn::Outcome;

// The platform pretends to be iOS (or not) for one test, and forgets its plug-ins after.
class IapServiceTest : public ApiFixture {
protected:
    // Name and features are read before make_service can overwrite them, so TearDown has the real
    // values to write back.
    void SetUp() override {
        ApiFixture::SetUp();
        saved_platform = engine::OS::platform_name();
        saved_features = engine::OS::features();
        engine::PlatformSingletons::clear();
        AppStoreListing::install();
    }
    // Without this, a test that set the name to "iOS" would leave it set for whatever test runs
    // next in the same process.
    void TearDown() override {
        engine::PlatformSingletons::clear();
        engine::OS::set_platform_name(saved_platform);
        engine::OS::set_features(saved_features);
        ApiFixture::TearDown();
    }

    // Name and features are set before the node is built and added, because support is decided
    // from them. A test that needs its own plug-in registers it before calling this. The tree's
    // root owns the service; the returned reference lasts as long as the node stays in the tree.
    IapService& make_service(bool ios = true) {
        engine::OS::set_platform_name(ios ? "iOS" : "Linux");
        engine::OS::set_features(ios ? std::vector<std::string>{"ios"} : std::vector<std::string>{});
        return tree.root().add_child(std::make_unique<IapService>(clock.msec()));
    }
    // Looked up on each call instead of being kept in a field, because tests clear the registry
    // and put other plug-ins in it.
    AppleIapStandIn* store() { return engine::PlatformSingletons::get_as<AppleIapStandIn>(engine::AppleIap::NAME); }

    std::string saved_platform;
    std::vector<std::string> saved_features;
    // Gives the service its milliseconds. A stall moves this time on without the tree seeing a
    // longer frame, so tests can let the two disagree.
    TreeClock clock;
};

TEST_F(IapServiceTest, OffIosTheServiceIsUnsupportedAndSilent) {
    // A plug-in registered on another platform is still not looked up.
    engine::PlatformSingletons::add(engine::AppleIap::NAME, std::make_unique<AppleIapStandIn>());
    IapService& iap = make_service(false);
    EXPECT_FALSE(iap.is_supported());
    int fetched = 0;
    iap.products_fetched.connect([&](std::vector<IapService::Product>) { ++fetched; });
    iap.fetch_products({"coins_100"});
    iap.purchase("coins_100");
    // The condition never holds, so the pump runs to its bound and a late signal would still be
    // counted.
    pump(
        tree, [] { return false; }, 5);
    EXPECT_EQ(fetched, 0);
    EXPECT_EQ(store()->purchase_count(), 0);
    // The task must finish even without support: a caller awaiting prices gets an empty map
    // instead of waiting for an answer that cannot come.
    auto prices = run_task(tree, iap.fetch_prices(&iap, {"coins_100"}, 1.0));
    ASSERT_TRUE(prices);
    EXPECT_TRUE(prices->empty());
}

TEST_F(IapServiceTest, TheIosBuildFindsTheStandInWhileIosWithoutTheFeatureDoesNot) {
    EXPECT_TRUE(make_service(true).is_supported());
    engine::PlatformSingletons::clear();
    // The name is still "iOS" from the first make_service, so this shows that the name alone does
    // not make a service supported.
    engine::OS::set_features({});
    EXPECT_FALSE(tree.root().add_child(std::make_unique<IapService>()).is_supported());
}

// A plug-in that never answers a price request.
class SilentIap : public AppleIapStandIn {
public:
    // Swallows the request, so products_fetched is not emitted in reply and only the deadline can
    // end the wait. Purchases keep the inherited behaviour.
    void fetch_products(const std::vector<std::string>&) override {}
};

// A plug-in that answers a price request when the test says.
class HeldIap : public AppleIapStandIn {
public:
    // Drops the request; the reply is sent by answer(), at a moment the test picks between two
    // frames.
    void fetch_products(const std::vector<std::string>&) override {}
    void answer() { products_fetched.emit({{"coins_100", "1,99 €"}}); }

    // Registers one as the platform's plug-in.
    static HeldIap& install() {
        auto made = std::make_unique<HeldIap>();
        // The reference is taken before the pointer is moved into the registry. The object itself
        // does not move, so the reference holds until the registry is cleared.
        HeldIap& held = *made;
        engine::PlatformSingletons::add(engine::AppleIap::NAME, std::move(made));
        return held;
    }
};

TEST_F(IapServiceTest, AnAnsweredPriceRequestEndsInTheFrameOfTheAnswer) {
    HeldIap& held = HeldIap::install();
    IapService& iap = make_service();
    std::optional<std::map<std::string, std::string>> out;
    // The limit of 0.05 s is three frames of 1/60 s. The answer comes after the first one, so the
    // end in the second frame is due to the answer and not to the limit.
    auto runner = capture(iap.fetch_prices(&iap, {"coins_100"}, 0.05), out);
    tree.update(1.0 / 60);
    held.answer();
    EXPECT_FALSE(out);  // answered in the resume phase, not inside the plug-in's signal
    tree.update(1.0 / 60);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), 1u);
}

TEST_F(IapServiceTest, APriceRequestGivesUpAtItsDeadline) {
    engine::PlatformSingletons::add(engine::AppleIap::NAME, std::make_unique<SilentIap>());
    IapService& iap = make_service();
    double start = tree.time();
    auto prices = run_task(tree, iap.fetch_prices(&iap, {"coins_100"}, 0.05));
    ASSERT_TRUE(prices);
    EXPECT_TRUE(prices->empty());
    // Frames are 1/60 s, so the request may end anywhere up to about 0.067 s after the start; the
    // 1e-9 absorbs rounding in the summed frame times.
    EXPECT_NEAR(tree.time() - start, 0.05, 1.0 / 60 + 1e-9);  // the first frame past the deadline
}

TEST_F(IapServiceTest, APriceRequestCountsStalledFramesAtTheirFullLength) {
    engine::PlatformSingletons::add(engine::AppleIap::NAME, std::make_unique<SilentIap>());
    IapService& iap = make_service();
    std::optional<std::map<std::string, std::string>> out;
    // Two stalls of 5 s reach the 10 s limit and the third frame leaves room for noticing it. If
    // the service added up the tree's own steps, three short ones would not come near 10 s and the
    // result would still be missing.
    auto runner = capture(iap.fetch_prices(&iap, {"coins_100"}, 10.0), out);
    // Every frame stalls 5 s, which the frame loop counts as one short step.
    for (int frame = 0; frame < 3 && !out; ++frame) {
        clock.stall(5000);
        tree.update(engine::MainLoop::MAX_STEP);
    }
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->empty());
}

TEST_F(IapServiceTest, APriceRequestTakesAnAnswerThatArrivedDuringAStallPastTheDeadline) {
    HeldIap& held = HeldIap::install();
    IapService& iap = make_service();
    std::optional<std::map<std::string, std::string>> out;
    auto runner = capture(iap.fetch_prices(&iap, {"coins_100"}, 10.0), out);
    // When the next frame runs, 12 s have passed against a limit of 10 s and the answer is already
    // there. The answer has to win: checking the deadline first would throw away prices that did
    // arrive.
    clock.stall(12000);
    held.answer();
    tree.update(engine::MainLoop::MAX_STEP);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, (std::map<std::string, std::string>{{"coins_100", "1,99 €"}}));
}

TEST_F(IapServiceTest, APriceRequestForAFreedNodeIsEmpty) {
    HeldIap& held = HeldIap::install();
    IapService& iap = make_service();
    // The request is tied to this node and not to the service, which stays in the tree. That
    // separates the loss of the asker from the loss of the service.
    auto& watcher = tree.root().add_child(std::make_unique<engine::Node>());
    std::optional<std::map<std::string, std::string>> out;
    auto runner = capture(iap.fetch_prices(&watcher, {"coins_100"}, 10.0), out);
    tree.update(1.0 / 60);
    watcher.queue_free();
    // The queued free takes effect in this frame, so the answer below reaches a request whose node
    // no longer exists.
    tree.update(1.0 / 60);
    held.answer();
    // The task still has to end with a value, an empty map, and must not hang or hand out prices
    // for a freed node.
    pump(
        tree, [&] { return out.has_value(); }, 10);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->empty());
}

TEST_F(IapServiceTest, FetchPricesMapsKnownProductsToTheirDisplayPrices) {
    IapService& iap = make_service();
    store()->set_products({{"coins_100", "1,99 €"}, {"coins_550", "9,99 €"}});
    // The store does not know "gone". It gets no entry in the map, not even an empty price, and it
    // does not spoil the other two.
    auto prices = run_task(tree, iap.fetch_prices(&iap, {"coins_100", "coins_550", "gone"}, 15));
    ASSERT_TRUE(prices);
    EXPECT_EQ(*prices, (std::map<std::string, std::string>{{"coins_100", "1,99 €"}, {"coins_550", "9,99 €"}}));
    EXPECT_EQ(iap.products_fetched.connection_count(), 0);  // the listener is gone again
}

TEST_F(IapServiceTest, FetchPricesWithoutIdsAsksNothing) {
    IapService& iap = make_service();
    int fetched = 0;
    iap.products_fetched.connect([&](std::vector<IapService::Product>) { ++fetched; });
    auto prices = run_task(tree, iap.fetch_prices(&iap, {}, 15));
    // Runs on after the task has ended, so that a request wrongly sent for an empty list would
    // have time to be answered and counted.
    pump(
        tree, [] { return false; }, 3);
    ASSERT_TRUE(prices);
    EXPECT_TRUE(prices->empty());
    EXPECT_EQ(fetched, 0);
}

TEST_F(IapServiceTest, FetchPricesWithoutAnAnswerIsEmptyAfterTheLimit) {
    engine::PlatformSingletons::add(engine::AppleIap::NAME, std::make_unique<SilentIap>());
    IapService& iap = make_service();
    ASSERT_TRUE(iap.is_supported());
    double start = tree.time();
    auto prices = run_task(tree, iap.fetch_prices(&iap, {"coins_100"}, 0.5));
    ASSERT_TRUE(prices);
    EXPECT_TRUE(prices->empty());
    // The lower bound to go with the deadline test above: giving up early would turn a slow store
    // into missing prices.
    EXPECT_GE(tree.time() - start, 0.5);
}

TEST_F(IapServiceTest, EachPurchaseOutcomeArrivesAsTheServicesOwnSignal) {
    IapService& iap = make_service();
    std::vector<std::string> seen;
    iap.purchase_succeeded.connect([&](std::string p, std::string jws, std::string id) {
        // The word " blank" is added when the jws or the transaction id is empty, so the plain "ok
        // coins_100" in the table also proves that both were delivered.
        seen.push_back("ok " + p + (jws.empty() || id.empty() ? " blank" : ""));
    });
    iap.purchase_failed.connect([&](std::string p, std::string) { seen.push_back("failed " + p); });
    iap.purchase_pending.connect([&](std::string p) { seen.push_back("pending " + p); });
    iap.purchase_cancelled.connect([&](std::string p) { seen.push_back("cancelled " + p); });
    const std::pair<Outcome, const char*> cases[] = {
        {Outcome::SUCCEED, "ok coins_100"},
        {Outcome::FAIL, "failed coins_100"},
        {Outcome::PENDING, "pending coins_100"},
        {Outcome::CANCEL, "cancelled coins_100"},
    };
    for (auto [outcome, expected] : cases) {
        seen.clear();
        // The outcome is set before each purchase, and the list is emptied first, so the
        // comparison shows that one purchase yields exactly one signal.
        store()->set_next_outcome(outcome);
        iap.purchase("coins_100");
        EXPECT_TRUE(seen.empty());  // answered later, never inside the call
        pump(
            tree, [&] { return !seen.empty(); }, 5);
        EXPECT_EQ(seen, std::vector<std::string>{expected});
    }
    EXPECT_EQ(store()->open_transactions().size(), 1u);  // only the success opened one
}

class IapCompletionTest : public IapServiceTest {
protected:
    void SetUp() override {
        IapServiceTest::SetUp();
        // The last argument is the coin balance. Starting from 20 lets the tests tell a balance
        // that was replaced from one that was added to or left alone.
        account = std::make_shared<Account>("mia", 0, 0, "mia@example.com", 0, 20);
    }
    // Buys one pack through the stand-in and returns the delivered jws and transaction id.
    std::pair<std::string, std::string> buy(IapService& iap) {
        std::optional<std::pair<std::string, std::string>> got;
        iap.purchase_succeeded.connect([&](std::string, std::string jws, std::string id) { got.emplace(jws, id); });
        iap.purchase("coins_550");
        pump(
            tree, [&] { return got.has_value(); }, 5);
        // If no success arrives within the bound, both strings are empty, which a caller can tell
        // by the empty id.
        return got.value_or(std::pair<std::string, std::string>{});
    }
    std::shared_ptr<Account> account;
};

TEST_F(IapCompletionTest, ADrainedTransactionVerifiedAt75LeavesThe75AndIsFinished) {
    IapService& iap = make_service();
    auto [jws, id] = buy(iap);
    ASSERT_FALSE(id.empty());
    // Queued before the drain starts, because the verification is sent from within it. The 75 is
    // the server's whole balance: the account must go from 20 to 75, not to 95.
    transport->answer(200, R"({"coinBalance":75})");

    // The root's start-up drain: every redelivered transaction is completed.
    std::vector<std::optional<bool>> completed;
    // The capture below keeps a reference to the last element. Growing past the reserved space
    // would move the elements and leave that reference pointing at freed memory, so the room is
    // set aside first.
    completed.reserve(4);
    std::vector<engine::Task<>> runs;
    iap.transaction_updated.connect([&](std::string, std::string j, std::string t) {
        completed.emplace_back();
        runs.push_back(capture(iap.complete_purchase(api, account, j, t), completed.back()));
    });
    bool drained = false;
    iap.drain_completed.connect([&] { drained = true; });
    iap.drain_unfinished();
    // Waits for both the end of the drain and the verification's result, since the drain's signal
    // does not say that the completion it set off has ended.
    ASSERT_TRUE(pump(tree, [&] { return drained && completed.size() == 1 && completed[0].has_value(); }));
    EXPECT_EQ(completed[0], true);
    EXPECT_EQ(account->coins, 75);
    EXPECT_TRUE(store()->open_transactions().empty());
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(transport->sent[0].url, "http://game.test/api/game/iap/apple/verify");
    EXPECT_EQ(transport->sent[0].json()["jws"], jws);
}

TEST_F(IapCompletionTest, AnEmptyDrainEndsAtDrainCompletedAndFinishesNothing) {
    IapService& iap = make_service();
    int updated = 0;
    iap.transaction_updated.connect([&](std::string, std::string, std::string) { ++updated; });
    bool drained = false;
    iap.drain_completed.connect([&] { drained = true; });
    // Nothing was bought, so there is nothing to redeliver. The end signal must come all the same,
    // or a caller waiting for it at start-up would be stuck.
    iap.drain_unfinished();
    EXPECT_TRUE(pump(
        tree, [&] { return drained; }, 5));
    EXPECT_EQ(updated, 0);
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(IapCompletionTest, AFailedVerificationWarnsKeepsTheTransactionOpenForTheNextDrain) {
    IapService& iap = make_service();
    auto [jws, id] = buy(iap);
    transport->answer(400, R"({"code":"invalid_signature"})");
    engine::LogCapture log;
    auto ok = run_task(tree, iap.complete_purchase(api, account, jws, id));
    EXPECT_EQ(ok, false);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "IAP verify failed: invalid_signature"));
    EXPECT_EQ(account->coins, 20);
    // Finishing the transaction here would lose a paid purchase, as the store would not offer it
    // again. Left open, it comes back with the same id in the drain below.
    EXPECT_EQ(store()->open_transactions().count(id), 1u);

    std::vector<std::string> redelivered;
    iap.transaction_updated.connect([&](std::string, std::string, std::string t) { redelivered.push_back(t); });
    iap.drain_unfinished();
    pump(
        tree, [&] { return !redelivered.empty(); }, 5);
    EXPECT_EQ(redelivered, std::vector<std::string>{id});
}

TEST_F(IapCompletionTest, NoAnswerFromTheServerIsANetworkFailure) {
    IapService& iap = make_service();
    // No answer is queued on the transport for the verification, which stands for an unreachable
    // server. The warning then says "network" where a refusal would carry the server's code.
    auto [jws, id] = buy(iap);
    engine::LogCapture log;
    EXPECT_EQ(run_task(tree, iap.complete_purchase(api, account, jws, id)), false);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "IAP verify failed: network"));
    EXPECT_EQ(store()->open_transactions().size(), 1u);
}

}  // namespace
