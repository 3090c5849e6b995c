/*
 * Puts a StorePurchase under the scene tree and copies its signals into plain vectors and
 * counters, so a test can queue server answers, run frames and then compare what was reported.
 * SetUp makes one purchase for Market::Kind::RU; make adds further ones, and they all write to the
 * same records.
 */
#pragma once
// A purchase flow on a scene tree with a queue transport, recording everything it reports.

#include <gtest/gtest.h>

#include "tests/support/api_fixture.h"
#include "engine/base/translation_server.h"
#include "scripts/player/account.h"
#include "scripts/locale/locale.h"
#include "scripts/store/store_purchase.h"

constexpr double FRAME_S = 1.0 / 60;

class PurchaseFixture : public ApiFixture {
protected:
    void SetUp() override {
        ApiFixture::SetUp();
        Locale::install();
        engine::TranslationServer::set_language("en");
        account = std::make_shared<Account>("p1", 0, 0, "p1@example.com", 0, 10);
        purchase = make(Market::Kind::RU);
    }

    // The tree owns the purchase, so the returned pointer is good only while the node stays there.
    StorePurchase* make(Market::Kind market) {
        auto& p = tree.root().add_child(std::make_unique<StorePurchase>());
        p.configure(account, api, nullptr, market);
        p.open_url_hook = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        p.status_changed.connect([this](const std::string& text) { statuses.push_back(text); });
        p.busy_started.connect([this](int button) { busy.push_back(button); });
        p.busy_ended.connect([this] { ++ended; });
        p.coins_refreshed.connect([this](int64_t coins) { refreshed.push_back(coins); });
        p.order_failed.connect([this] { ++failed_orders; });
        return &p;
    }

    // The id is spliced into the JSON unescaped, so it must hold no quotes or backslashes; "o1"
    // gives a checkout address ending in /o1.
    void answer_checkout(const std::string& order_id = "o1") {
        transport->answer(200,
                          R"({"orderId":")" + order_id + R"(","checkoutUrl":"https://pay.test/)" + order_id + "\"}");
    }
    void answer_status(const std::string& status) { transport->answer(200, R"({"status":")" + status + "\"}"); }

    // Stays true after the first end, whichever purchase it came from; for a second round compare
    // `ended` itself.
    bool settled() const { return ended > 0; }
    std::string last_status() const { return statuses.empty() ? "<none>" : statuses.back(); }
    // Compares the whole address, so a query string has to be part of `path` to count.
    int sent_to(const std::string& path) const {
        int n = 0;
        for (const SentRequest& r : transport->sent) n += r.url == "http://game.test" + path;
        return n;
    }

    std::shared_ptr<Account> account;
    StorePurchase* purchase = nullptr;
    std::vector<std::string> opened, statuses;
    std::vector<int> busy;
    std::vector<int64_t> refreshed;
    int ended = 0, failed_orders = 0;
};
