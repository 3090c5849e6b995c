// The root's start-up and boot against the real server: which screen each stored state
// leads to and exactly which requests reach the server on the way.

#include <fstream>

#include "engine/base/log.h"
#include "tests/game/shell/app_fixture.h"
#include "tests/support/loopback_server.h"
#include "scripts/audio/music_player.h"
#include "scripts/net/api.h"
#include "scripts/net/session_store.h"
#include "scripts/player/accounts.h"
#include "scripts/shell/auth_screen.h"
#include "scripts/play/splash_screen.h"

namespace {

constexpr const char* MIA = "mia@example.com";

TEST_F(AppRootTest, NoTokenAndNoActiveProfileOpensTheStartMenuAloneWithoutARequest) {
    start();
    StartMenu* menu = shown<StartMenu>();
    ASSERT_NE(menu, nullptr);
    pump_for(0.3);
    EXPECT_EQ(menu->auth_popup(), nullptr);
    EXPECT_EQ(menu->picker(), nullptr);
    EXPECT_TRUE(proxy->seen().empty());
}

TEST_F(AppRootTest, TheMusicIsDecodedOnlyAfterTheFirstFrameAndPlaysWhatTheMenuAskedMeanwhile) {
    settings->music_enabled = true;
    start(true, 0);
    engine::Ref<MusicPlayer> music = app->services().music;
    ASSERT_NE(music, nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_FALSE(music->is_inside_tree()) << frame;
        EXPECT_FALSE(music->track()) << frame;  // nothing decoded before the first frame is drawn
        frames(1);
    }
    ASSERT_NE(shown<StartMenu>(), nullptr);  // it asked for the menu music meanwhile
    EXPECT_TRUE(music->is_inside_tree());
    ASSERT_TRUE(music->track());
    EXPECT_TRUE(music->is_playing());
    pump_for(1.5);
    EXPECT_FLOAT_EQ(music->player(music->active())->volume_db(), MusicPlayer::MENU_VOLUME_DB);
}

TEST_F(AppRootTest, AGuestAtLevelThreeGoesToTheMapAndOnlyTheLeaderboardIsAskedWithoutABearer) {
    auto guest = accounts->create_or_login(Account::GUEST_EMAIL);
    guest->current_level = 3;
    accounts->set_active(guest);
    start();
    ASSERT_NE(shown<LevelMap>(), nullptr);
    EXPECT_EQ(shown<LevelMap>()->account(), guest);
    ASSERT_TRUE(pump([&] { return !proxy->seen().empty(); }));
    pump_for(0.3);
    const auto seen = proxy->seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/api/game/leaderboard");
    EXPECT_EQ(seen[0].authorization, "");
}

TEST_F(AppRootTest, AProfileFileWithALevelBeyondReachStartsThatProfileAtLevelOne) {
    auto guest = accounts->create_or_login(Account::GUEST_EMAIL);
    guest->current_level = 3;
    guest->total_fish = 1327;
    accounts->set_active(guest);
    std::ifstream in(accounts->path());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string kept = "current_level=3";
    ASSERT_NE(text.find(kept), std::string::npos) << text;
    text.replace(text.find(kept), kept.size(), "current_level=2147483647");
    std::ofstream(accounts->path()) << text;
    engine::LogCapture log;
    accounts->load();
    start();
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "2147483647"));
    ASSERT_TRUE(game_shown()) << "a profile that has not won level 1 plays it";
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].level, 0);
    EXPECT_EQ(games[0].account->total_fish, 1327) << "the rest of the profile kept";
    EXPECT_TRUE(games[0].account->is_guest());
}

TEST_F(AppRootTest, AGuestRunsWithNoBearerWhileAnotherAccountsTokenIsStillActive) {
    server_account(MIA, 2);
    auto guest = accounts->create_or_login(Account::GUEST_EMAIL);
    guest->current_level = 3;
    accounts->set_active(guest);
    ASSERT_FALSE(api->token.empty());
    proxy->clear();
    start();
    EXPECT_EQ(api->token, "");
    EXPECT_EQ(shown<LevelMap>()->account(), guest);
    pump_for(0.3);
    for (const auto& s : proxy->seen()) EXPECT_EQ(s.authorization, "") << s.path;
}

TEST_F(AppRootTest, AValidStoredSessionResumesToTheMapWithTheServersBalance) {
    auto mia = server_account(MIA, 3);
    mia->coins = 0;
    accounts->clear_active();  // the session store names the profile, not the profiles file
    accounts->save();
    forget_bearer();
    api->configure(transport, proxy->base_url(), session);  // the next start resumes the bearer
    start();
    ASSERT_TRUE(pump([&] { return shown<LevelMap>() != nullptr; }));
    EXPECT_EQ(shown<LevelMap>()->account(), mia);
    EXPECT_EQ(accounts->get_active(), mia);
    EXPECT_EQ(mia->coins, 50);  // the new account's gift, as the server keeps it
    const auto paths = proxy->paths();
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[0], "/api/auth/get-session");
    EXPECT_EQ(paths[1], "/api/game/profile");
}

