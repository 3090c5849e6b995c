// The coin store's list: opening rows, refreshes, currencies, tiers, the popular pack, the
// any-amount row and the list's height, on a real themed tree.

#include "engine/base/log.h"
#include "tests/support/pretend_ios.h"
#include "scripts/store/coin_cluster.h"
#include "scripts/net/iap_service.h"
#include "tests/support/store_ui_fixture.h"

namespace {

using nlohmann::json;
using StorePopupTest = StoreUiTest;

TEST_F(StorePopupTest, OpensOnASpinnerUntilTheAnswer) {
    // The Apple market alone does not make an iOS build: here the prices come from the server, in
    // dollars.
    StorePopup& store = open_store([](StorePopup& s) { s.market = Market::Kind::APPLE; });
    EXPECT_NE(store.loading_spinner, nullptr);
    EXPECT_TRUE(store.pack_buttons.empty());
    answer_packs("USD", {{100, 499}, {550, 1999}});
    EXPECT_TRUE(load(store));
    EXPECT_EQ(last_url(), "http://game.test/api/game/packs?currency=USD");
    ASSERT_EQ(store.pack_buttons.size(), 2u);
    // The second pack, the one with the most coins of the two.
    EXPECT_EQ(store.popular_pack_index, 1);
    EXPECT_NE(store.popular_badge, nullptr);
    // 499 minor units with their cents; whole amounts are shown without, as the rouble rows in the
    // next test show.
    EXPECT_EQ(label_of(*store.pack_buttons[0]), "$4.99");
    EXPECT_EQ(label_of(*store.pack_buttons[1]), "$19.99");
    EXPECT_EQ(store.loading_spinner, nullptr);
    EXPECT_EQ(store.status_label->text(), "");
}

TEST_F(StorePopupTest, SeedRowsShowAtOnce) {
    // Rows handed over at the opening are drawn without asking the server, so there is no spinner
    // and no request. 10000 minor units become ₽100.
    StorePopup& store = open_store([](StorePopup&) {}, packs_json("RUB", {{100, 10000}, {550, 49000}}));
    EXPECT_EQ(store.loading_spinner, nullptr);
    EXPECT_EQ(store.pack_buttons.size(), 2u);
    EXPECT_EQ(label_of(*store.pack_buttons[0]), "₽100");
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(StorePopupTest, AFailedLoadWithoutRowsSaysSo) {
    StorePopup& store = open_store();
    transport->answer(500, "{}");
    // load() gives the result of the load itself: false for a server error, and with no older rows
    // to fall back on the status line has to say so.
    EXPECT_FALSE(load(store));
    EXPECT_EQ(store.status_label->text(), engine::tr("STORE_LOAD_FAIL"));
    EXPECT_EQ(store.loading_spinner, nullptr);
    EXPECT_TRUE(store.pack_buttons.empty());
}

TEST_F(StorePopupTest, ASecondStoreOpensOnTheCachedRowsAndKeepsThemWhenTheRefreshFails) {
    StorePopup& first = open_store([](StorePopup& s) { s.market = Market::Kind::APPLE; });
    // The extra fields set the any-amount limits. They have to be cached along with the rows, or
    // the second store would open with the right packs and the wrong limits.
    answer_packs("USD", {{100, 499}, {550, 1999}, {1200, 3999}}, {{"customUnitMinor", 100}, {"customCoinsMax", 4000}});
    ASSERT_TRUE(load(first));
    // The first store is really gone after the next frame, so the second one can have its rows
    // only from the shared cache.
    first.queue_free();
    frame();

    StorePopup& second = open_store([](StorePopup& s) { s.market = Market::Kind::APPLE; });
    EXPECT_EQ(second.loading_spinner, nullptr);
    EXPECT_EQ(second.pack_buttons.size(), 3u);
    EXPECT_EQ(second.custom_unit_minor, 100);
    EXPECT_EQ(second.custom_coins_max, 4000);
    transport->answer(500, "{}");
    EXPECT_FALSE(load(second));
    EXPECT_EQ(second.pack_buttons.size(), 3u);
    // Rows are on show, so a failed refresh stays quiet and they are kept.
    EXPECT_EQ(second.status_label->text(), "");
}

TEST_F(StorePopupTest, GlobalPicksACurrency) {
    StorePopup& store = open_store([](StorePopup& s) { s.market = Market::Kind::GLOBAL; });
    ASSERT_NE(store.currency_option, nullptr);
    ASSERT_EQ(store.currency_option->item_count(), 3);
    EXPECT_EQ(store.currency_option->item_text(0), "$ USD");
    EXPECT_EQ(store.currency_option->item_text(1), "₹ INR");
    EXPECT_EQ(store.currency_option->item_text(2), "₦ NGN");
    EXPECT_EQ(store.currency_option->selected(), 0);
    answer_packs("USD", {{100, 499}});
    ASSERT_TRUE(load(store));
    EXPECT_EQ(last_url(), "http://game.test/api/game/packs?currency=USD");

    answer_packs("INR", {{100, 8000}, {550, 40000}});
    store.currency_option->item_selected.emit(1);
    // The picker is locked from the pick until the answer, which is what the later checks for an
    // enabled picker rely on.
    EXPECT_TRUE(store.currency_option->is_disabled());
    // This wait works because a pick without cached rows clears the old ones at once; if they
    // stayed, it would end before the answer came.
    pump(*tree, [&] { return !store.pack_buttons.empty(); });
    EXPECT_EQ(last_url(), "http://game.test/api/game/packs?currency=INR");
    EXPECT_EQ(label_of(*store.pack_buttons[0]), "₹80");
    EXPECT_FALSE(store.currency_option->is_disabled());

    // The count is taken before the second pick, so any request that pick sends would show.
    const size_t sent = transport->sent.size();
    store.currency_option->item_selected.emit(1);
    frame(3);
    EXPECT_EQ(transport->sent.size(), sent);  // INR again asks for nothing

    // Picking NGN but getting USD rows moves the picker to USD.
    answer_packs("USD", {{100, 499}});
    store.currency_option->item_selected.emit(2);
    pump(*tree, [&] { return !store.pack_buttons.empty(); });
    // The rows that came decide the currency, not the pick, so that the picker and the prices
    // never disagree.
    EXPECT_EQ(store.selected_currency, "USD");
    EXPECT_EQ(store.currency_option->selected(), 0);
}

// Each market gets an answer in a currency it doesn't offer. The load itself succeeds, but the
// rows are dropped and the store looks as it does after a failed load.
TEST_F(StorePopupTest, RowsInACurrencyTheMarketDoesNotOfferAreNeverShown) {
    struct Case {
        Market::Kind market;
        const char* answered;
        const char* asked;
    };
    const Case cases[] = {{Market::Kind::GLOBAL, "RUB", "USD"}, {Market::Kind::RU, "USD", "RUB"}};
    for (const Case& c : cases) {
        StorePopup& store = open_store([&](StorePopup& s) { s.market = c.market; });
        // Only the global market has a picker here; the rouble store has nothing to choose from.
        EXPECT_EQ(store.currency_option != nullptr, c.market == Market::Kind::GLOBAL);
        answer_packs(c.answered, {{100, 499}});
        EXPECT_TRUE(load(store));
        EXPECT_EQ(last_url(), std::string("http://game.test/api/game/packs?currency=") + c.asked);
        EXPECT_TRUE(store.pack_buttons.empty());
        // With no rows there is no popular pack, and -1 says so.
        EXPECT_EQ(store.popular_pack_index, -1);
        EXPECT_EQ(store.status_label->text(), engine::tr("STORE_LOAD_FAIL"));
        // The foreign currency is not taken over, so the next load would ask for the right one
        // again.
        EXPECT_EQ(store.requested_currency(), c.asked);
        if (store.currency_option) {
            EXPECT_FALSE(store.currency_option->is_disabled());
        }
        store.queue_free();
        frame();
    }
}

TEST_F(StorePopupTest, AFailedPickWithNothingCachedGoesBack) {
    StorePopup& store = open_store([](StorePopup& s) { s.market = Market::Kind::GLOBAL; });
    answer_packs("USD", {{100, 499}});
    ASSERT_TRUE(load(store));
    transport->answer(500, "{}");
    store.currency_option->item_selected.emit(2);
    // The rows stay empty after the failure, so the picker being enabled again is the sign that
    // the load has ended.
    pump(*tree, [&] { return !store.currency_option->is_disabled(); });
    frame(2);
    // The pick of NGN is undone, yet the dollar rows it cleared do not come back, which is why the
    // status line reports the failure.
    EXPECT_EQ(store.requested_currency(), "USD");
    EXPECT_EQ(store.currency_option->selected(), 0);
    EXPECT_TRUE(store.pack_buttons.empty());
    EXPECT_EQ(store.status_label->text(), engine::tr("STORE_LOAD_FAIL"));
}

// A second load starts while the first is still waiting. The replies are queued in the order of
// the requests, dollars first, and the dollar rows must never be drawn even though they arrive.
TEST_F(StorePopupTest, OnlyTheNewestOfTwoLoadsRenders) {
    transport->frames_per_answer = 5;
    StorePopup& store = open_store([](StorePopup& s) { s.market = Market::Kind::GLOBAL; });
    answer_packs("USD", {{100, 499}});
    answer_packs("INR", {{100, 8000}, {550, 40000}});
    // Empty until the load ends, which keeps "not finished" apart from "finished with false".
    std::optional<bool> first;
    // Starts the load without waiting for it. The runner is kept for the rest of the test while
    // frames drive it.
    auto runner = capture(store.load_packs(), first);
    store.currency_option->item_selected.emit(1);
    int renders = 0;
    std::string shown;
    pump(*tree, [&] {
        // A new label on the first button counts as one drawing. Had both answers been drawn, the
        // count would be 2, first $4.99 and then ₹80.
        if (!store.pack_buttons.empty() && label_of(*store.pack_buttons[0]) != shown) {
            shown = label_of(*store.pack_buttons[0]);
            ++renders;
        }
        return transport->answers.empty() && !store.currency_option->is_disabled();
    });
    frame(3);
    // The overtaken load ends with false, although its answer was a good one.
    EXPECT_EQ(first, false);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(shown, "₹80");
    EXPECT_EQ(store.selected_currency, "INR");
}

TEST_F(StorePopupTest, TiersAndThePopularPack) {
    // All prices are 1 and the packs are out of order, so only the coins can decide tier and
    // popularity: 100 gives tier 1, 550 tier 2, 1200 and 2500 both tier 3.
    StorePopup& store = open_store([](StorePopup&) {}, packs_json("RUB", {{550, 1}, {100, 1}, {2500, 1}, {1200, 1}}));
    std::vector<int> tiers;
    // Walks the tree depth first, so the tiers come out in the order of the rows. A std::function,
    // because the lambda calls itself.
    std::function<void(engine::Node&)> collect = [&](engine::Node& n) {
        if (auto* c = dynamic_cast<CoinCluster*>(&n)) tiers.push_back(c->tier());
        for (const auto& child : n.children()) collect(*child);
    };
    collect(store);
    EXPECT_EQ(tiers, (std::vector<int>{2, 1, 3, 3}));
    // The pack of 2500, the largest, although it stands third.
    EXPECT_EQ(store.popular_pack_index, 2);
    // The medallion sits over its card's top-left corner and takes no taps.
    ASSERT_NE(store.popular_badge, nullptr);
    const engine::Rect2 badge = store.popular_badge->global_rect();
    const engine::Rect2 button = store.pack_buttons[2]->global_rect();
    EXPECT_LT(badge.position.y, button.position.y);
    // The badge lies over the price card, so it has to let taps through to what is below.
    EXPECT_EQ(store.popular_badge->mouse_filter(), engine::CanvasItem::MouseFilter::Ignore);
    EXPECT_FLOAT_EQ(store.popular_badge->size().x, StorePopup::BADGE_W);
}

TEST_F(StorePopupTest, TheAnyAmountRowFiltersTypingAndPricesTheButton) {
    StorePopup& store = open_store(
        [](StorePopup& s) {
            s.market = Market::Kind::APPLE;
            s.custom_amount_enabled = true;
        },
        packs_json("USD", {{100, 10000}, {550, 49900}}));
    ASSERT_NE(store.custom_amount_input, nullptr);
    ASSERT_NE(store.custom_amount_button, nullptr);
    EXPECT_EQ(store.pack_buttons.size(), 2u);
    EXPECT_FALSE(store.custom_amount_button->is_visible());
    // 100 coins for 10000 minor units make one dollar a coin, and less than one coin can't be
    // bought.
    EXPECT_EQ(store.custom_bounds().min_major, 1);
    EXPECT_EQ(store.custom_bounds().max_major, 5000);

    engine::LineEdit& field = *store.custom_amount_input;
    // The letter is dropped and the caret ends after the two digits that were kept, not at 3 where
    // the raw text would have put it.
    field.insert_text_at_caret("3a5");
    EXPECT_EQ(field.text(), "35");
    EXPECT_EQ(field.caret_column(), 2u);
    struct Case {
        const char* typed;
        bool shown;
        const char* label;
    };
    // 0 lies below the lower bound of 1 and 100000 above the upper one of 5000, so both hide the
    // button. 4999 is just inside and also shows the thousands separator.
    const Case cases[] = {{"200", true, "$200"}, {"0", false, ""}, {"4999", true, "$4,999"}, {"100000", false, ""}};
    for (const Case& c : cases) {
        // Each amount replaces the one before; without the selection the digits would run
        // together.
        field.select_all();
        field.insert_text_at_caret(c.typed);
        EXPECT_EQ(store.custom_amount_button->is_visible(), c.shown) << c.typed;
        if (c.shown) {
            EXPECT_EQ(label_of(*store.custom_amount_button), c.label);
        }
    }
}

TEST_F(StorePopupTest, AUnitPriceNearTheTopOfTheRangeKeepsTheRowsAndAcceptsNoAmount) {
    StorePopup& store = open_store([](StorePopup& s) {
        s.market = Market::Kind::APPLE;
        s.custom_amount_enabled = true;
    });
    // The largest 64-bit value as the price of one coin: adding anything to it overflows, so the
    // bounds have to be worked out with care. One coin would cost far more than any amount the
    // field accepts.
    answer_packs("USD", {{100, 499}}, {{"customUnitMinor", INT64_MAX}});
    // Set up before the load, as the warning is written while the answer is being read.
    engine::LogCapture log;
    ASSERT_TRUE(load(store));
    ASSERT_EQ(store.pack_buttons.size(), 1u);
    EXPECT_EQ(label_of(*store.pack_buttons[0]), "$4.99");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no amount"));
    // Small, middling and large amounts all leave the button hidden, while the row of packs above
    // is unaffected.
    for (const char* typed : {"1", "5000", "99999"}) {
        store.custom_amount_input->select_all();
        store.custom_amount_input->insert_text_at_caret(typed);
        EXPECT_FALSE(store.custom_amount_button->is_visible()) << typed;
    }
}

TEST_F(StorePopupTest, WithoutTheAnyAmountRowThereIsNoField) {
    // The switch is left alone here, so the row is absent unless a store asks for it. Code that
    // uses the two pointers has to expect null.
    StorePopup& store = open_store([](StorePopup&) {}, packs_json("RUB", {{100, 10000}}));
    EXPECT_EQ(store.custom_amount_input, nullptr);
    EXPECT_EQ(store.custom_amount_button, nullptr);
}

TEST_F(StorePopupTest, RoubleBoundsAreCappedByTheFlatLimit) {
    StorePopup& store =
        open_store([](StorePopup& s) { s.custom_amount_enabled = true; }, packs_json("RUB", {{1, 10000}}));
    // One coin for 10000 minor units is 100 roubles, the smallest amount. The upper end is the
    // flat limit of 99999 and need not be a whole number of coins.
    EXPECT_EQ(store.custom_bounds().min_major, 100);
    EXPECT_EQ(store.custom_bounds().max_major, 99999);
}

TEST_F(StorePopupTest, FourPacksFitTheViewportAndALowViewportCapsTheList) {
    StorePopup& store = open_store([](StorePopup& s) {
        s.market = Market::Kind::GLOBAL;
        s.custom_amount_enabled = true;
    });
    answer_packs("INR", {{100, 8000}, {550, 40000}, {1200, 80000}, {2500, 160000}});
    // Set before the load, so the first request already asks for rupees and no pick is needed.
    store.selected_currency = "INR";
    ASSERT_TRUE(load(store));
    frame(4);
    EXPECT_EQ(store.pack_buttons.size(), 4u);
    const engine::Rect2 panel = store.panel()->global_rect();
    EXPECT_GE(panel.position.y, 0);
    // The panel must end within the viewport's height of 960 with four packs, the picker and the
    // any-amount row all on show.
    EXPECT_LE(panel.position.y + panel.size.y, 960);

    // A tiny viewport caps the list, which then scrolls inside the panel.
    tree->set_visible_size({540, 560});
    // The list's height follows the viewport over the next frames, so the panel is measured only
    // after them.
    frame(6);
    const engine::Rect2 capped = store.panel()->global_rect();
    EXPECT_LE(capped.size.y, 560);
}

TEST_F(StorePopupTest, TheTitleIsTranslated) {
    StorePopup& store = open_store();
    ASSERT_NE(store.title_label, nullptr);
    EXPECT_EQ(store.title_label->text(), "Get Coins");
}

TEST_F(StorePopupTest, FreedWhileALoadIsInFlight) {
    // The answer needs four frames, so the store is freed while its request is still open.
    transport->frames_per_answer = 4;
    StorePopup& store = open_store();
    answer_packs("RUB", {{100, 10000}});
    std::optional<bool> done;
    auto runner = capture(store.load_packs(), done);
    store.queue_free();
    frame(10);
    // A load whose store is gone has to end with false. Were it left hanging, the optional would
    // still be empty and this check would fail.
    EXPECT_EQ(done, false);
}

// An iOS build: prices come from the App Store stand-in.
class IosStorePopupTest : public StoreUiTest {
protected:
    void SetUp() override {
        // The base comes first because the service is added to its tree. `services` gets the
        // pointer here, before any test opens a store.
        StoreUiTest::SetUp();
        ios.emplace();
        iap = &tree->root().add_child(ios->make_service());
        services.iap = iap;
    }
    void TearDown() override {
        // The base cleans up first, so the pretended platform is still there while the tree and
        // the service in it are taken down.
        StoreUiTest::TearDown();
        ios.reset();
    }
    // Three packs as the server sends them. The middle one has no product id, so the App Store has
    // no price for it.
    static json ios_packs() {
        return json::parse(
            R"({"packs":[{"id":"usd_100","coins":100,"priceMinor":199,"currency":"USD","productId":"coins_100"},
            {"id":"usd_x","coins":300,"priceMinor":499,"currency":"USD"},
            {"id":"usd_550","coins":550,"priceMinor":999,"currency":"USD","productId":"coins_550"}]})");
    }
    std::optional<PretendIos> ios;
    IapService* iap = nullptr;
};

