// The store's purchase flows per market on the fixed frame clock: what is sent, what the
// browser is asked to open, the order watch with its limits and the balance afterwards.

#include "tests/support/purchase_fixture.h"
#include "scripts/net/api_error.h"
#include "scripts/net/api_shape.h"

namespace {

using StorePurchaseTest = PurchaseFixture;

// Scripted answers are used up in the order the requests go out: checkout, two polls, then the
// profile, which gives the four requests counted below. The balance of 150 is the one in the
// profile's answer; nothing is added up from the pack on this side.
TEST_F(StorePurchaseTest, CheckoutOpensThePayPageAndAdoptsTheServerBalanceWhenPaid) {
    answer_checkout();
    answer_status("pending");
    answer_status("paid");
    transport->answer(200, R"({"coinBalance":150})");
    purchase->buy(2, {.pack_id = "m"});
    // Checked before a single frame has run, so buy() itself has to report the pressed button's
    // index and the opening text.
    EXPECT_EQ(busy, std::vector<int>{2});
    EXPECT_EQ(last_status(), engine::tr("STORE_OPENING"));
    ASSERT_TRUE(pump(
        tree, [&] { return settled(); }, 1000));

    // An assertion that ends the test, because sent[3] below would read past the end of a shorter
    // list.
    ASSERT_EQ(transport->sent.size(), 4u);
    EXPECT_EQ(transport->sent[0].method, "POST");
    EXPECT_EQ(transport->sent[0].url, "http://game.test/api/game/checkout");
    EXPECT_EQ(transport->sent[0].json(), (nlohmann::json{{"packId", "m"}}));
    EXPECT_EQ(sent_to("/api/game/orders/o1"), 2);
    EXPECT_EQ(transport->sent[3].url, "http://game.test/api/game/profile");
    EXPECT_EQ(opened, std::vector<std::string>{"https://pay.test/o1"});
    EXPECT_EQ(refreshed, std::vector<int64_t>{150});
    EXPECT_EQ(account->coins, 150);
    EXPECT_EQ(last_status(), engine::tr("STORE_PAID"));
    EXPECT_FALSE(purchase->is_busy());
}

TEST_F(StorePurchaseTest, PollsOnceAtOnceThenEveryTwoSeconds) {
    answer_checkout();
    answer_status("pending");
    purchase->buy(0, {.pack_id = "s"});
    ASSERT_TRUE(pump(tree, [&] { return sent_to("/api/game/orders/o1") == 1; }));
    EXPECT_EQ(last_status(), engine::tr("STORE_WAITING"));
    // The second poll waits its interval after the first answer.
    const int frames = static_cast<int>(StorePurchase::POLL_INTERVAL_S / FRAME_S);
    // Stops five frames short of the interval; the ten frames after it end about five frames past
    // it. The second poll is thus held to a window around the interval, with slack for the frames
    // an answer takes.
    for (int i = 0; i < frames - 5; ++i) tree.update(FRAME_S);
    EXPECT_EQ(sent_to("/api/game/orders/o1"), 1);
    for (int i = 0; i < 10; ++i) tree.update(FRAME_S);
    EXPECT_EQ(sent_to("/api/game/orders/o1"), 2);
}

TEST_F(StorePurchaseTest, AnOrderNeverPaidTimesOutAfterTheLastPoll) {
    answer_checkout();
    // Five answers more than the limit, so that a poll too many would be answered and show in the
    // count. Even tries say "failed" and odd ones "pending": neither may end the watch before the
    // last try.
    for (int i = 0; i < StorePurchase::POLL_MAX_TRIES + 5; ++i) answer_status(i % 2 ? "pending" : "failed");
    purchase->buy(0, {.pack_id = "s"});
    // The frames needed for every try at its full interval, with 0.2 s added to each for the
    // request itself.
    const int limit =
        static_cast<int>(StorePurchase::POLL_MAX_TRIES * (StorePurchase::POLL_INTERVAL_S + 0.2) / FRAME_S);
    ASSERT_TRUE(pump(
        tree, [&] { return settled(); }, limit));
    EXPECT_EQ(sent_to("/api/game/orders/o1"), StorePurchase::POLL_MAX_TRIES);
    // The profile is asked for after a payment, so an order that runs out leaves the balance as it
    // was.
    EXPECT_EQ(sent_to("/api/game/profile"), 0);
    EXPECT_EQ(last_status(), engine::tr("STORE_TIMEOUT"));
    EXPECT_EQ(account->coins, 10);
}

TEST_F(StorePurchaseTest, FailedPollsAreRetriedUntilPaid) {
    answer_checkout();
    // A server error and a missing answer both count as "not known yet": the watch goes on and the
    // third poll finds the order paid.
    transport->answer(500, R"({"code":"internal"})");
    transport->answers.emplace_back();  // no answer at all
    answer_status("paid");
    transport->answer(200, R"({"coinBalance":40})");
    purchase->buy(0, {.pack_id = "s"});
    ASSERT_TRUE(pump(
        tree, [&] { return settled(); }, 1000));
    EXPECT_EQ(sent_to("/api/game/orders/o1"), 3);
    EXPECT_EQ(refreshed, std::vector<int64_t>{40});
}

TEST_F(StorePurchaseTest, PaidButProfileUnreadableStillSaysPaidAndKeepsTheBalance) {
    answer_checkout();
    answer_status("paid");
    // The order's status has already confirmed the payment, so a failed profile request costs only
    // the refresh: the text still says paid and the 10 coins stay until a balance can be read.
    transport->answer(500, "{}");
    purchase->buy(0, {.pack_id = "s"});
    ASSERT_TRUE(pump(
        tree, [&] { return settled(); }, 1000));
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(account->coins, 10);
    EXPECT_EQ(last_status(), engine::tr("STORE_PAID"));
}

TEST_F(StorePurchaseTest, ACheckoutWithoutAddressIsWatchedWithoutOpeningAPage) {
    // The answer has an order id but no address to open. The id differs from the usual o1, which
    // shows that the watch polls the order named by the checkout's answer.
    transport->answer(200, R"({"orderId":"o7"})");
    answer_status("paid");
    transport->answer(200, R"({"coinBalance":11})");
    purchase->buy(0, {.pack_id = "s"});
    ASSERT_TRUE(pump(
        tree, [&] { return settled(); }, 1000));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(sent_to("/api/game/orders/o7"), 1);
}

TEST_F(StorePurchaseTest, ARefusedCheckoutShowsTheServersErrorAndFreesTheButtons) {
    transport->answer(400, R"({"code":"unknown_pack"})");
    purchase->buy(1, {.pack_id = "zz"});
    ASSERT_TRUE(pump(tree, [&] { return settled(); }));
    // A refused checkout leaves no order to watch, so no poll follows the one request.
    EXPECT_EQ(transport->sent.size(), 1u);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(last_status(), ApiShape::error_message("unknown_pack"));
    EXPECT_FALSE(purchase->is_busy());
}

TEST_F(StorePurchaseTest, AnAmountIsSentInMinorUnits) {
    // The checkout may fail here, as only the body sent matters; the error also ends the purchase
    // after one request.
    transport->answer(500, "{}");
    purchase->buy(4, {.amount_minor = 20000});
    ASSERT_TRUE(pump(tree, [&] { return settled(); }));
    ASSERT_EQ(transport->sent.size(), 1u);
    // The whole body is compared, so a purchase by amount must not carry an empty packId as well.
    EXPECT_EQ(transport->sent[0].json(), (nlohmann::json{{"amountMinor", 20000}}));
}

TEST_F(StorePurchaseTest, APressWhileBusySendsNothing) {
    answer_checkout();
    purchase->buy(0, {.pack_id = "s"});
    // The same button again, then another one, both before the first checkout is answered. These
    // presses are dropped, not kept for later, and the busy index stays that of the first.
    purchase->buy(0, {.pack_id = "s"});
    purchase->buy(1, {.pack_id = "m"});
    tree.update(FRAME_S);
    tree.update(FRAME_S);
    EXPECT_EQ(sent_to("/api/game/checkout"), 1);
    EXPECT_EQ(busy, std::vector<int>{0});
}

TEST_F(StorePurchaseTest, GlobalHasNoChannelAndSendsNothing) {
    StorePurchase* global = make(Market::Kind::GLOBAL);
    global->buy(0, {.pack_id = "s"});
    global->buy(3, {.amount_minor = 500});
    for (int i = 0; i < 5; ++i) tree.update(FRAME_S);
    // Each press is reported as a failed order, one for the pack and one for the amount. The
    // refusal comes before the purchase counts as begun, so neither the busy nor the ended signal
    // is seen.
    EXPECT_EQ(failed_orders, 2);
    EXPECT_TRUE(transport->sent.empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(busy.empty());
    EXPECT_EQ(ended, 0);
}

TEST_F(StorePurchaseTest, FreedWhileWatchingStopsQuietly) {
    answer_checkout();
    answer_status("pending");
    answer_status("paid");
    transport->answer(200, R"({"coinBalance":99})");
    purchase->buy(0, {.pack_id = "s"});
    ASSERT_TRUE(pump(tree, [&] { return sent_to("/api/game/orders/o1") == 1; }));
    // Freed between two polls, with "paid" and a balance of 99 still queued: a watch that outlived
    // its node would show as a second poll or a changed balance.
    purchase->queue_free();
    for (int i = 0; i < 400; ++i) tree.update(FRAME_S);
    EXPECT_EQ(sent_to("/api/game/orders/o1"), 1);
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(account->coins, 10);
}

TEST_F(StorePurchaseTest, FreedWhileTheCheckoutIsInFlightStopsQuietly) {
    transport->frames_per_answer = 3;  // the answer comes after the store is gone
    answer_checkout();
    purchase->buy(0, {.pack_id = "s"});
    // Freed before any frame has run, so the answer finds no store to act on; it must neither open
    // the page nor report an end.
    purchase->queue_free();
    for (int i = 0; i < 10; ++i) tree.update(FRAME_S);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(ended, 0);
}

TEST_F(StorePurchaseTest, WithoutAnApiAPurchaseFailsAsANetworkError) {
    auto& offline = tree.root().add_child(std::make_unique<StorePurchase>());
    offline.configure(account, nullptr, nullptr, Market::Kind::RU);
    std::string status;
    // Connected before buy(), because the error is reported inside that call and no frame is run
    // here.
    offline.status_changed.connect([&](const std::string& text) { status = text; });
    offline.buy(0, {.pack_id = "s"});
    EXPECT_EQ(status, ApiShape::error_message(ApiError::NETWORK));
    EXPECT_FALSE(offline.is_busy());
}

}  // namespace
