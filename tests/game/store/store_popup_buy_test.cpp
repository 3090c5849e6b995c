// Taps on the store's prices: busy and disabled buttons, the status line, the balance the
// server reports, the order-failed signal, the any-amount button and the manual pay button.

#include "engine/base/os.h"
#include "engine/base/recording_web_page.h"
#include "scripts/kit/ui_theme.h"
#include "scripts/net/api_error.h"
#include "scripts/net/api_shape.h"
#include "tests/support/store_ui_fixture.h"

namespace {

using nlohmann::json;
using StorePopupBuyTest = StoreUiTest;

// The whole purchase takes three requests: create the order, read its status, read the new
// balance. The replies are queued in that order.
TEST_F(StorePopupBuyTest, ARoublePackIsPaidThroughTheCheckoutAndTheBalanceArrives) {
    StorePopup& store = open_store([](StorePopup&) {}, packs_json("RUB", {{100, 9900}, {550, 49000}}));
    std::vector<int64_t> refreshed;
    store.coins_refreshed.connect([&](int64_t coins) { refreshed.push_back(coins); });
    transport->answer(200, R"({"orderId":"o1","checkoutUrl":"https://pay.test/o1"})");
    transport->answer(200, R"({"status":"paid"})");
    transport->answer(200, R"({"coinBalance":150})");
    // Holding each reply back for three frames leaves the purchase unfinished right after the
    // click, so the busy button and the opening line can be checked.
    transport->frames_per_answer = 3;
    click(center_of(*store.pack_buttons[1]));
    EXPECT_TRUE(UITheme::is_busy(*store.pack_buttons[1]));
    EXPECT_TRUE(store.pack_buttons[0]->is_disabled());
    EXPECT_EQ(store.status_label->text(), engine::tr("STORE_OPENING"));

    // A second tap on the busy button sends nothing.
    click(center_of(*store.pack_buttons[1]));
    ASSERT_TRUE(pump(*tree, [&] { return !refreshed.empty(); }));
    frame(2);
    // A purchase started by the second tap would show up here as an extra request, and it would
    // also have taken a reply meant for the first one.
    EXPECT_EQ(transport->sent.size(), 3u);
    // Pack ids from packs_json follow the position in the list, so the second button buys p1.
    EXPECT_EQ(transport->sent[0].json(), (json{{"packId", "p1"}}));
    EXPECT_EQ(opened, std::vector<std::string>{"https://pay.test/o1"});
    EXPECT_EQ(refreshed, std::vector<int64_t>{150});
    // The server's figure replaces the old balance and nothing is added on the client: the
    // fixture's account starts at 500 and the pack holds 550, yet the result is 150.
    EXPECT_EQ(account->coins, 150);
    EXPECT_EQ(store.status_label->text(), engine::tr("STORE_PAID"));
    // Both the button that was busy and the one that was only disabled have to come back.
    for (engine::Button* b : store.pack_buttons) {
        EXPECT_FALSE(b->is_disabled());
        EXPECT_FALSE(UITheme::is_busy(*b));
    }
}

TEST_F(StorePopupBuyTest, GlobalTapsAskForTheOrderFailedPageAndSendNothing) {
    StorePopup& store = open_store(
        [](StorePopup& s) {
            s.market = Market::Kind::GLOBAL;
            s.custom_amount_enabled = true;
        },
        packs_json("USD", {{100, 199}, {550, 999}}));
    int failed = 0;
    // The store only emits the signal here; showing the page is left to whoever listens, so
    // counting the emissions is enough.
    store.order_failed.connect([&] { ++failed; });
    click(center_of(*store.pack_buttons[0]));
    // The any-amount button is hidden until the field holds a valid amount. The frames after
    // typing let it appear and get its place before center_of() is asked for it.
    store.custom_amount_input->insert_text_at_caret("20");
    frame(2);
    click(center_of(*store.custom_amount_button));
    // One for the pack and one for the typed amount: both ways to buy end in the same signal.
    EXPECT_EQ(failed, 2);
    EXPECT_TRUE(transport->sent.empty());
    EXPECT_TRUE(opened.empty());
    for (engine::Button* b : store.pack_buttons) EXPECT_FALSE(b->is_disabled());
}

TEST_F(StorePopupBuyTest, TheAnyAmountButtonBuysTheTypedAmountOnly) {
    // One coin for 10000 minor units makes the price of a coin 100 roubles, which is also the
    // smallest amount that can be bought.
    StorePopup& store =
        open_store([](StorePopup& s) { s.custom_amount_enabled = true; }, packs_json("RUB", {{1, 10000}}));
    engine::LineEdit& field = *store.custom_amount_input;
    engine::Button& buy = *store.custom_amount_button;

    // Emptied after a valid amount: a press sends nothing.
    field.insert_text_at_caret("200");
    // The press is emitted straight from the signal, since a button without a valid amount may be
    // hidden and a click would not reach it. The handler must therefore look at the field again
    // and not rely on the last valid amount, 200.
    field.set_text("");
    buy.pressed.emit();
    // Below one coin's price (100): nothing, and the status stays empty.
    field.set_text("99");
    buy.pressed.emit();
    frame(3);
    EXPECT_TRUE(transport->sent.empty());
    EXPECT_EQ(store.status_label->text(), "");

    // A refusal is enough here: the test is about what is sent, and the error ends the purchase
    // without any status to watch.
    transport->answer(400, R"({"code":"amount_out_of_range"})");
    // Selecting first makes the new text replace the 99 left in the field instead of joining it.
    field.select_all();
    field.insert_text_at_caret("200");
    frame(2);
    click(center_of(buy));
    // The check for a sent request comes first, because a button that is not busy yet would
    // otherwise end the wait too early.
    ASSERT_TRUE(pump(*tree, [&] { return !transport->sent.empty() && !UITheme::is_busy(buy); }));
    // The amount goes out in minor units, 200 roubles as 20000, and with no pack id.
    EXPECT_EQ(transport->sent[0].json(), (json{{"amountMinor", 20000}}));
    EXPECT_FALSE(buy.is_disabled());
}

// The features and the web page are settings of the whole process. They are set before the store
// is opened and put back once it is gone.
TEST_F(StorePopupBuyTest, ABlockedWebTabShowsTheManualPayButton) {
    const std::vector<std::string> saved = engine::OS::features();
    engine::OS::set_features({"web"});
    engine::RecordingWebPage page;
    bool blocked = true;
    // The responder knows the script that reads the purchase's result by a fragment of its text
    // and gives no value for the others. It holds `blocked` by reference, so the test can change
    // the answer between two purchases.
    page.responder = [&blocked](const std::string& script) -> std::optional<engine::PageValue> {
        if (script.find("JSON.stringify(r)") == std::string::npos) return std::nullopt;
        // While `blocked` is true the page reports a created order whose address was not navigated
        // to, which is the case for the manual button. Once it is false, "ok" is false too and the
        // same answer counts as a failed purchase with a network error.
        return engine::PageValue(json{
            {"done", true},
            {"ok", blocked},
            {"orderId", "w1"},
            {"url", "https://pay.test/w1"},
            {"navigated", false},
            {"error",
             ApiError::NETWORK}}.dump());
    };
    // The page is a local object and only its address is handed over, so the pointer has to be
    // cleared before the function ends.
    engine::OS::set_web_page(&page);
    {
        StorePopup& store = open_store([](StorePopup&) {}, packs_json("RUB", {{100, 9900}}));
        click(center_of(*store.pack_buttons[0]));
        frame(3);
        ASSERT_NE(store.manual_pay_button, nullptr);
        EXPECT_EQ(store.status_label->text(), engine::tr("STORE_POPUP_BLOCKED"));
        // The purchase is over as far as the price buttons go; paying by hand is only an offer and
        // does not lock the list.
        EXPECT_FALSE(store.pack_buttons[0]->is_disabled());
        shoot_store("popup_blocked");
        // A new purchase takes the offer away.
        blocked = false;
        click(center_of(*store.pack_buttons[0]));
        // The second purchase fails, so nothing puts a new offer up and the old one must already
        // be gone.
        EXPECT_EQ(store.manual_pay_button, nullptr);
        frame(3);
        // Freeing is deferred to a frame. Running one here makes the store go while the web page
        // it talks to is still set.
        store.queue_free();
        frame();
    }
    engine::OS::set_web_page(nullptr);
    engine::OS::set_features(saved);
}

// The popup's own purchase settings are what its flows use: its result reads and its
// page bridge (without one, a web build falls back to the server's checkout).
TEST_F(StorePopupBuyTest, TheWebFlowFollowsThePopupsSettings) {
    const std::vector<std::string> saved = engine::OS::features();
    engine::OS::set_features({"web"});
    engine::RecordingWebPage page;
    // Reads count how often the store asks for a result, cancels how often it tells the page to
    // drop the payment window.
    int reads = 0, cancels = 0;
    page.responder = [&](const std::string& script) -> std::optional<engine::PageValue> {
        if (script.find("JSON.stringify(r)") != std::string::npos) {
            ++reads;
            return engine::PageValue("");  // the page never reports
        }
        if (script.find("w.__plimmPayWin = null") != std::string::npos) ++cancels;
        return std::nullopt;
    };
    engine::OS::set_web_page(&page);
    {
        StorePopup& store = open_store([](StorePopup&) {}, packs_json("RUB", {{100, 9900}}));
        // Both values are set after the store was opened, so the purchase has to read them when it
        // starts and not keep a copy from the opening.
        store.web_result_max_tries = 3;
        store.web_result_poll_s = 0.1;
        click(center_of(*store.pack_buttons[0]));
        // Three reads a tenth of a second apart, far short of the default minute.
        ASSERT_TRUE(pump(
            *tree, [&] { return !UITheme::is_busy(*store.pack_buttons[0]); }, 30));
        EXPECT_EQ(reads, 3);
        // Giving up tells the page once, and after that no further result is read.
        EXPECT_EQ(cancels, 1);
        EXPECT_EQ(store.status_label->text(), ApiShape::error_message(ApiError::NETWORK));
        // With the page bridge in place the purchase runs through the page alone, without a
        // request on the game's transport.
        EXPECT_TRUE(transport->sent.empty());

        store.web_checkout = nullptr;
        transport->answer(400, R"({"code":"amount_out_of_range"})");
        click(center_of(*store.pack_buttons[0]));
        ASSERT_TRUE(pump(*tree, [&] { return !UITheme::is_busy(*store.pack_buttons[0]); }));
        // Still three: the second purchase never asked the page.
        EXPECT_EQ(reads, 3);
        ASSERT_EQ(transport->sent.size(), 1u);
        EXPECT_EQ(transport->sent[0].json(), (json{{"packId", "p0"}}));
        store.queue_free();
        frame();
    }
    engine::OS::set_web_page(nullptr);
    engine::OS::set_features(saved);
}

// Replies for a complete purchase are queued, but the store is freed after the first status. The
// last two must stay unused.
TEST_F(StorePopupBuyTest, FreedWhileWatchingAnOrder) {
    StorePopup& store = open_store([](StorePopup&) {}, packs_json("RUB", {{100, 9900}}));
    transport->answer(200, R"({"orderId":"o1","checkoutUrl":"https://pay.test/o1"})");
    transport->answer(200, R"({"status":"pending"})");
    transport->answer(200, R"({"status":"paid"})");
    transport->answer(200, R"({"coinBalance":999})");
    click(center_of(*store.pack_buttons[0]));
    // Two requests are the new order and its first status, so the store is freed in the middle of
    // the watch.
    pump(*tree, [&] { return transport->sent.size() == 2; });
    store.queue_free();
    // At 60 frames a second this is five seconds, time enough for a forgotten watch to send its
    // next request.
    frame(300);
    EXPECT_EQ(transport->sent.size(), 2u);
    // The starting balance; 999 would mean that a freed store had gone on to read the profile.
    EXPECT_EQ(account->coins, 500);
}

}  // namespace
