// The coin store itself against the real game server: its rows come from the server, a
// pack is bought through a checkout order paid or cancelled on the server's test payment
// page, also when no browser opens, or through the App Store stand-in verified by the
// server, and the balance the server reports arrives in the store and the profile.

#include <httplib.h>

#include <fstream>

#include "tests/support/client_server_fixture.h"
#include "tests/support/counting_proxy.h"
#include "engine/core/clipboard.h"
#include "engine/platform/apple_iap_stand_in.h"
#include "engine/core/backend.h"
#include "engine/base/os.h"
#include "engine/base/translation_server.h"
#include "engine/render/renderer.h"
#include "engine/platform/sdl_backend.h"
#include "scripts/locale/locale.h"
#include "scripts/net/iap_service.h"
#include "scripts/player/pack_cache.h"
#include "scripts/net/services.h"
#include "scripts/kit/ui_theme.h"
#include "scripts/store/store_popup.h"
#include "scripts/net/app_store_listing.h"

namespace {

// Runs the popup in a real tree against a running server. A derived class may set `ios` before
// SetUp to get the App Store path; without it the server only offers its test payments. Everything
// global that SetUp changes, TearDown puts back.
class StorePopupFlowTest : public ClientServerTest {
protected:
    void SetUp() override {
        // The window has to be open before the renderer starts, and both before any store is
        // built.
        backend = engine::make_sdl_backend();  // the store's art goes into GL textures
        ASSERT_TRUE(backend->open({.width = 64, .height = 64, .offscreen = true, .vsync = false}));
        ASSERT_TRUE(renderer.init());
        Locale::install();
        engine::TranslationServer::set_language("en");
        saved_platform = engine::OS::platform_name();
        saved_features = engine::OS::features();
        // Cleared first, so that the listing is installed into an empty set and nothing of an
        // earlier test answers for it.
        engine::PlatformSingletons::clear();
        AppStoreListing::install();
        // Read here, which is why a derived fixture has to set the flag before it calls this
        // SetUp.
        if (ios) {
            engine::OS::set_platform_name("iOS");
            engine::OS::set_features({"ios"});
            // Owned by the singletons, not by the fixture; the pointer is good until TearDown
            // clears them.
            app_store = engine::PlatformSingletons::get_as<engine::AppleIapStandIn>(engine::AppleIap::NAME);
            ASSERT_TRUE(app_store);
            // The process id keeps test processes that run side by side from writing to one key
            // file.
            pem = fs::temp_directory_path() / ("store_popup_flow_" + std::to_string(getpid()) + ".pem");
            // The stream is a temporary, closed at the end of the statement, so the key is fully
            // on disk before the server is pointed at it.
            std::ofstream(pem) << app_store->public_key_pem();
            server_args = {"--test-payments", "--apple-key=" + pem.string(), "--apple-sandbox"};
        } else {
            server_args = {"--test-payments"};
        }
        // Called only now because the server's arguments have to be complete before the base
        // starts it.
        ClientServerTest::SetUp();
        if (ios) iap = &tree.root().add_child(std::make_unique<IapService>());
    }
    void TearDown() override {
        // The tree belongs to the base class, whose members outlive the backend and renderer
        // declared here, so the store is taken out by hand. It is null when a test ended before
        // opening one.
        if (store) tree.root().remove_child(*store);  // its textures go before the GL context
        ClientServerTest::TearDown();
        // Empty unless the iOS path wrote a key file.
        if (!pem.empty()) fs::remove(pem);
        engine::PlatformSingletons::clear();
        engine::OS::set_platform_name(saved_platform);
        engine::OS::set_features(saved_features);
    }

    // Builds the popup the way the tests need it, loads its packs from the server and returns once
    // the rows are there. The tree owns the popup; `store` only points to it.
    StorePopup& open_store(Market::Kind market, const std::shared_ptr<Account>& account) {
        Services services(accounts, nullptr);
        services.api = api;
        // A new cache for each store, so the rows can only have come from this load.
        services.packs = std::make_shared<PackCache>();
        services.iap = iap;
        auto popup = std::make_unique<StorePopup>();
        // Market and the any-amount switch are set before configure(), and the popup is configured
        // before it joins the tree.
        popup->market = market;
        popup->custom_amount_enabled = false;
        popup->configure(account, services);
        store = &tree.root().add_child(std::move(popup));
        store->coins_refreshed.connect([this](int64_t coins) { refreshed.push_back(coins); });
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function that
        // returns a reference can't do. Tests therefore check that there are buttons before they
        // use one.
        EXPECT_TRUE(run(store->load_packs()));
        tree.update(1.0 / 60);
        return *store;
    }