TEST_F(IosStorePopupTest, RowsShowTheAppStorePricesAndPacksWithoutAProductAreLeftOut) {
    StorePopup& store = open_store([](StorePopup& s) { s.market = Market::Kind::APPLE; });
    ASSERT_TRUE(store.is_ios_mode());
    EXPECT_NE(store.loading_spinner, nullptr);
    transport->answer(200, ios_packs().dump());
    ASSERT_TRUE(load(store));
    ASSERT_EQ(store.pack_buttons.size(), 2u);
    // The row without a product id is skipped and the others move up, so button 1 is the third
    // pack of the answer.
    EXPECT_EQ(label_of(*store.pack_buttons[0]), "$1.99");
    EXPECT_EQ(label_of(*store.pack_buttons[1]), "$9.99");
}

TEST_F(IosStorePopupTest, SeededPricesSkipThePriceFetch) {
    int fetches = 0;
    iap->products_fetched.connect([&](std::vector<IapService::Product>) { ++fetches; });
    // No rows are seeded, only prices by product id. They are written in euros while the server's
    // are in dollars, so the label shows which of the two was used.
    StorePopup& store = open_store([](StorePopup& s) { s.market = Market::Kind::APPLE; }, json::array(),
                                   {{"coins_100", "1,99 €"}, {"coins_550", "9,99 €"}});
    transport->answer(200, ios_packs().dump());
    ASSERT_TRUE(load(store));
    // Every product already has a price, so there is no need to ask the App Store.
    EXPECT_EQ(fetches, 0);
    ASSERT_EQ(store.pack_buttons.size(), 2u);
    EXPECT_EQ(label_of(*store.pack_buttons[0]), "1,99 €");
}

