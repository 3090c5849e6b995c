// The start menu against the real game server on loopback: a new account made from the menu,
// then picked again from the player picker on its stored session, and a session the server
// has ended asking for the password.

#include "../client_server/client_server_fixture.h"
#include "engine/backend.h"
#include "engine/base/os.h"
#include "engine/base/translation_server.h"
#include "engine/renderer.h"
#include "scripts/auth_screen.h"
#include "scripts/locale.h"
#include "scripts/player_card.h"
#include "scripts/player_picker.h"
#include "scripts/services.h"
#include "scripts/start_menu.h"
#include "scripts/ui_theme.h"

namespace {

constexpr const char* EMAIL = "mia@example.com";
constexpr const char* PASSWORD = "correct horse";

class MenuServerTest : public ClientServerTest {
protected:
    void SetUp() override {
        backend = engine::make_sdl_backend();  // the menu's art goes into GL textures
        ASSERT_TRUE(backend->open({.width = 64, .height = 64, .offscreen = true, .vsync = false}));
        ASSERT_TRUE(renderer.init());
        Locale::install();
        engine::TranslationServer::set_language("en");
        ClientServerTest::SetUp();
        engine::OS::set_user_data_dir(dir.string());
        auto themed = std::make_unique<engine::Control>();
        themed->set_anchors_preset(engine::Control::Preset::FullRect);
        themed->set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
        themed->set_theme(UITheme::build());
        screen = &tree.root().add_child(std::move(themed));
    }
    void TearDown() override {
        if (screen) tree.root().remove_child(*screen);  // textures go before the GL context
        ClientServerTest::TearDown();
        engine::OS::set_user_data_dir("");
    }

    StartMenu& open_menu() {
        Services services(accounts, nullptr);
        services.api = std::shared_ptr<Api>(std::shared_ptr<Api>{}, api);  // the tree owns it
        services.sync = sync;
        services.session = session;
        auto made = std::make_unique<StartMenu>();
        made->market = Market::Kind::GLOBAL;
        made->configure(services);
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
    void click(const engine::Control& c) {
        engine::Vec2 at = c.global_rect().center();
        tree.input(engine::PointerEvent{.type = engine::PointerEvent::Type::Press, .position = at});
        tree.input(engine::PointerEvent{.type = engine::PointerEvent::Type::Release, .position = at});
        frames(2);
    }
    void type(engine::LineEdit& field, const std::string& text) {
        click(field);
        tree.input(engine::TextEvent{text});
        frames(1);
    }

    std::unique_ptr<engine::Backend> backend;  // first: the GL objects go before it
    engine::Renderer renderer;
    engine::Control* screen = nullptr;  // the themed screen, owned by the tree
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