    // Finds a pack by its coins, so the tests don't depend on the server's order. The index is
    // used for `pack_buttons` as well, which runs in step with `packs`. On a miss the test is
    // marked as failed and 0 is returned.
    size_t pack_with_coins(int64_t coins) const {
        for (size_t i = 0; i < store->packs.size(); ++i)
            if (store->packs[i].value("coins", 0) == coins) return i;
        ADD_FAILURE() << "no pack of " << coins;
        return 0;
    }

    // Chosen before SetUp; it decides the platform, the server's arguments and whether there is an
    // App Store service.
    bool ios = false;
    // Declared before the renderer and so destroyed after it, which keeps the graphics context
    // alive for as long as the renderer exists.
    std::unique_ptr<engine::Backend> backend;
    engine::Renderer renderer;
    std::string saved_platform;
    std::vector<std::string> saved_features;
    engine::AppleIapStandIn* app_store = nullptr;
    fs::path pem;
    IapService* iap = nullptr;
    StorePopup* store = nullptr;
    // Every balance the store reports, in order, so a test sees a repeated report as well as a
    // wrong one.
    std::vector<int64_t> refreshed;
};

TEST_F(StorePopupFlowTest, ARoublePackPaidOnTheTestPageReachesTheStore) {
    auto mia = sign_in("mia@example.com", "correct horse");
    // The sums below start from the 50 coins of a new account, so a different start stops the test
    // here.
    ASSERT_EQ(mia->coins, 50);
    StorePopup& popup = open_store(Market::Kind::RU, mia);
    ASSERT_FALSE(popup.pack_buttons.empty());
    EXPECT_EQ(popup.packs[0].value("currency", ""), "RUB");

    // The player's browser: open the payment page and press its pay button.
    std::string paid_at;
    // The hook pays before it returns, so the order is already settled by the time the store
    // begins to watch it.
    popup.open_url_hook = [&](const std::string& url) {
        // The address starts with the server's own base, and cutting that off leaves the path the
        // test client needs.
        const std::string path = url.substr(server->base_url().size());
        httplib::Client browser(server->base_url());
        httplib::Result page = browser.Get(path.c_str());
        EXPECT_TRUE(page && page->status == 200);
        httplib::Result res = browser.Post((path + "/pay").c_str(), "", "application/x-www-form-urlencoded");
        // Set only when the payment was accepted, so a non-empty value later proves that the page
        // took it and not merely that it was opened.
        if (res && res->status == 200) paid_at = url;
        return true;
    };
    const size_t pack = pack_with_coins(550);
    popup.pack_buttons[pack]->pressed.emit();
    ASSERT_TRUE(pump([&] { return !refreshed.empty(); }));
    EXPECT_FALSE(paid_at.empty());
    // One report of 600: the server's balance after the pack was added, not counted up by the
    // client.
    EXPECT_EQ(refreshed, std::vector<int64_t>{50 + 550});
    EXPECT_EQ(mia->coins, 50 + 550);
    EXPECT_EQ(popup.status_label->text(), engine::tr("STORE_PAID"));
    EXPECT_FALSE(popup.pack_buttons[pack]->is_disabled());
}

// The client talks to the server through a proxy that counts its requests; the player's
// browser goes to the server's own payment page.
class CheckoutPageFlowTest : public StorePopupFlowTest {
protected:
    void SetUp() override {
        StorePopupFlowTest::SetUp();
        // The proxy needs the server's address, so it can only be made once the server runs. The
        // api is then pointed at it before any test signs in or opens a store, and every later
        // request of the client is counted.
        proxy.emplace(server->base_url());
        api->configure(transport, proxy->base_url(), session);
        // PATH is kept because a test may change it for the whole process.
        saved_path = engine::OS::get_env("PATH").value_or("");
    }
    void TearDown() override {
        // PATH and the opener go back before the base cleans up, so the rest runs in the normal
        // environment.
        setenv("PATH", saved_path.c_str(), 1);
        engine::OS::set_url_opener("xdg-open");
        StorePopupFlowTest::TearDown();
    }

