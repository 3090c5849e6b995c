#pragma once
// The level map with its chrome on the kit's off-screen fixture: a queue transport behind a
// real API, the run's pack cache, settings and profiles in per-test temporary files,
// English texts, a signed-in player and a guest, and the map's upward signals counted.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/build_features.h"
#include "tests/support/kit_fixture.h"
#include "tests/support/queue_transport.h"
#include "engine/base/os.h"
#include "engine/base/translation_server.h"
#include "scripts/player/account.h"
#include "scripts/store/account_banner.h"
#include "scripts/player/accounts.h"
#include "scripts/shell/level_map.h"
#include "scripts/locale/locale.h"
#include "scripts/player/market.h"
#include "scripts/net/api.h"
#include "scripts/player/pack_cache.h"
#include "scripts/net/services.h"
#include "scripts/player/settings.h"

class ChromeTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        Locale::install();
        engine::TranslationServer::set_language("en");
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        tmp = std::filesystem::temp_directory_path() / ("chrome_" + std::to_string(::getpid()) + "_" + test->name());
        std::filesystem::create_directories(tmp);
        services = std::make_unique<Services>(std::make_shared<Accounts>((tmp / "accounts.cfg").string()),
                                              std::make_shared<Settings>((tmp / "settings.cfg").string()));
        transport = &tree->root().add_child(std::make_unique<QueueTransport>());
        services->api = &tree->root().add_child(std::make_unique<Api>());
        services->api->configure(transport, "http://game.test", nullptr);
        services->packs = std::make_shared<PackCache>();
        player = std::make_shared<Account>("Mia", 0, 6, "Mia@example.com", 1327, 250);
        guest = std::make_shared<Account>("", 0, 3, Account::GUEST_EMAIL, 40, 0);
        features = engine::OS::features();
    }
    void TearDown() override {
        engine::TranslationServer::set_language("en");
        engine::OS::set_features(features);
        KitTest::TearDown();
        std::filesystem::remove_all(tmp);
    }

    // Opens a map for the profile at the view's size, its signals counted.
    LevelMap& open_map(std::shared_ptr<Account> account, engine::Vec2 view = {540, 960}) {
        tree->set_visible_size(view);
        frame();
        auto map = std::make_unique<LevelMap>();
        map->configure(std::move(account), *services);
        LevelMap& ref = root->add_child(std::move(map));
        ref.switch_user_requested.connect([this] { ++switch_user; });
        ref.login_requested.connect([this] { ++login; });
        ref.delete_account_requested.connect([this] { ++delete_account; });
        frame(2);
        return ref;
    }
    // Runs frames until every request sent so far has had its answer, then lets the layout settle.
    void settle() {
        pump(*tree, [&] { return transport->answers.empty(); });
        frame(4);
    }

    static std::string currency() { return Market::default_currency(Market::kind()); }
    void answer_one_pack(nlohmann::json extra = nlohmann::json::object()) {
        nlohmann::json body = extra;
        body["packs"] =
            nlohmann::json::array({{{"id", "p0"}, {"coins", 100}, {"priceMinor", 199}, {"currency", currency()}}});
        transport->answer(200, body.dump());
    }
    void answer_board(int count) {
        nlohmann::json entries = nlohmann::json::array();
        for (int i = 0; i < count; ++i)
            entries.push_back({{"name", "P" + std::to_string(i + 1) + "***"},
                               {"currentLevel", 30 - i},
                               {"totalFish", 9000 - 500 * i},
                               {"isMe", false}});
        transport->answer(200, nlohmann::json{{"entries", entries}}.dump());
    }
    void answer_failure() { transport->answer(500, R"({"error":"server_error"})"); }

    // The settings as a later run reads them from the file.
    Settings saved_settings() const {
        Settings s((tmp / "settings.cfg").string());
        s.load();
        return s;
    }
    int sent_to(const std::string& path) const {
        int n = 0;
        for (const SentRequest& r : transport->sent) n += r.url.find(path) != std::string::npos;
        return n;
    }
    // How many children of the map are of that kind (a freed popup is gone after its frame).
    template <class T>
    static int children_of_kind(const LevelMap& map) {
        int n = 0;
        for (const auto& child : map.children()) n += dynamic_cast<const T*>(child.get()) != nullptr;
        return n;
    }
    static std::string pill_text(const engine::Button& button) {
        const auto* label = button.get_node<engine::Label>("Label");
        return label ? label->text() : "<no label>";
    }
    // A player's picture of the map (taken under BuildFeatures::PLAYERS): no developer control.
    void shoot_chrome(const LevelMap& map, const std::string& name) {
        EXPECT_EQ(map.whats_new_button(), nullptr) << "the developer's recent updates in a player's picture";
        shoot_as("chrome_" + name, tree->visible_size());
    }

    std::filesystem::path tmp;
    std::unique_ptr<Services> services;
    QueueTransport* transport = nullptr;
    std::shared_ptr<Account> player, guest;
    std::vector<std::string> features;
    int switch_user = 0, login = 0, delete_account = 0;
};