TEST_F(IosStorePopupTest, AnAppStorePurchaseWaitsAsLongAsThePopupSays) {
    PretendIos::app_store().set_next_outcome(engine::AppleIapStandIn::Outcome::NO_ANSWER);
    StorePopup& store = open_store([](StorePopup& s) { s.market = Market::Kind::APPLE; }, json::array(),
                                   {{"coins_100", "$1.99"}, {"coins_550", "$9.99"}});
    transport->answer(200, ios_packs().dump());
    ASSERT_TRUE(load(store));
    // Set after the load and before the tap: the limit is read when the purchase starts. Half a
    // second is 30 frames at 60 a second, inside the 60 allowed below.
    store.ios_purchase_timeout_s = 0.5;
    click(center_of(*store.pack_buttons[0]));
    EXPECT_EQ(store.status_label->text(), engine::tr("STORE_PURCHASING"));
    ASSERT_TRUE(pump(
        *tree, [&] { return store.status_label->text() == engine::tr("STORE_TIMEOUT"); }, 60));
    // The wait ends on the status text; one more frame lets the purchase finish before the button
    // is checked.
    frame();
    EXPECT_FALSE(UITheme::is_busy(*store.pack_buttons[0]));
}

TEST_F(IosStorePopupTest, NoPricesInTimeIsAFailedLoad) {
    // With no products the App Store has no price to give, although the server's packs arrive as
    // usual.
    PretendIos::app_store().set_products({});
    StorePopup& store = open_store([](StorePopup& s) {
        s.market = Market::Kind::APPLE;
        // Set while the store is being opened, so that the load's wait for prices is short.
        s.ios_prices_timeout_s = 0.2;
    });
    transport->answer(200, ios_packs().dump());
    // Packs without prices can't be sold, so the load counts as failed and no row is drawn with
    // the server's price instead.
    EXPECT_FALSE(load(store));
    EXPECT_TRUE(store.pack_buttons.empty());
    EXPECT_EQ(store.status_label->text(), engine::tr("STORE_LOAD_FAIL"));
}

}  // namespace