    // The player on the payment page at `url` presses the button labelled `label`: the
    // page's form for it is posted as the browser would. The answer's status, 0 for none.
    int press_on_page(const std::string& url, const std::string& label) {
        const std::string path = url.substr(server->base_url().size());
        httplib::Client browser(server->base_url());
        httplib::Result page = browser.Get(path.c_str());
        if (!page || page->status != 200) return 0;
        const std::string button = "<button>" + label + "</button>";
        // Finds the button by its label, then looks backwards for the nearest form address. With
        // two forms on the page, searching from "Cancel" gives the address of the form that holds
        // it and not the one for paying.
        const size_t at = page->body.find(button);
        const size_t action = page->body.rfind("action=\"", at);
        // Checked after both searches: if the button is missing, the backward search starts from
        // the end of the page and may still find some form.
        if (at == std::string::npos || action == std::string::npos) return 0;
        // The text action=" is 8 characters long, so the address starts 8 after the match and runs
        // to the next quote.
        const size_t from = action + 8, to = page->body.find('"', from);
        httplib::Result res =
            browser.Post(page->body.substr(from, to - from).c_str(), "", "application/x-www-form-urlencoded");
        return res ? res->status : 0;
    }
    size_t order_polls() const {
        size_t n = 0;
        // Adds 1 for a match and 0 otherwise. The slash at the end of the prefix leaves out a
        // request to the bare orders path.
        for (const std::string& path : proxy->paths()) n += path.starts_with("/api/game/orders/");
        return n;
    }
    // Frames on the frame clock until the purchase of `buy` has ended; their number.
    int frames_until_idle(const engine::Button& buy) {
        int frames = 0;
        // The condition does the counting: each time it is asked while the button is busy, one
        // frame is added. A purchase that has already ended gives 0.
        EXPECT_TRUE(pump([&] {
            if (!UITheme::is_busy(buy)) return true;
            ++frames;
            return false;
        }));
        return frames;
    }

