#pragma once
// The start menu on the sign-in fixture (a queue transport under a real API, real profiles,
// sessions and synchroniser in a temporary folder, English texts), its reports recorded.

#include <string>
#include <vector>

#include "tests/game/shell/signin_fixture.h"
#include "scripts/shell/player_card.h"
#include "scripts/shell/player_picker.h"
#include "scripts/net/services.h"
#include "scripts/shell/start_menu.h"

namespace menu_test {

// Every label under a node, depth first (a pill's "Label", a wood button's carving).
inline std::vector<const engine::Label*> labels_under(const engine::Node& node) {
    std::vector<const engine::Label*> out;
    for (const auto& child : node.children()) {
        if (auto* label = dynamic_cast<const engine::Label*>(child.get())) out.push_back(label);
        for (const engine::Label* below : labels_under(*child)) out.push_back(below);
    }
    return out;
}

// Their texts as shown.
inline std::vector<std::string> texts_under(const engine::Node& node) {
    std::vector<std::string> out;
    for (const engine::Label* label : labels_under(node)) out.push_back(label->shown_text());
    return out;
}

class MenuTest : public SigninTest {
protected:
    void TearDown() override {
        if (menu) root->remove_child(*menu);  // textures go before the GL context
        SigninTest::TearDown();
    }

    // The menu for that market, configured, added under the themed screen and laid out.
    StartMenu& open_menu(Market::Kind market = Market::Kind::GLOBAL) {
        auto made = std::make_unique<StartMenu>();
        made->market = market;
        made->configure(services);
        menu = &root->add_child(std::move(made));
        menu->account_chosen.connect([this](std::shared_ptr<Account> a) { chosen.push_back(std::move(a)); });
        frame(3);
        return *menu;
    }

    // A saved server profile, with a stored session token when one is given.
    std::shared_ptr<Account> server_profile(const std::string& email, const std::string& token = "") {
        auto account = services.accounts->add({{"name", email.substr(0, email.find('@'))}, {"email", email}});
        if (!token.empty()) session->set_session(email, token);
        return account;
    }
    std::shared_ptr<Account> guest_profile() { return services.accounts->create_or_login(Account::GUEST_EMAIL); }

    // The answers of a valid session check and the profile fetch that follows it.
    void answer_valid_session(int coins) {
        transport->answer(200, R"({"user":{"id":"u1"},"session":{"id":"s1"}})");
        transport->answer(
            200,
            nlohmann::json{{"name", "mia"}, {"currentLevel", 3}, {"totalFish", 120}, {"coinBalance", coins}}.dump());
    }

    // Runs frames until the transport's queue has been answered and the menu settled.
    void settle() {
        pump(*tree, [&] { return transport->answers.empty(); });
        frame(3);
    }

    PlayerCard& card(int index) { return *menu->picker()->cards.at(index); }
    void open_picker_and_press_card(int index) {
        click(center_of(*menu->login_button));
        frame(2);
        ASSERT_NE(menu->picker(), nullptr);
        click(center_of(card(index)));
    }
    void press_trash(int index) { click(center_of(*card(index).delete_button)); }

    std::vector<std::string> sent_paths() const {
        std::vector<std::string> paths;
        for (const SentRequest& r : transport->sent)
            paths.push_back(r.url.substr(std::string(SigninTest::SERVER).size()));
        return paths;
    }

    StartMenu* menu = nullptr;  // owned by the tree
};

}  // namespace menu_test
