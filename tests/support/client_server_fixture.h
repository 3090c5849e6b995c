#pragma once
// The real client (API over the real transport on a real frame loop) and the real game
// server binary on loopback, with profiles, a session store and a synchroniser in a
// temporary folder. A fixture may set server_args before SetUp to switch server features on.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/core/scene_tree.h"
#include "scripts/player/accounts.h"
#include "scripts/net/coin_wallet.h"
#include "scripts/rules/economy.h"
#include "scripts/net/api.h"
#include "scripts/net/cached_login.h"
#include "scripts/net/profile_sync.h"
#include "scripts/net/real_transport.h"
#include "scripts/net/session_store.h"
#include "tests/support/server_process.h"
#include "tests/support/wait_bound.h"

namespace fs = std::filesystem;

namespace {

template <class T>
engine::Task<> capture(engine::Task<T> task, std::optional<T>& out) {
    out = co_await task;
}

}  // namespace

class ClientServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir =
            fs::temp_directory_path() / ("client_server_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        server = std::make_unique<ServerProcess>((dir / "game.db").string(), server_args);
        ASSERT_TRUE(server->start());
        transport = &tree.root().add_child(std::make_unique<RealTransport>());
        api = &tree.root().add_child(std::make_unique<Api>());
        session = std::make_shared<SessionStore>((dir / "session.cfg").string());
        api->configure(transport, server->base_url(), session);
        accounts = std::make_shared<Accounts>((dir / "accounts.cfg").string());
        sync = std::make_shared<ProfileSync>(accounts, api);
        CoinWallet::reset();
        CoinWallet::retry_delay_s = 0.1;
    }
    void TearDown() override {
        CoinWallet::reset();
        server.reset();
        fs::remove_all(dir);
    }

    // Frames until `done` (bounded); the server answers meanwhile.
    template <class Pred>
    bool pump(Pred done) {
        for (WaitBound bound; !done() && bound.more();) pumped_frame();
        return done();
    }
    // Frames for `seconds` of game time and at least as long on the real clock: what the
    // game does in that time has happened, and so has what the server did meanwhile.
    void pump_for(double seconds) {
        for (WaitBound bound(int(std::ceil(seconds * 60)), seconds); bound.more();) pumped_frame();
    }
    void pumped_frame() {
        tree.update(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    template <class T>
    T run(engine::Task<T> task) {
        std::optional<T> out;
        auto runner = capture(std::move(task), out);
        EXPECT_TRUE(pump([&] { return out.has_value(); }));
        return out.value_or(T{});
    }

    std::shared_ptr<Account> sign_in(const std::string& email, const std::string& password) {
        ApiResult r = run(api->authenticate(email, password));
        EXPECT_TRUE(r.ok) << r.code;
        return run(sync->sync_on_login(email));
    }

    std::vector<std::string> server_args;  // extra switches of the server
    fs::path dir;
    std::unique_ptr<ServerProcess> server;
    engine::SceneTree tree;
    RealTransport* transport = nullptr;
    Api* api = nullptr;
    std::shared_ptr<SessionStore> session;
    std::shared_ptr<Accounts> accounts;
    std::shared_ptr<ProfileSync> sync;
};
