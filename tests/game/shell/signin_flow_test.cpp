// The sign-in and deletion popups against the real game server on loopback: a new player
// registers, signs in again, is refused a wrong password and deletes the account.

#include "tests/support/ui_client_server_fixture.h"
#include "engine/base/log.h"
#include "scripts/net/api_error.h"
#include "scripts/shell/auth_screen.h"
#include "scripts/shell/delete_account_popup.h"
#include "scripts/net/services.h"
#include "scripts/kit/ui_theme.h"

using engine::tr;

namespace {

constexpr const char* PASSWORD = "correct horse";

class SigninFlowTest : public UiClientServerTest {
protected:
    // Signs in through a fresh popup; the profile it reports, or null with the error line.
    std::shared_ptr<Account> sign_in_with_popup(const std::string& email, const std::string& password,
                                                std::string* error = nullptr) {
        auto made = std::make_unique<AuthScreen>();
        made->configure(services());
        AuthScreen& auth = screen->add_child(std::move(made));
        std::shared_ptr<Account> chosen;
        auth.account_chosen.connect([&](std::shared_ptr<Account> a) { chosen = std::move(a); });
        for (int i = 0; i < 3; ++i) tree.update(1.0 / 60);
        type(*auth.email_field, email);
        type(*auth.password_field, password);
        click(*auth.consent_check);
        click(*auth.submit_button);
        EXPECT_TRUE(pump([&] { return !UITheme::is_busy(*auth.submit_button); }));
        if (error) *error = auth.error_label->text();
        screen->remove_child(auth);
        return chosen;
    }
};

TEST_F(SigninFlowTest, RegisterSignInAgainAndAWrongPassword) {
    engine::LogCapture log;
    std::shared_ptr<Account> mia = sign_in_with_popup("  mia@example.com ", PASSWORD);
    ASSERT_TRUE(mia);
    EXPECT_EQ(mia->email, "mia@example.com");
    EXPECT_EQ(mia->coins, 50);  // a new account's gift, from the server
    EXPECT_FALSE(api->token.empty());
    EXPECT_EQ(session->token_for("mia@example.com"), api->token);
    EXPECT_TRUE(run(api->get_session()).ok);

    api->use_token("");
    std::shared_ptr<Account> again = sign_in_with_popup("mia@example.com", PASSWORD);
    EXPECT_EQ(again, mia);
    EXPECT_TRUE(run(api->get_session()).ok);
    EXPECT_EQ(accounts->list().size(), 1u);

    std::string error;
    EXPECT_EQ(sign_in_with_popup("mia@example.com", "not my password", &error), nullptr);
    EXPECT_EQ(error, tr("ERR_INVALID_EMAIL_OR_PASSWORD"));
    EXPECT_EQ(sign_in_with_popup("kit@example.com", "short", &error), nullptr);
    EXPECT_EQ(error, tr("ERR_PASSWORD_TOO_SHORT"));

    const std::string token = api->token;
    for (const engine::LogEntry& entry : log.entries()) {
        EXPECT_EQ(entry.message.find(PASSWORD), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find(token), std::string::npos) << entry.message;
    }
}

TEST_F(SigninFlowTest, DeleteTheAccount) {
    ASSERT_TRUE(sign_in_with_popup("mia@example.com", PASSWORD));
    auto made = std::make_unique<DeleteAccountPopup>();
    DeleteAccountPopup& popup = screen->add_child(std::move(made));
    std::optional<ApiResult> outcome;
    // The owner's part: the request, with the popup's loading and error states.
    auto start = [&]() -> engine::Task<> {
        engine::Ref<DeleteAccountPopup> ref{&popup};
        popup.set_loading(true);
        ApiResult r = co_await api->delete_account();
        if (!ref) co_return;
        popup.set_loading(false);
        if (!r.ok) popup.show_error();
        outcome = r;
    };
    std::vector<engine::Task<>> running;
    popup.confirmed.connect([&] { running.push_back(start()); });
    for (int i = 0; i < 3; ++i) tree.update(1.0 / 60);
    type(*popup.confirm_field, "DELETE");
    click(*popup.confirm_button);
    ASSERT_TRUE(pump([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->ok) << outcome->code;
    EXPECT_FALSE(popup.is_loading());
    EXPECT_FALSE(popup.error_label->is_visible());
    EXPECT_EQ(run(api->get_session()).code, ApiError::UNAUTHORIZED);  // its sessions went with it

    // A second deletion has no session left: the popup shows its error and can retry.
    outcome.reset();
    click(*popup.confirm_button);
    ASSERT_TRUE(pump([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->code, ApiError::UNAUTHORIZED);
    EXPECT_TRUE(popup.error_label->is_visible());
    EXPECT_FALSE(popup.confirm_button->is_disabled());

    // The address is free again: signing in registers a new account with its gift.
    api->use_token("");
    ApiResult fresh = run(api->authenticate("mia@example.com", PASSWORD));
    ASSERT_TRUE(fresh.ok) << fresh.code;
    EXPECT_TRUE(fresh.data.value("registered", false));
    screen->remove_child(popup);
}

}  // namespace
