#pragma once
// The sign-in and deletion popups on the kit's off-screen fixture: a queue transport under
// a real API, real profiles, sessions and synchroniser in a temporary folder (also the user
// data folder, so the server address is the one given on the command line), English texts.

#include <unistd.h>

#include <filesystem>

#include "tests/support/kit_fixture.h"
#include "tests/support/queue_transport.h"
#include "engine/base/os.h"
#include "engine/base/translation_server.h"
#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/shell/auth_screen.h"
#include "scripts/shell/delete_account_popup.h"
#include "scripts/locale/locale.h"
#include "scripts/net/api.h"
#include "scripts/net/profile_sync.h"
#include "scripts/net/session_store.h"
#include "scripts/net/services.h"

using engine::tr;

class SigninTest : public kit_test::KitTest {
protected:
    static constexpr const char* SERVER = "https://legal.test:8080";  // taken by release builds too

    void SetUp() override {
        KitTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("signin_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        saved_features = engine::OS::features();
        engine::OS::set_features({});  // a debug build
        engine::OS::set_user_data_dir(dir.string());
        engine::OS::set_cmdline_args(std::vector<std::string>{"game", std::string("--server=") + SERVER});
        Locale::install();
        engine::TranslationServer::set_language("en");

        transport = &tree->root().add_child(std::make_unique<QueueTransport>());
        session = std::make_shared<SessionStore>((dir / "session.cfg").string());
        services.accounts = std::make_shared<Accounts>((dir / "accounts.cfg").string());
        services.api = &tree->root().add_child(std::make_unique<Api>());
        services.api->configure(transport, SERVER, session);
        services.sync = std::make_shared<ProfileSync>(services.accounts, services.api.get());
        services.session = session;
    }
    void TearDown() override {
        if (popup) root->remove_child(*popup);  // textures go before the GL context
        KitTest::TearDown();
        engine::OS::set_features(saved_features);
        engine::OS::set_cmdline_args(std::vector<std::string>{});
        engine::OS::set_user_data_dir("");
        std::filesystem::remove_all(dir);
    }

    // A sign-in popup configured by `setup`, added under the screen and laid out.
    template <class F>
    AuthScreen& open_auth(F setup) {
        auto made = std::make_unique<AuthScreen>();
        made->open_url_hook = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        setup(*made);
        made->configure(services);
        AuthScreen& auth = root->add_child(std::move(made));
        auth.account_chosen.connect([this](std::shared_ptr<Account> a) { chosen.push_back(std::move(a)); });
        auth.closed.connect([this] { ++closes; });
        popup = &auth;
        auth_popup = &auth;
        frame(3);
        return auth;
    }
    AuthScreen& open_auth() {
        return open_auth([](AuthScreen&) {});
    }
    DeleteAccountPopup& open_delete() {
        DeleteAccountPopup& made = root->add_child(std::make_unique<DeleteAccountPopup>());
        made.confirmed.connect([this] { ++confirms; });
        made.closed.connect([this] { ++closes; });
        popup = &made;
        frame(3);
        return made;
    }

    // Types at the end of a field as the player does: a click to focus, End, then the text.
    void type(engine::LineEdit& field, const std::string& text) {
        click(center_of(field));
        tree->input(engine::KeyEvent{.key = engine::Key::End});
        tree->input(engine::TextEvent{text});
        frame();
    }
    void fill(AuthScreen& auth, const std::string& email, const std::string& password, bool consent = true) {
        if (auth.email_field->is_editable()) type(*auth.email_field, email);
        type(*auth.password_field, password);
        if (consent) click(center_of(*auth.consent_check));
        frame();
    }
    // Runs frames until the transport's queue has been answered and the popup settled.
    void settle() {
        pump(*tree, [&] { return transport->answers.empty() && !UITheme::is_busy(*auth_popup->submit_button); });
        frame(2);
    }
    std::string error_text() const { return auth_popup->error_label->text(); }

    std::filesystem::path dir;
    std::vector<std::string> saved_features;
    QueueTransport* transport = nullptr;
    std::shared_ptr<SessionStore> session;
    Services services{nullptr, nullptr};
    engine::Control* popup = nullptr;  // owned by the tree
    AuthScreen* auth_popup = nullptr;  // the same, when it is the sign-in popup
    std::vector<std::string> opened;
    std::vector<std::shared_ptr<Account>> chosen;
    int closes = 0;
    int confirms = 0;
};
