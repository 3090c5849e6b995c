/*
 * Opens a StorePopup on the themed screen and feeds it server answers from a queue, so its rows,
 * links and pictures can be checked without a network. A test queues its packs with answer_packs,
 * opens a store with open_store, then calls load, which runs frames until the request is through.
 * The transport and the API are nodes of the tree, held here by plain pointers, while the account
 * is shared with each store.
 */
#pragma once
// The coin store's screens on the kit's off-screen fixture: a themed screen on the fixed
// clock, a queue transport and an API, a profile and the services record, English texts.

#include "tests/support/kit_fixture.h"
#include "tests/support/queue_transport.h"
#include "engine/base/translation_server.h"
#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/locale/locale.h"
#include "scripts/net/api.h"
#include "scripts/player/pack_cache.h"
#include "scripts/net/services.h"
#include "scripts/store/store_popup.h"

class StoreUiTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        // Goes first, as it provides the tree that the nodes below are added to.
        KitTest::SetUp();
        Locale::install();
        engine::TranslationServer::set_language("en");
        transport = &tree->root().add_child(std::make_unique<QueueTransport>());
        services.api = &tree->root().add_child(std::make_unique<Api>());
        services.api->configure(transport, "http://game.test", nullptr);
        services.packs = std::make_shared<PackCache>();
        account = std::make_shared<Account>("p1", 0, 4, "p1@example.com", 1234, 500);
    }
    // A store configured by `setup` (market, rows ...) and added under the screen.
    template <class F>
    StorePopup& open_store(F setup, nlohmann::json seed = nlohmann::json::array(),
                           std::map<std::string, std::string> ios_prices = {}) {
        auto popup = std::make_unique<StorePopup>();
        popup->custom_amount_enabled = false;
        popup->market = Market::Kind::RU;
        // Runs after the defaults above, so it can override them, and before configure, so the
        // popup is configured with the test's choices in place.
        setup(*popup);
        popup->configure(account, services, std::move(seed), std::move(ios_prices));
        StorePopup& store = root->add_child(std::move(popup));
        // Set once the popup is in the tree; `opened` records addresses from here on.
        store.open_url_hook = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        frame(2);
        return store;
    }
    StorePopup& open_store() {
        return open_store([](StorePopup&) {});
    }

    // Runs frames until the load has answered, then lets the layout settle.
    bool load(StorePopup& store) {
        // `capture` writes here by reference, so both this and `runner` have to live until the
        // pump ends.
        std::optional<bool> done;
        auto runner = capture(store.load_packs(), done);
        pump(*tree, [&] { return done.has_value(); });
        frame(3);
        // A load still unanswered after pump's 600 frames gives false, the same as a load that
        // returned false.
        return done.value_or(false);
    }

    static nlohmann::json packs_json(const std::string& currency, std::initializer_list<std::pair<int, int>> rows) {
        nlohmann::json list = nlohmann::json::array();
        int n = 0;
        // Ids follow the row order: {{100, 9900}, {500, 39900}} gives p0 with 100 coins and p1
        // with 500.
        for (auto [coins, price] : rows)
            list.push_back(
                {{"id", "p" + std::to_string(n++)}, {"coins", coins}, {"priceMinor", price}, {"currency", currency}});
        return list;
    }
    void answer_packs(const std::string& currency, std::initializer_list<std::pair<int, int>> rows,
                      nlohmann::json extra = nlohmann::json::object()) {
        nlohmann::json body = extra;
        // Replaces any "packs" in `extra`, whose other fields go out beside the rows.
        body["packs"] = packs_json(currency, rows);
        transport->answer(200, body.dump());
    }
    static std::string label_of(const engine::Button& button) {
        const auto* label = button.get_node<engine::Label>("Label");
        // A button without a "Label" child yields this marker, so a text comparison fails instead
        // of dereferencing null.
        return label ? label->text() : "<no label>";
    }
    std::string last_url() const { return transport->sent.empty() ? "" : transport->sent.back().url; }

    // Saves a screenshot of the whole canvas as store_<name>.png.
    engine::Image shoot_store(const std::string& name) { return shoot_as("store_" + name, {540, 960}); }

    QueueTransport* transport = nullptr;
    Services services{std::make_shared<Accounts>(), nullptr};
    std::shared_ptr<Account> account;
    std::vector<std::string> opened;
};
