// The web build's hand-off to the hosting page and the App Store channel of iOS builds,
// on the fixed frame clock: what the page is asked to run, what the game itself sends,
// the blocked-tab fallback, the result reads and purchase limits.

#include <optional>

#include "engine/platform/apple_iap_stand_in.h"
#include "engine/base/os.h"
#include "engine/base/recording_web_page.h"
#include "tests/support/pretend_ios.h"
#include "tests/support/purchase_fixture.h"
#include "scripts/net/api_error.h"
#include "scripts/net/api_shape.h"
#include "scripts/net/iap_service.h"
#include "scripts/net/web_checkout.h"

namespace {

using nlohmann::json;

// The game as a web build inside a page that answers like the checkout script would.
class WebPurchaseTest : public PurchaseFixture {
protected:
    // The base comes first because it creates the api that takes the token. The features are saved
    // before they are replaced, as they are global and later tests need the old ones. The token
    // must stay the one that expected_checkout names.
    void SetUp() override {
        PurchaseFixture::SetUp();
        saved_features = engine::OS::features();
        engine::OS::set_features({"web"});
        engine::OS::set_web_page(&page);
        api->use_token("tok-web");
        page.responder = [this](const std::string& script) { return answer(script); };
    }
    // The page is a member of this fixture while the OS layer keeps only its address, so the
    // address is cleared before the fixture goes away.
    void TearDown() override {
        engine::OS::set_web_page(nullptr);
        engine::OS::set_features(saved_features);
        PurchaseFixture::TearDown();
    }

    // Recognises each script by a fragment of its text and plays the page's part. The first
    // matching fragment decides, so the order of the checks matters if a script contains two of
    // them. A script that matches none gets no value, so a change to the wording of the real
    // scripts must be repeated here.
    std::optional<engine::PageValue> answer(const std::string& script) {
        if (script.find("var result = {done: false") != std::string::npos) {
            checkouts.push_back(script);
            return std::nullopt;
        }
        if (script.find("JSON.stringify(r)") != std::string::npos) {
            ++reads;
            // An empty string means "not done yet". With the default of 2, the first two reads are
            // empty and the third returns the record. The count runs on through the whole test, so
            // a second purchase gets its record at its first read.
            return engine::PageValue(record && reads > reads_before_done ? record->dump() : "");
        }
        if (script.find("w.__plimmPayWin = null") != std::string::npos) {
            ++cancels;
            record.reset();
            return std::nullopt;
        }
        if (script.find("window.open(u") != std::string::npos) return engine::PageValue(tab_opens);
        if (script.find("window.location.href") != std::string::npos) ++redirects;
        return std::nullopt;
    }

    // Sets what the page will report from now on. A success carries order w1 and its payment
    // address, a failure leaves both blank. The record stays until the next call or until the game
    // cancels the hand-off.
    void page_result(bool ok, bool navigated, const std::string& error = "") {
        record = json{{"done", true},
                      {"ok", ok},
                      {"orderId", ok ? "w1" : ""},
                      {"url", ok ? "https://pay.test/w1" : ""},
                      {"navigated", navigated},
                      {"error", error}};
    }
    // Uses the game's own script builder, so a comparison checks the address, token, body and
    // opening text passed to it, not the script's inner workings. The body is compared as text, so
    // key order and spacing count.
    std::string expected_checkout(const std::string& body) const {
        return WebCheckout::checkout_script("http://game.test/api/game/checkout", "tok-web", body,
                                            engine::tr("STORE_OPENING"));
    }

