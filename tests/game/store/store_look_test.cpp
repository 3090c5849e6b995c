// Pictures of the store, the banner and the order-failed page for a person to look at,
// with checks of what a player would notice: every piece whole inside its box and the window.

#include "scripts/store/account_banner.h"
#include "scripts/store/avatar_art.h"
#include "scripts/store/order_failed_screen.h"
#include "scripts/kit/busy_spinner.h"
#include "scripts/kit/ui_theme.h"
#include "tests/support/store_ui_fixture.h"

namespace {

using StoreLookTest = StoreUiTest;

TEST_F(StoreLookTest, StoreInDollars) {
    // No currency is asked for by hand: in the global market the first load asks for dollars.
    StorePopup& store = open_store([](StorePopup& s) { s.market = Market::Kind::GLOBAL; });
    // Each pair is a pack's coins and its price in minor units, so 199 is shown as $1.99. The
    // reply is queued before load(), which is what sends the request that takes it.
    answer_packs("USD", {{100, 199}, {550, 999}, {1200, 1999}, {2500, 3999}});
    ASSERT_TRUE(load(store));
    frame(4);
    shoot_store("usd");
    expect_popup_whole(store);
}

TEST_F(StoreLookTest, StoreInRoublesWithTheAnyAmountRow) {
    StorePopup& store = open_store([](StorePopup& s) { s.custom_amount_enabled = true; });
    answer_packs("RUB", {{100, 9900}, {550, 49000}, {1200, 99000}});
    ASSERT_TRUE(load(store));
    // Text put in at the caret goes through the field's digit filter as typing does, so the row's
    // button gets its price before the picture is taken.
    store.custom_amount_input->insert_text_at_caret("250");
    frame(4);
    shoot_store("rub_any_amount");
    expect_popup_whole(store);
}

// No reply is queued, and the transport is told to take 1000 frames for one. The 12 frames run
// here therefore end well before the checkout could, and the picture catches the purchase halfway.
TEST_F(StoreLookTest, ABusyPriceButton) {
    StorePopup& store = open_store([](StorePopup&) {}, packs_json("RUB", {{100, 9900}, {550, 49000}}));
    transport->frames_per_answer = 1000;  // the checkout stays open
    store.pack_buttons[1]->pressed.emit();
    frame(12);
    EXPECT_TRUE(UITheme::is_busy(*store.pack_buttons[1]));
    // While one price is being bought the others are disabled, so a second purchase can't start
    // beside it.
    EXPECT_TRUE(store.pack_buttons[0]->is_disabled());
    shoot_store("busy_price");
    // The paw turns on the busy price, not beside it.
    auto* paw = store.pack_buttons[1]->get_node<engine::CanvasItem>(BusySpinner::NAME);
    ASSERT_TRUE(paw);
    EXPECT_TRUE(shows_inside(*paw, *store.pack_buttons[1]));
}

// Without a browser the store shows the payment page's address to copy; a payment cancelled
// on that page ends the wait with its own line. Both whole inside the popup in every language.
TEST_F(StoreLookTest, TheAddressToPayAtAndACancelledPayment) {
    // A long path, so that the check against the panel's box below means something: a short
    // address would fit even in a field that grows with its text.
    const std::string address = "https://pay.example.com/checkout/0123456789abcdef0123456789abcdef";
    // The language belongs to the whole process, so it is set before each store is opened and put
    // back to English after the loop for the tests that follow.
    for (const char* code : {"en", "de", "ja"}) {
        engine::TranslationServer::set_language(code);
        StorePopup& store = open_store([](StorePopup&) {}, packs_json("RUB", {{100, 9900}, {550, 49000}}));
        // False means that no browser opened. The order stays alive all the same, and the store
        // goes on asking for its status.
        store.open_url_hook = [](const std::string&) { return false; };
        // Replies are taken in the order they are queued: the new order, then a pending status,
        // then the cancelled one. The pending reply leaves time to look at the address before the
        // purchase ends.
        transport->answer(200, R"({"orderId":"o1","checkoutUrl":")" + address + "\"}");
        transport->answer(200, R"({"status":"pending"})");
        transport->answer(200, R"({"status":"cancelled"})");
        store.pack_buttons[1]->pressed.emit();
        ASSERT_TRUE(pump(*tree, [&] { return store.pay_address_field != nullptr; }));
        frame(3);
        EXPECT_EQ(store.status_label->text(), engine::tr("STORE_BROWSER_FAILED"));
        EXPECT_EQ(store.pay_address_field->text(), address);
        shoot_store(std::string("no_browser_") + code);
        expect_popup_whole(store);
        EXPECT_TRUE(shows_inside(*store.pay_address_field, *store.panel()));

        // The wait has to span both status requests, so it has a limit of its own. The button
        // stops being busy only when the cancelled status has been read.
        ASSERT_TRUE(pump(
            *tree, [&] { return !UITheme::is_busy(*store.pack_buttons[1]); }, 400));
        frame(3);
        EXPECT_EQ(store.status_label->text(), engine::tr("STORE_CANCELLED"));
        // The address goes away together with the order it belongs to, so nobody can copy a page
        // that is no longer worth paying on.
        EXPECT_EQ(store.pay_address_field, nullptr);
        shoot_store(std::string("cancelled_") + code);
        expect_popup_whole(store);
        // Without this the stores of the earlier languages would stay under the same root and show
        // up in the next picture. The reference must not be used after this line.
        root->remove_child(store);
    }
    engine::TranslationServer::set_language("en");
}