    // Optional, as it is filled only once the server's address is known.
    std::optional<CountingProxy> proxy;
    std::string saved_path;
};

TEST_F(CheckoutPageFlowTest, ACancelOnThePaymentPageEndsTheWaitAtOnce) {
    auto mia = sign_in("mia@example.com", "correct horse");
    StorePopup& popup = open_store(Market::Kind::RU, mia);
    std::string page_url;
    // The hook only remembers the address and reports success, so the page stays untouched until
    // the test decides to press a button on it.
    popup.open_url_hook = [&](const std::string& url) {
        page_url = url;
        return true;
    };
    ASSERT_FALSE(popup.pack_buttons.empty());
    engine::Button& buy = *popup.pack_buttons[pack_with_coins(550)];
    buy.pressed.emit();
    // Waiting for the first status request puts the cancel in the middle of the watch, after the
    // store has seen the order still open.
    ASSERT_TRUE(pump([&] { return order_polls() > 0; }));
    EXPECT_EQ(popup.status_label->text(), engine::tr("STORE_WAITING"));
    EXPECT_TRUE(UITheme::is_busy(buy));

    ASSERT_EQ(press_on_page(page_url, "Cancel"), 200);
    // Taken after the cancel went through, so the difference below counts only the requests that
    // could already learn of it.
    const size_t polls_before = order_polls();
    const int frames = frames_until_idle(buy);
    // The first answer to say so ends the wait: one more poll at most, within its interval.
    EXPECT_LE(order_polls() - polls_before, 1u);
    // Frames turned into seconds, 90 frames being 1.5. The extra second leaves room for the answer
    // itself.
    EXPECT_LE(frames * (1.0 / 60), StorePurchase::POLL_INTERVAL_S + 1.0);
    EXPECT_EQ(popup.status_label->text(), engine::tr("STORE_CANCELLED"));
    for (const engine::Button* b : popup.pack_buttons) EXPECT_FALSE(b->is_disabled());
    // A cancelled order changes no balance, so the store doesn't report one.
    EXPECT_TRUE(refreshed.empty());
    EXPECT_EQ(mia->coins, 50);
}

TEST_F(CheckoutPageFlowTest, WithoutABrowserTheStoreOffersTheAddressAndNoticesThePayment) {
    auto mia = sign_in("mia@example.com", "correct horse");
    StorePopup& popup = open_store(Market::Kind::RU, mia);  // opens pages with the system's opener
    ASSERT_FALSE(popup.pack_buttons.empty());
    // This directory will hold nothing but the refusing script, so as the whole PATH it also
    // serves as a system without a browser.
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    const fs::path refusing = bin / "refusing_opener.sh";
    // The file is closed at the end of the statement, before it is made executable and run.
    std::ofstream(refusing) << "#!/bin/sh\nexit 4\n";  // as a browser that will not start
    fs::permissions(refusing, fs::perms::owner_all);
    struct Case {
        const char* what;
        std::string opener, path;
    };
    // The first case leaves the opener's name alone and takes away the place where it would be
    // found. The second keeps the PATH and names a program that starts but ends with an error.
    // Both must lead to the same offer.
    const Case cases[] = {
        {"no browser on the PATH", "xdg-open", bin.string()},
        {"the browser refuses to start", refusing.string(), saved_path},
    };
    // Carried from case to case, as both buy for the same player: 50, then 600, then 1150.
    int64_t coins = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opener and PATH hold for the whole process; TearDown resets both, even if an assertion
        // ends the test early.
        engine::OS::set_url_opener(c.opener);
        setenv("PATH", c.path.c_str(), 1);
        engine::Button& buy = *popup.pack_buttons[pack_with_coins(550)];
        buy.pressed.emit();
        ASSERT_TRUE(pump([&] { return popup.pay_address_field != nullptr; }));
        EXPECT_EQ(popup.status_label->text(), engine::tr("STORE_BROWSER_FAILED"));
        const std::string address = popup.pay_address_field->text();
        EXPECT_TRUE(address.starts_with(server->base_url() + "/pay/test/")) << address;
        EXPECT_TRUE(UITheme::is_busy(buy)) << "the order is watched meanwhile";

        // The player copies the address and pays in a browser of their own.
        engine::Clipboard::set_text("");
        // The clipboard was emptied just before, so an address found there later can't be left
        // over from the case before.
        const engine::Vec2 field = popup.pay_address_field->global_rect().center();
        // Press and release at one point make a click, which gives the field the focus it needs
        // before it can receive the keys.
        tree.input(engine::PointerEvent{.type = engine::PointerEvent::Type::Press, .position = field});
        tree.input(engine::PointerEvent{.type = engine::PointerEvent::Type::Release, .position = field});
        tree.input(engine::KeyEvent{.key = engine::Key::A, .ctrl = true});
        tree.input(engine::KeyEvent{.key = engine::Key::C, .ctrl = true});
        EXPECT_EQ(engine::Clipboard::text(), address);
        // Pays at the copied text and not at the field's, so the copy itself has to be usable.
        ASSERT_EQ(press_on_page(engine::Clipboard::text(), "Pay"), 200);
        // Only the wait matters here; the number of frames is not used.
        frames_until_idle(buy);
        coins += 550;
        EXPECT_EQ(popup.status_label->text(), engine::tr("STORE_PAID"));
        EXPECT_EQ(popup.pay_address_field, nullptr);
        EXPECT_EQ(mia->coins, coins);
    }
}

class IosStorePopupFlowTest : public StorePopupFlowTest {
protected:
    void SetUp() override {
        // Has to come before the base's SetUp, which reads the flag to choose the platform and the
        // server's arguments.
        ios = true;
        StorePopupFlowTest::SetUp();
    }
};

TEST_F(IosStorePopupFlowTest, AnAppStorePurchaseVerifiedByTheServerReachesTheStore) {
    auto mia = sign_in("mia@example.com", "correct horse");
    ASSERT_TRUE(iap->is_supported());
    StorePopup& popup = open_store(Market::Kind::APPLE, mia);
    ASSERT_TRUE(popup.is_ios_mode());
    ASSERT_FALSE(popup.pack_buttons.empty());
    const size_t pack = pack_with_coins(1200);
    // The App Store's display price, not the server's.
    EXPECT_EQ(popup.pack_buttons[pack]->get_node<engine::Label>("Label")->text(), "$19.99");
    popup.pack_buttons[pack]->pressed.emit();
    ASSERT_TRUE(pump([&] { return !refreshed.empty(); }));
    // The sum proves that the server accepted the purchase, since the balance is the one it
    // reports.
    EXPECT_EQ(refreshed, std::vector<int64_t>{50 + 1200});
    EXPECT_EQ(mia->coins, 50 + 1200);
    // The purchase was also finished with the App Store. One left open would still be listed here
    // after the coins had arrived.
    EXPECT_TRUE(app_store->open_transactions().empty());
    EXPECT_EQ(popup.status_label->text(), engine::tr("STORE_PAID"));
}

}  // namespace