    engine::RecordingWebPage page;
    std::vector<std::string> saved_features;
    std::optional<json> record;
    int reads_before_done = 2;  // the page needs a moment to create the order
    bool tab_opens = true;
    std::vector<std::string> checkouts;
    int reads = 0, cancels = 0, redirects = 0;
};

// The answers are set up in the order the requests go out: first the order's status, then the
// profile. The checkout request is missing from the sent list because the page makes it, and the
// new balance of 150 comes from the profile read.
TEST_F(WebPurchaseTest, ANavigatedHandOffWatchesTheOrderTheGameSendsOnlyThePollAndTheProfileRead) {
    page_result(true, true);
    answer_status("paid");
    transport->answer(200, R"({"coinBalance":150})");
    int offers = 0;
    purchase->manual_pay_offered.connect([&] { ++offers; });
    purchase->buy(0, {.pack_id = "s"});
    ASSERT_TRUE(pump(
        tree, [&] { return settled(); }, 1000));

    ASSERT_EQ(checkouts.size(), 1u);
    EXPECT_EQ(checkouts[0], expected_checkout(R"({"packId":"s"})"));
    ASSERT_EQ(transport->sent.size(), 2u);
    EXPECT_EQ(transport->sent[0].url, "http://game.test/api/game/orders/w1");
    EXPECT_EQ(transport->sent[1].url, "http://game.test/api/game/profile");
    EXPECT_EQ(offers, 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(refreshed, std::vector<int64_t>{150});
    EXPECT_EQ(last_status(), engine::tr("STORE_PAID"));
}

// The page reports a failure only so that the purchase ends without an order to watch; what
// matters is the body, which must carry amountMinor and no pack id.
TEST_F(WebPurchaseTest, AnAmountGoesToThePageInMinorUnits) {
    page_result(false, false, ApiError::NETWORK);
    purchase->buy(3, {.amount_minor = 20000});
    ASSERT_TRUE(pump(tree, [&] { return settled(); }));
    ASSERT_EQ(checkouts.size(), 1u);
    EXPECT_EQ(checkouts[0], expected_checkout(R"({"amountMinor":20000})"));
}

// The order exists but no payment tab opened, so the purchase stops being busy and offers a button
// instead. The order is not polled until a tap has really opened a tab.
TEST_F(WebPurchaseTest, ABlockedTabOffersTheManualButtonAndSendsNothing) {
    page_result(true, false);
    int offers = 0, withdrawn = 0;
    purchase->manual_pay_offered.connect([&] { ++offers; });
    purchase->manual_pay_withdrawn.connect([&] { ++withdrawn; });
    purchase->buy(1, {.pack_id = "m"});
    ASSERT_TRUE(pump(tree, [&] { return settled(); }));
    EXPECT_EQ(last_status(), engine::tr("STORE_POPUP_BLOCKED"));
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(purchase->has_manual_pay());
    EXPECT_FALSE(purchase->is_busy());
    EXPECT_TRUE(transport->sent.empty());

    // A tap whose tab is blocked too sends the game's own tab to the payment page.
    tab_opens = false;
    purchase->open_pay_page();
    // The redirect is the last resort. The offer stays, so the player can still tap again if the
    // page is not left.
    EXPECT_EQ(redirects, 1);
    EXPECT_TRUE(purchase->has_manual_pay());
    EXPECT_TRUE(transport->sent.empty());

    // A tap whose tab opens watches the order without leaving the game's page.
    tab_opens = true;
    answer_status("paid");
    transport->answer(200, R"({"coinBalance":75})");
    // The first run has already ended, so the count is reset; otherwise the wait below could be
    // satisfied by that earlier end.
    ended = 0;
    purchase->open_pay_page();
    EXPECT_EQ(withdrawn, 1);
    EXPECT_EQ(busy.back(), 1);  // the button that started the purchase
    EXPECT_EQ(last_status(), engine::tr("STORE_WAITING"));
    ASSERT_TRUE(pump(
        tree, [&] { return settled(); }, 1000));
    // Still 1 from the blocked tap, so the tap that opened a tab did not redirect as well.
    EXPECT_EQ(redirects, 1);
    EXPECT_EQ(last_status(), engine::tr("STORE_PAID"));
    EXPECT_EQ(account->coins, 75);
}

TEST_F(WebPurchaseTest, ANewBuyWithdrawsAnOfferedManualButton) {
    page_result(true, false);
    int withdrawn = 0;
    purchase->manual_pay_withdrawn.connect([&] { ++withdrawn; });
    purchase->buy(1, {.pack_id = "m"});
    ASSERT_TRUE(pump(tree, [&] { return settled(); }));
    // Replaces the first result before the second purchase starts, as the old record would
    // otherwise be read again and offer the button once more.
    page_result(false, false, "unknown_pack");
    ended = 0;
    purchase->buy(0, {.pack_id = "s"});
    // Checked before any frame passes: the withdrawal happens inside buy itself, so an old button
    // cannot open the earlier order while a new one is being made.
    EXPECT_EQ(withdrawn, 1);
    ASSERT_TRUE(pump(tree, [&] { return settled(); }));
    EXPECT_FALSE(purchase->has_manual_pay());
    EXPECT_EQ(last_status(), ApiShape::error_message("unknown_pack"));
}

TEST_F(WebPurchaseTest, AFailedHandOffShowsItsErrorWithoutAManualButton) {
    struct Case {
        std::string error, shown_code;
    };
    // An error the page reports reaches the player under its own code. A failure without a code is
    // shown as a network error, so the status never stays blank.
    const Case cases[] = {
        {ApiError::NETWORK, ApiError::NETWORK}, {"", ApiError::NETWORK}, {"insufficient_coins", "insufficient_coins"}};
    for (const Case& c : cases) {
        page_result(false, false, c.error);
        ended = 0;
        purchase->buy(0, {.pack_id = "s"});
        ASSERT_TRUE(pump(tree, [&] { return settled(); }));
        EXPECT_EQ(last_status(), ApiShape::error_message(c.shown_code)) << c.error;
        EXPECT_FALSE(purchase->has_manual_pay());
        EXPECT_FALSE(purchase->is_busy());
    }
    EXPECT_TRUE(transport->sent.empty());
}

// The page never gets a record here, so all reads come back empty and the game has to give up by
// itself.
TEST_F(WebPurchaseTest, NoResultWithinTheReadsCancelsTheHandOff) {
    purchase->web_result_max_tries = 8;
    purchase->web_result_poll_s = 0.25;
    purchase->buy(0, {.pack_id = "s"});
    // Seven waits of a quarter second between the eight reads.
    for (int i = 0; i < 7 * 15 - 5; ++i) tree.update(FRAME_S);
    // A quarter second is 15 frames, so the seven waits take 105. The loop stops after 100, five
    // frames before the last read, when nothing may have been cancelled yet.
    EXPECT_EQ(cancels, 0);
    ASSERT_TRUE(pump(
        tree, [&] { return settled(); }, 30));
    EXPECT_EQ(reads, 8);
    // Giving up also tells the page to drop the hand-off, once, so that a late result is not left
    // behind for the next purchase.
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(last_status(), ApiShape::error_message(ApiError::NETWORK));
    EXPECT_FALSE(purchase->is_busy());
}

TEST_F(WebPurchaseTest, TheDefaultLimitIsOneMinuteOfReads) {
    EXPECT_DOUBLE_EQ(purchase->web_result_poll_s * purchase->web_result_max_tries, 60.0);
}

// An iOS build with our App Store stand-in as its plug-in.
class IosPurchaseTest : public PurchaseFixture {
protected:
    // The pretended platform must exist before it can make the service, and the purchase is
    // configured a second time because the base set it up without an Apple service. If the service
    // is unsupported, the assertion ends the set-up and the test body does not run.
    void SetUp() override {
        PurchaseFixture::SetUp();
        ios.emplace();
        iap = &tree.root().add_child(ios->make_service());
        ASSERT_TRUE(iap->is_supported());
        purchase->configure(account, api, iap, Market::Kind::APPLE);
    }
    // Runs in the reverse order of SetUp: the base lets go of its objects before the platform
    // beneath the service is taken away.
    void TearDown() override {
        PurchaseFixture::TearDown();
        ios.reset();
    }
    static engine::AppleIapStandIn& store() { return PretendIos::app_store(); }

    std::optional<PretendIos> ios;
    IapService* iap = nullptr;
};

// The balance is the server's figure, not a sum made by the game: the account starts at 10, so
// adding the product's 100 coins would show 110 and not 151. The transaction is finished only on
// this path, after the server's answer.
TEST_F(IosPurchaseTest, AVerifiedPurchaseTakesTheServersBalanceAndFinishesTheTransaction) {
    transport->answer(200, R"({"coinBalance":151})");
    purchase->buy_product(2, "coins_100");
    EXPECT_EQ(last_status(), engine::tr("STORE_PURCHASING"));
    ASSERT_TRUE(pump(tree, [&] { return settled(); }));
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(transport->sent[0].url, "http://game.test/api/game/iap/apple/verify");
    EXPECT_EQ(refreshed, std::vector<int64_t>{151});
    EXPECT_EQ(account->coins, 151);
    EXPECT_TRUE(store().open_transactions().empty());
    EXPECT_EQ(last_status(), engine::tr("STORE_PAID"));
    EXPECT_FALSE(purchase->is_busy());
}

// The player has paid but the server has not confirmed it. Finishing the transaction now would
// lose the purchase, so it stays open for a later attempt and the balance stays at 10.
TEST_F(IosPurchaseTest, AFailedVerificationLeavesTheTransactionOpen) {
    transport->answer(500, R"({"code":"internal"})");
    purchase->buy_product(0, "coins_100");
    ASSERT_TRUE(pump(tree, [&] { return settled(); }));
    EXPECT_EQ(store().open_transactions().size(), 1u);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(account->coins, 10);
    EXPECT_EQ(last_status(), ApiShape::error_message(ApiError::STORE_PURCHASE_FAILED));
}

TEST_F(IosPurchaseTest, OutcomesWithoutCoins) {
    struct Case {
        engine::AppleIapStandIn::Outcome outcome;
        std::string status;
    };
    // A cancelled purchase leaves an empty status, since the player knows what they did. A pending
    // one is no error and gets its own text. None of the three may reach the server or touch the
    // balance.
    const Case cases[] = {
        {engine::AppleIapStandIn::Outcome::PENDING, engine::tr("STORE_PENDING_APPROVAL")},
        {engine::AppleIapStandIn::Outcome::CANCEL, ""},
        {engine::AppleIapStandIn::Outcome::FAIL, ApiShape::error_message(ApiError::STORE_PURCHASE_FAILED)},
    };
    for (const Case& c : cases) {
        store().set_next_outcome(c.outcome);
        ended = 0;
        purchase->buy_product(0, "coins_100");
        ASSERT_TRUE(pump(tree, [&] { return settled(); }));
        EXPECT_EQ(last_status(), c.status);
        EXPECT_FALSE(purchase->is_busy());
    }
    EXPECT_TRUE(transport->sent.empty());
    EXPECT_TRUE(refreshed.empty());
}

TEST_F(IosPurchaseTest, NoOutcomeWithinTheLimitTimesOut) {
    store().set_next_outcome(engine::AppleIapStandIn::Outcome::NO_ANSWER);
    purchase->ios_purchase_timeout_s = 1.0;
    purchase->buy_product(0, "coins_100");
    // Fifty frames are about 0.83 seconds, still inside the limit of 1.0, so the purchase must be
    // busy; the pump below allows 30 more frames to pass it.
    for (int i = 0; i < 50; ++i) tree.update(FRAME_S);
    EXPECT_TRUE(purchase->is_busy());
    ASSERT_TRUE(pump(
        tree, [&] { return settled(); }, 30));
    EXPECT_EQ(last_status(), engine::tr("STORE_TIMEOUT"));
    // Read from a fresh object, because the fixture's own limit was shortened above.
    EXPECT_DOUBLE_EQ(StorePurchase().ios_purchase_timeout_s, 120.0);
}

// The signal is sent by hand while coins_100 is awaited. Accepting it would verify the wrong
// transaction for this row, so the purchase keeps waiting and ends by its own timeout.
TEST_F(IosPurchaseTest, AnOutcomeForAnotherProductDoesNotCount) {
    store().set_next_outcome(engine::AppleIapStandIn::Outcome::NO_ANSWER);
    purchase->ios_purchase_timeout_s = 0.5;
    purchase->buy_product(0, "coins_100");
    iap->purchase_succeeded.emit("coins_550", "jws", "t-1");
    ASSERT_TRUE(pump(
        tree, [&] { return settled(); }, 60));
    EXPECT_EQ(last_status(), engine::tr("STORE_TIMEOUT"));
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(IosPurchaseTest, APressWhileBusyStartsNoSecondPurchase) {
    store().set_next_outcome(engine::AppleIapStandIn::Outcome::PENDING);
    purchase->buy_product(0, "coins_100");
    // Pressed before any frame has passed, so the busy state has to be set within the first call
    // for this one to be turned away.
    purchase->buy_product(1, "coins_550");
    ASSERT_TRUE(pump(tree, [&] { return settled(); }));
    EXPECT_EQ(store().purchase_count(), 1);
}

// The frames after queue_free let the node go, and only then does the outcome arrive. A handler
// still connected would run on a freed object. No end is reported either, and the purchase pointer
// must not be used after this.
TEST_F(IosPurchaseTest, FreedWhileThePurchaseIsOpenStopsQuietly) {
    store().set_next_outcome(engine::AppleIapStandIn::Outcome::NO_ANSWER);
    purchase->buy_product(0, "coins_100");
    purchase->queue_free();
    for (int i = 0; i < 10; ++i) tree.update(FRAME_S);
    iap->purchase_succeeded.emit("coins_100", "jws", "t-1");
    for (int i = 0; i < 10; ++i) tree.update(FRAME_S);
    EXPECT_TRUE(transport->sent.empty());
    EXPECT_EQ(ended, 0);
}

}  // namespace
