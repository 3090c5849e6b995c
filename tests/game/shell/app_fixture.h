#pragma once
// The application root on the frame loop against the real game server, every request going
// through a counting proxy, with the profiles, settings and sessions of a temporary folder
// injected. The game screen is a named stand-in that records what it was opened for.

#include "tests/support/counting_proxy.h"
#include "tests/support/ui_client_server_fixture.h"
#include "scripts/player/account.h"
#include "scripts/player/settings.h"
#include "scripts/shell/app.h"
#include "scripts/shell/level_map.h"
#include "scripts/shell/start_menu.h"

class AppRootTest : public UiClientServerTest {
protected:
    void SetUp() override {
        UiClientServerTest::SetUp();
        proxy = std::make_unique<CountingProxy>(server->base_url());
        api->configure(transport, proxy->base_url(), session);
        settings = std::make_shared<Settings>((dir / "settings.cfg").string());
        settings->locale = "en";
    }
    void TearDown() override {
        if (app) tree.root().remove_child(*app);
        app = nullptr;
        proxy.reset();
        UiClientServerTest::TearDown();
    }

    App& start(bool skip_splash = true, int first_frames = 2) {
        auto made = std::make_unique<App>();
        made->configure({.accounts = accounts,
                         .settings = settings,
                         .skip_splash = skip_splash,
                         .api = api,
                         .sync = sync,
                         .session = session});
        made->game_screen_factory = [this](App&, std::shared_ptr<Account> account, const Services&, int level) {
            games.push_back({std::move(account), level});
            auto stand_in = std::make_unique<engine::Control>();
            stand_in->set_name("GameScreen");
            return stand_in;
        };
        app = &tree.root().add_child(std::move(made));
        frames(first_frames);
        return *app;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.update(1.0 / 60);
    }
    template <class T>
    T* shown() const {
        return app ? dynamic_cast<T*>(app->screen()) : nullptr;
    }
    bool game_shown() const { return app && app->screen() && app->screen()->name() == "GameScreen"; }

    // A server account signed in on this device: its profile at that progress, its token stored.
    std::shared_ptr<Account> server_account(const std::string& email, int level, int64_t fish = 0) {
        std::shared_ptr<Account> account = sign_in(email, "correct horse");
        account->current_level = level;
        account->total_fish = fish;
        accounts->save();
        return account;
    }
    // Nothing in force: what the next start finds on the disk.
    void forget_bearer() {
        api->use_token("");
        proxy->clear();
    }

    struct GameStart {
        std::shared_ptr<Account> account;
        int level;
    };
    std::unique_ptr<CountingProxy> proxy;
    std::shared_ptr<Settings> settings;
    App* app = nullptr;
    std::vector<GameStart> games;
};
