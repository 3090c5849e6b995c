#pragma once
// The real client and server on loopback (ClientServerTest) with what screens and popups
// need beside them: an off-screen GL context for their art, the English texts, a themed
// screen to add them to, their services, and taps and typing in canvas units.

#include "tests/support/client_server_fixture.h"
#include "engine/core/backend.h"
#include "engine/base/os.h"
#include "engine/base/translation_server.h"
#include "engine/render/renderer.h"
#include "engine/platform/sdl_backend.h"
#include "scripts/locale/locale.h"
#include "scripts/net/services.h"
#include "scripts/kit/ui_theme.h"

class UiClientServerTest : public ClientServerTest {
protected:
    void SetUp() override {
        backend = engine::make_sdl_backend();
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

    // The services a screen is configured with: the fixture's profiles, API and sessions,
    // and the play screen's boards dealt the same in every run.
    Services services() {
        Services s(accounts, nullptr);
        s.round_seed = 1;
        s.api = api;
        s.sync = sync;
        s.session = session;
        return s;
    }

    void click(engine::Vec2 at) {
        tree.input(engine::PointerEvent{.type = engine::PointerEvent::Type::Press, .position = at});
        tree.input(engine::PointerEvent{.type = engine::PointerEvent::Type::Release, .position = at});
        tree.update(1.0 / 60);
    }
    void click(const engine::Control& c) { click(c.global_rect().center()); }
    void type(engine::LineEdit& field, const std::string& text) {
        click(field);
        tree.input(engine::TextEvent{text});
        tree.update(1.0 / 60);
    }

    std::unique_ptr<engine::Backend> backend;  // first: the GL objects go before it
    engine::Renderer renderer;
    engine::Control* screen = nullptr;  // the themed screen, owned by the tree
};
