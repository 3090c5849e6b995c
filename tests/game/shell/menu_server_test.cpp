// The start menu against the real game server on loopback: a new account made from the menu,
// then picked again from the player picker on its stored session, and a session the server
// has ended asking for the password.

#include "tests/support/ui_client_server_fixture.h"
#include "scripts/shell/auth_screen.h"
#include "scripts/shell/player_card.h"
#include "scripts/shell/player_picker.h"
#include "scripts/net/services.h"
#include "scripts/shell/start_menu.h"

namespace {

constexpr const char* EMAIL = "mia@example.com";
constexpr const char* PASSWORD = "correct horse";

class MenuServerTest : public UiClientServerTest {
protected:
    StartMenu& open_menu() {
        auto made = std::make_unique<StartMenu>();
        made->market = Market::Kind::GLOBAL;
        made->configure(services());
        StartMenu& menu = screen->add_child(std::move(made));
        menu.account_chosen.connect([this](std::shared_ptr<Account> a) { chosen = std::move(a); });
        frames(3);
        return menu;
    }
    void close_menu(StartMenu& menu) {
        screen->remove_child(menu);
        chosen.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.update(1.0 / 60);
    }
    std::shared_ptr<Account> chosen;
};

TEST_F(MenuServerTest, ANewAccountThenPickedAgainOnItsSession) {
    StartMenu& first = open_menu();
    click(*first.create_button);
    AuthScreen& auth = *first.auth_popup();
    type(*auth.email_field, EMAIL);
    type(*auth.password_field, PASSWORD);
    click(*auth.consent_check);
    click(*auth.submit_button);
    ASSERT_TRUE(pump([&] { return chosen != nullptr; }));
    EXPECT_EQ(chosen->email, EMAIL);
    EXPECT_EQ(chosen->coins, 50);  // a new account's gift
    const std::string token = session->token_for(EMAIL);
    EXPECT_FALSE(token.empty());
    close_menu(first);

    // Next start: no bearer in force; the stored session resumes without the password.
    api->use_token("");
    StartMenu& menu = open_menu();
    click(*menu.login_button);
    frames(2);  // the picker lays its cards out
    ASSERT_NE(menu.picker(), nullptr);
    ASSERT_EQ(menu.picker()->cards.size(), 1u);
    click(*menu.picker()->cards[0]);
    ASSERT_TRUE(pump([&] { return chosen != nullptr; }));
    EXPECT_EQ(chosen, accounts->find_by_email(EMAIL));
    EXPECT_EQ(chosen->coins, 50);
    EXPECT_EQ(api->token, token);
    EXPECT_EQ(session->active_email(), EMAIL);
    EXPECT_EQ(menu.auth_popup(), nullptr);
    close_menu(menu);
}

TEST_F(MenuServerTest, AnEndedSessionAsksForThePassword) {
    ASSERT_TRUE(sign_in(EMAIL, PASSWORD));
    ASSERT_TRUE(run(api->sign_out()).ok);  // the server ends the session; the device still holds a token
    session->set_session(EMAIL, "ended-token");

    StartMenu& menu = open_menu();
    click(*menu.login_button);
    frames(2);  // the picker lays its cards out
    ASSERT_NE(menu.picker(), nullptr);
    click(*menu.picker()->cards[0]);
    ASSERT_TRUE(pump([&] { return menu.auth_popup() != nullptr; }));
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(session->token_for(EMAIL), "");  // the rejected token is gone
    AuthScreen& auth = *menu.auth_popup();
    frames(2);
    EXPECT_EQ(auth.email_field->text(), EMAIL);
    EXPECT_FALSE(auth.email_field->is_editable());

    type(*auth.password_field, PASSWORD);
    click(*auth.consent_check);
    click(*auth.submit_button);
    ASSERT_TRUE(pump([&] { return chosen != nullptr; }));
    EXPECT_EQ(chosen->email, EMAIL);
    EXPECT_FALSE(session->token_for(EMAIL).empty());
    close_menu(menu);
}

}  // namespace
