// The coin store itself against the real game server: its rows come from the server, a
// pack is bought through a checkout order paid on the server's test payment page, or through
// the App Store stand-in verified by the server, and the balance the server reports arrives
// in the store and the profile.

#include <httplib.h>

#include <fstream>

#include "tests/support/client_server_fixture.h"
#include "engine/platform/apple_iap_stand_in.h"
#include "engine/core/backend.h"
#include "engine/base/os.h"
#include "engine/base/translation_server.h"
#include "engine/render/renderer.h"
#include "engine/platform/sdl_backend.h"
#include "scripts/locale/locale.h"
#include "scripts/net/iap_service.h"
#include "scripts/player/pack_cache.h"
#include "scripts/player/services.h"
#include "scripts/store/store_popup.h"
#include "scripts/net/app_store_listing.h"

namespace {

class StorePopupFlowTest : public ClientServerTest {
protected:
    void SetUp() override {
        backend = engine::make_sdl_backend();  // the store's art goes into GL textures
        ASSERT_TRUE(backend->open({.width = 64, .height = 64, .offscreen = true, .vsync = false}));
        ASSERT_TRUE(renderer.init());
        Locale::install();
        engine::TranslationServer::set_language("en");
        saved_platform = engine::OS::platform_name();
        saved_features = engine::OS::features();
        engine::PlatformSingletons::clear();
        AppStoreListing::install();
        if (ios) {
            engine::OS::set_platform_name("iOS");
            engine::OS::set_features({"ios"});
            app_store = engine::PlatformSingletons::get_as<engine::AppleIapStandIn>(engine::AppleIap::NAME);
            ASSERT_TRUE(app_store);
            pem = fs::temp_directory_path() / ("store_popup_flow_" + std::to_string(getpid()) + ".pem");
            std::ofstream(pem) << app_store->public_key_pem();
            server_args = {"--test-payments", "--apple-key=" + pem.string(), "--apple-sandbox"};
        } else {
            server_args = {"--test-payments"};
        }
        ClientServerTest::SetUp();
        if (ios) iap = &tree.root().add_child(std::make_unique<IapService>());
    }
    void TearDown() override {
        if (store) tree.root().remove_child(*store);  // its textures go before the GL context
        ClientServerTest::TearDown();
        if (!pem.empty()) fs::remove(pem);
        engine::PlatformSingletons::clear();
        engine::OS::set_platform_name(saved_platform);
        engine::OS::set_features(saved_features);
    }

    StorePopup& open_store(Market::Kind market, const std::shared_ptr<Account>& account) {
        Services services(accounts, nullptr);
        services.api = std::shared_ptr<Api>(std::shared_ptr<Api>{}, api);  // the tree owns it
        services.packs = std::make_shared<PackCache>();
        if (iap) services.iap = std::shared_ptr<IapService>(std::shared_ptr<IapService>{}, iap);
        auto popup = std::make_unique<StorePopup>();
        popup->market = market;
        popup->custom_amount_enabled = false;
        popup->configure(account, services);
        store = &tree.root().add_child(std::move(popup));
        store->coins_refreshed.connect([this](int64_t coins) { refreshed.push_back(coins); });
        EXPECT_TRUE(run(store->load_packs()));
        tree.update(1.0 / 60);
        return *store;
    }

    size_t pack_with_coins(int64_t coins) const {
        for (size_t i = 0; i < store->packs.size(); ++i)
            if (store->packs[i].value("coins", 0) == coins) return i;
        ADD_FAILURE() << "no pack of " << coins;
        return 0;
    }

    bool ios = false;
    std::unique_ptr<engine::Backend> backend;
    engine::Renderer renderer;
    std::string saved_platform;
    std::vector<std::string> saved_features;
    engine::AppleIapStandIn* app_store = nullptr;
    fs::path pem;
    IapService* iap = nullptr;
    StorePopup* store = nullptr;
    std::vector<int64_t> refreshed;
};

TEST_F(StorePopupFlowTest, ARoublePackPaidOnTheTestPageReachesTheStore) {
    auto mia = sign_in("mia@example.com", "correct horse");
    ASSERT_EQ(mia->coins, 50);
    StorePopup& popup = open_store(Market::Kind::RU, mia);
    ASSERT_FALSE(popup.pack_buttons.empty());
    EXPECT_EQ(popup.packs[0].value("currency", ""), "RUB");

    // The player's browser: open the payment page and press its pay button.
    std::string paid_at;
    popup.open_url_hook = [&](const std::string& url) {
        const std::string path = url.substr(server->base_url().size());
        httplib::Client browser(server->base_url());
        httplib::Result page = browser.Get(path.c_str());
        EXPECT_TRUE(page && page->status == 200);
        httplib::Result res = browser.Post((path + "/pay").c_str(), "", "application/x-www-form-urlencoded");
        if (res && res->status == 200) paid_at = url;
        return true;
    };
    const size_t pack = pack_with_coins(550);
    popup.pack_buttons[pack]->pressed.emit();
    ASSERT_TRUE(pump([&] { return !refreshed.empty(); }));
    EXPECT_FALSE(paid_at.empty());
    EXPECT_EQ(refreshed, std::vector<int64_t>{50 + 550});
    EXPECT_EQ(mia->coins, 50 + 550);
    EXPECT_EQ(popup.status_label->text(), engine::tr("STORE_PAID"));
    EXPECT_FALSE(popup.pack_buttons[pack]->is_disabled());
}

class IosStorePopupFlowTest : public StorePopupFlowTest {
protected:
    void SetUp() override {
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
    EXPECT_EQ(refreshed, std::vector<int64_t>{50 + 1200});
    EXPECT_EQ(mia->coins, 50 + 1200);
    EXPECT_TRUE(app_store->open_transactions().empty());
    EXPECT_EQ(popup.status_label->text(), engine::tr("STORE_PAID"));
}

}  // namespace