TEST_F(StoreLookTest, BannersInBothLayouts) {
    auto map = std::make_unique<AccountBanner>();
    map->configure(account, AccountBanner::Mode::MAP);
    AccountBanner& a = add(std::move(map), {20, 40}, {500, 175});
    auto settings = std::make_unique<AccountBanner>();
    settings->configure(account, AccountBanner::Mode::SETTINGS);
    AccountBanner& b = add(std::move(settings), {20, 260}, {400, 140});
    // A short rank text, so that the trailing label takes part in the check that texts stay
    // inside.
    b.trailing_label->set_text("#3");
    frame(3);
    // The banner must keep the height it was given; contents that pushed it taller than 175 would
    // show here.
    EXPECT_FLOAT_EQ(a.size().y, 175);
    shoot_store("banners");
    for (AccountBanner* banner : {&a, &b}) {
        // Measured against its own box: what the banner draws may not spill over its own edge.
        EXPECT_TRUE(shows_inside(*banner, *banner));
        expect_texts_inside(*banner);
    }
}

TEST_F(StoreLookTest, ThreePortraits) {
    const engine::TextureRef portraits[] = {AvatarArt::portrait(), AvatarArt::portrait(true),
                                            AvatarArt::portrait_green()};
    // Squares of 150 placed 170 apart leave gaps of 20: they start at 30, 200 and 370, and the
    // last one ends at 520.
    float x = 30;
    std::vector<engine::TextureRect*> shown;
    for (const engine::TextureRef& portrait : portraits) {
        ASSERT_TRUE(portrait);
        auto rect = std::make_unique<engine::TextureRect>(portrait);
        // Without this the texture's own size could decide the size of the rect, and the checks
        // below count on a square of 150.
        rect->set_ignore_texture_size(true);
        rect->set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
        shown.push_back(&add(std::move(rect), {x, 60}, {150, 150}));
        x += 170;
    }
    const engine::Image shot = shoot_store("portraits");
    // Each portrait fills most of its square, and the green one has its green ring.
    for (engine::TextureRect* portrait : shown) {
        // The box around the drawn pixels has to cover more than half of the square. For 150 by
        // 150 pixels, which is 22500, a drawn box of 107 by 107 passes (11449 doubled is 22898)
        // and one of 106 by 106 does not (22472).
        const engine::PixelRect ink = ink_box_of(*portrait);
        EXPECT_TRUE(picture::lies_inside(ink, box_of(*portrait)));
        EXPECT_GT(ink.width * ink.height * 2, box_of(*portrait).width * box_of(*portrait).height);
    }
    // The same test with the same 0.15 must pass for the green portrait and fail for the plain
    // one; a limit that both passed would prove nothing about the ring.
    EXPECT_TRUE(picture::mostly(shot, box_of(*shown[2]), picture::is_green, 0.15f));
    EXPECT_FALSE(picture::mostly(shot, box_of(*shown[0]), picture::is_green, 0.15f));
}

TEST_F(StoreLookTest, OrderFailedPageInThreeLanguages) {
    for (const char* language : {"en", "de", "ja"}) {
        engine::TranslationServer::set_language(language);
        OrderFailedScreen& page = OrderFailedScreen::present(*root);
        frame(3);
        shoot_store(std::string("order_failed_") + language);
        // A braced list needs one element type, hence the casts from the labels and the button to
        // their common base.
        for (engine::Control* piece :
             {static_cast<engine::Control*>(page.title_label), static_cast<engine::Control*>(page.body_label),
              static_cast<engine::Control*>(page.back_button)})
            EXPECT_TRUE(shows_in_window(*piece));
        expect_texts_inside(page);
        // The page is left through its own button, and the two frames after it let that take
        // effect before the next language's page is presented.
        page.back_button->pressed.emit();
        frame(2);
    }
    engine::TranslationServer::set_language("en");
}

}  // namespace