TEST_F(AppRootTest, ASessionTheServerRefusesIsRemovedAndTheStartMenuShows) {
    server_account(MIA, 3);
    session->set_session(MIA, "not-a-token-the-server-gave");
    api->configure(transport, proxy->base_url(), session);
    start();
    ASSERT_TRUE(pump([&] { return shown<StartMenu>() != nullptr; }));
    EXPECT_EQ(session->token_for(MIA), "");
}

TEST_F(AppRootTest, OfflineTheStoredSessionIsKeptAndTheProfileOnTheDevicePlaysItsMap) {
    auto mia = server_account(MIA, 3);
    const std::string token = session->token_for(MIA);
    accounts->clear_active();
    server->stop();
    api->configure(transport, server->base_url(), session);  // nothing answers there now
    start();
    ASSERT_TRUE(pump([&] { return shown<LevelMap>() != nullptr; }));
    EXPECT_EQ(shown<LevelMap>()->account(), mia);
    EXPECT_EQ(accounts->get_active(), mia);
    EXPECT_EQ(session->token_for(MIA), token);
}

// A captive portal answers every request with its own page: that says nothing about the
// session, so the player is not signed out and plays on as offline.
TEST_F(AppRootTest, APortalPageAnsweringTheSessionCheckKeepsThePlayerSignedIn) {
    auto mia = server_account(MIA, 3);
    const std::string token = session->token_for(MIA);
    accounts->clear_active();
    httplib::Server portal;
    portal.set_keep_alive_max_count(1);
    portal.Get(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body>Please accept the terms to use the Wi-Fi</body></html>", "text/html");
    });
    LoopbackServer loop(portal);
    api->configure(transport, loop.url(""), session);
    start();
    ASSERT_TRUE(pump([&] { return shown<LevelMap>() != nullptr; }));
    EXPECT_EQ(shown<LevelMap>()->account(), mia);
    EXPECT_EQ(session->token_for(MIA), token);
    EXPECT_EQ(session->active_email(), MIA);
}

TEST_F(AppRootTest, ProgressMadeOfflineReachesTheServerWhenTheSessionResumesOnline) {
    auto mia = server_account(MIA, 0);
    mia->current_level = 4;  // won offline; the push never arrived
    mia->total_fish = 120;
    accounts->save();
    forget_bearer();
    api->configure(transport, proxy->base_url(), session);
    start();
    ASSERT_TRUE(pump([&] {
        for (const auto& p : proxy->paths())
            if (p == "/api/game/progress") return true;
        return false;
    }));
    pump_for(0.2);
    ApiResult profile = run(api->fetch_profile());
    EXPECT_EQ(profile.data.value("currentLevel", -1), 4);
    EXPECT_EQ(profile.data.value("totalFish", -1), 120);
}

TEST_F(AppRootTest, ANewlyRegisteredProfileAtLevelZeroEntersTheGameAtLevelZero) {
    start();
    StartMenu* menu = shown<StartMenu>();
    ASSERT_NE(menu, nullptr);
    click(*menu->create_button);
    frames(2);
    AuthScreen& auth = *menu->auth_popup();
    type(*auth.email_field, MIA);
    type(*auth.password_field, "correct horse");
    click(*auth.consent_check);
    click(*auth.submit_button);
    ASSERT_TRUE(pump([&] { return game_shown(); }));
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].account->email, MIA);
    EXPECT_EQ(games[0].level, 0);
    EXPECT_EQ(accounts->get_active(), games[0].account);
}

TEST_F(AppRootTest, TheFirstStartPlaysTheIntroAndItsEndIsRememberedBeforeBoot) {
    start(false);
    ASSERT_NE(shown<SplashScreen>(), nullptr);
    EXPECT_FALSE(settings->splash_seen);
    click({270, 480});
    frames(2);
    EXPECT_NE(shown<StartMenu>(), nullptr);
    Settings reread(settings->path());
    reread.load();
    EXPECT_TRUE(reread.splash_seen);
}

TEST_F(AppRootTest, AnIntroAlreadySeenOrSkippedByTheOwnerIsNotShown) {
    for (bool seen : {true, false}) {
        settings->splash_seen = seen;
        start(!seen);
        EXPECT_EQ(shown<SplashScreen>(), nullptr) << seen;
        EXPECT_NE(shown<StartMenu>(), nullptr) << seen;
        tree.root().remove_child(*app);
        app = nullptr;
    }
}

TEST_F(AppRootTest, ThePageLanguageIsTakenOnlyWhenItIsOffered) {
    struct Case {
        std::string code;
        std::string stored;
    };
    const Case cases[] = {{"de", "de"}, {"xx", "de"}, {"", "de"}, {"../settings", "de"}, {"fr", "fr"}};
    App& root = start();
    for (const Case& c : cases) {
        root.adopt_page_language(c.code);
        Settings reread(settings->path());
        reread.load();
        EXPECT_EQ(settings->locale, c.stored) << c.code;
        EXPECT_EQ(reread.locale, c.stored) << c.code;
    }
}

}  // namespace
