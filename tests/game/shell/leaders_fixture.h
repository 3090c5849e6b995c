/*
 * Builds a chain in SetUp: a queue transport, an Api that sends through it, and services that
 * carry the Api into each popup open() makes. Rows reach a popup either directly from board_of or
 * as the same rows written out by entries_json for a reply. open() runs a few frames, and settle()
 * is for popups that are still fetching.
 */
#pragma once
// The leaderboard popup on the kit's off-screen fixture: a themed screen on the fixed
// clock, a queue transport behind a real API, a signed-in viewer and a guest, English
// texts, and readers of what a strip shows.

#include <memory>
#include <string>
#include <vector>

#include "tests/support/kit_fixture.h"
#include "tests/support/queue_transport.h"
#include "engine/base/translation_server.h"
#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/shell/leaderboard_popup.h"
#include "scripts/locale/locale.h"
#include "scripts/net/api.h"
#include "scripts/net/services.h"

class LeadersTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        Locale::install();
        engine::TranslationServer::set_language("en");
        // The transport must exist before the api is configured with it, and services.api is set
        // before a test can open a popup.
        transport = &tree->root().add_child(std::make_unique<QueueTransport>());
        api = &tree->root().add_child(std::make_unique<Api>());
        api->configure(transport, "http://game.test", nullptr);
        services.api = api;
        viewer = std::make_shared<Account>("mia", 0, 6, "mia.cat@example.com", 777, 20);
        guest = std::make_shared<Account>("", 0, 2, Account::GUEST_EMAIL, 150, 0);
    }
    void TearDown() override {
        // The language is static state shared by the whole process, so a test that changed it must
        // not pass it on.
        engine::TranslationServer::set_language("en");
        KitTest::TearDown();
    }

    // The returned reference belongs to the tree and is valid until the popup is removed from
    // root.
    LeaderboardPopup& open(std::vector<LeaderRow> rows, std::shared_ptr<Account> account) {
        auto popup = std::make_unique<LeaderboardPopup>();
        popup->configure(std::move(rows), std::move(account), services);
        LeaderboardPopup& board = root->add_child(std::move(popup));
        frame(3);
        return board;
    }
    // Runs frames until no fetch is running, then lets the layout settle.
    void settle(const LeaderboardPopup& board) {
        pump(*tree, [&] { return !board.is_loading(); });
        frame(3);
    }

    // Row i has level 41 - i and 5000 - 100 * i fish, so row 2 is P3*** with level 39 and 4800
    // fish, already in board order. Levels stay at zero or above for up to 42 rows. A `me` of -1
    // matches no index and marks nobody.
    static std::vector<LeaderRow> board_of(int count, int me = -1) {
        std::vector<LeaderRow> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back({.name = "P" + std::to_string(i + 1) + "***",
                            .current_level = 41 - i,
                            .total_fish = 5000 - 100 * int64_t(i),
                            .is_me = i == me});
        return rows;
    }
    static std::string entries_json(int count, int me = -1) {
        // Starting from an explicit array makes a count of 0 give an empty list; a default json
        // value would be written as null.
        nlohmann::json entries = nlohmann::json::array();
        for (const LeaderRow& row : board_of(count, me))
            entries.push_back({{"name", row.name},
                               {"currentLevel", row.current_level},
                               {"totalFish", row.total_fish},
                               {"isMe", row.is_me}});
        return nlohmann::json{{"entries", entries}}.dump();
    }

    static std::string tag(const AccountBanner& b) { return b.trailing_label->text(); }
    static std::string name(const AccountBanner& b) { return b.name_label->text(); }
    static std::string fish(const AccountBanner& b) { return b.fish_label->text(); }
    static std::string level(const AccountBanner& b) { return b.level_label->text(); }
    static std::string pill_text(const engine::Button& button) {
        const auto* label = button.get_node<engine::Label>("Label");
        // A missing label gives a readable mismatch in the test's output instead of a null
        // dereference.
        return label ? label->text() : "<no label>";
    }

    void shoot_board(const std::string& name) { shoot_as("leaders_" + name, {540, 960}); }

    QueueTransport* transport = nullptr;
    Api* api = nullptr;  // owned by the tree
    // Built anew with each test's fixture, with no settings; its api is filled in by SetUp.
    Services services{std::make_shared<Accounts>(), nullptr};
    std::shared_ptr<Account> viewer, guest;
};
