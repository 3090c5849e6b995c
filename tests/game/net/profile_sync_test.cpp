/*
 * Checks how a signed-in player's local profile and the server's copy are brought together, and
 * how a stored session is resumed without a new sign-in. Server replies are queued on the
 * fixture's transport and used in order; a request with no reply queued counts as a network
 * failure. Results are checked on the shared account objects, on accounts loaded afresh to prove
 * they were saved, and on the requests sent. CachedLogin builds on ProfileSync: once the session
 * is accepted, it fetches the profile through the same sync object.
 */
#include "scripts/net/profile_sync.h"

#include "engine/base/log.h"

#include "tests/support/api_fixture.h"
#include "scripts/net/cached_login.h"

class ProfileSyncTest : public ApiFixture {
protected:
    void SetUp() override {
        ApiFixture::SetUp();
        // Shares the fixture's accounts and api, so a test sees the effects in both without asking
        // the sync object.
        sync = std::make_shared<ProfileSync>(accounts, api);
    }
    std::shared_ptr<ProfileSync> sync;
};

TEST_F(ProfileSyncTest, FirstSignInTakesTheServerProfile) {
    transport->answer(200, R"({"name":"Mimi","avatarIndex":3,"currentLevel":4,"totalFish":900,"coinBalance":150})");
    auto acc = run_task(tree, sync->sync_on_login("mia@example.com"));
    ASSERT_TRUE(acc && *acc);
    EXPECT_EQ((*acc)->name, "Mimi");
    EXPECT_EQ((*acc)->avatar_index, 3);
    EXPECT_EQ((*acc)->current_level, 4);
    EXPECT_EQ((*acc)->total_fish, 900);
    EXPECT_EQ((*acc)->coins, 150);
    // Loaded again from storage, so this proves that the profile was saved and not just changed in
    // memory.
    auto back = reloaded_accounts();
    ASSERT_EQ(back->list().size(), 1u);
    EXPECT_EQ(back->list()[0]->coins, 150);
    EXPECT_EQ(transport->sent[0].url, "http://game.test/api/game/profile");
}

TEST_F(ProfileSyncTest, AnAvatarIndexBeyondTheIntegerRangeIsRefusedAndTheRestTaken) {
    // The first two lie one step outside the 32-bit range at either end, the third is written as a
    // floating-point number, and the last is the largest signed 64-bit value.
    for (const char* avatar : {"2147483648", "-2147483649", "3.5e9", "9223372036854775807"}) {
        SCOPED_TRACE(avatar);
        transport->answer(200, std::string(R"({"name":"Mimi","currentLevel":4,"totalFish":900,"coinBalance":150,)") +
                                   R"("avatarIndex":)" + avatar + "}");
        engine::LogCapture log;
        // A new address for each value makes each round a first sign-in; a profile already known
        // would keep its local values and hide the check.
        const std::string email = std::string("mia") + avatar + "@example.com";
        auto acc = run_task(tree, sync->sync_on_login(email));
        ASSERT_TRUE(acc && *acc);
        // The refused field stays at its default of 0, while the fields beside it in the same
        // reply are still taken.
        EXPECT_EQ((*acc)->avatar_index, 0);
        EXPECT_EQ((*acc)->name, "Mimi");
        EXPECT_EQ((*acc)->current_level, 4);
        EXPECT_EQ((*acc)->total_fish, 900);
        EXPECT_EQ((*acc)->coins, 150);
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "avatar_index"));
    }
}

TEST_F(ProfileSyncTest, ALevelBeyondTheCataloguesReachIsRefusedAndTheRestTaken) {
    struct Case {
        const char* level;
        int taken;
    };
    // The limit is 10,000,000: that value is taken and 10,000,001 is not, although both fit an
    // int. 4294967300 is 2^32 + 4, so cutting it to 32 bits would give the believable level 4; it
    // has to be refused before any narrowing.
    for (const Case& c :
         {Case{"2147483647", 0}, Case{"2147483648", 0}, Case{"-2147483649", 0}, Case{"-4.3e18", 0},
          Case{"4294967300", 0}, Case{"10000001", 0}, Case{"-1", 0}, Case{"10000000", 10'000'000}, Case{"41", 41}}) {
        SCOPED_TRACE(c.level);
        transport->answer(200, std::string(R"({"name":"Mimi","avatarIndex":3,"totalFish":900,"coinBalance":150,)") +
                                   R"("currentLevel":)" + c.level + "}");
        engine::LogCapture log;
        auto acc = run_task(tree, sync->sync_on_login(std::string("mia") + c.level + "@example.com"));
        ASSERT_TRUE(acc && *acc);
        EXPECT_EQ((*acc)->current_level, c.taken);
        EXPECT_EQ((*acc)->name, "Mimi");
        EXPECT_EQ((*acc)->avatar_index, 3);
        EXPECT_EQ((*acc)->total_fish, 900);
        EXPECT_EQ((*acc)->coins, 150);
        EXPECT_EQ(reloaded_accounts()->find_by_email((*acc)->email)->current_level, c.taken) << "saved as taken";
        // A taken level of 0 doubles as the mark of a refused case, so a row with a valid level 0
        // would need a flag of its own.
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, "currentLevel"), c.taken == 0);
    }
}

TEST_F(ProfileSyncTest, KnownProfileKeepsItsProgressAndTakesTheCoins) {
    auto local = accounts->add({{"email", "mia@example.com"}, {"name", "Mia"}});
    local->current_level = 9;
    local->total_fish = 5000;
    transport->answer(200, R"({"name":"Other","currentLevel":4,"totalFish":900,"coinBalance":222})");
    auto acc = run_task(tree, sync->sync_on_login("mia@example.com"));
    // The very same object comes back, not a copy. For a known profile the device leads on name,
    // level and fish, while the server leads on coins.
    EXPECT_EQ(*acc, local);
    EXPECT_EQ(local->current_level, 9);
    EXPECT_EQ(local->total_fish, 5000);
    EXPECT_EQ(local->coins, 222);
    EXPECT_EQ(local->name, "Mia");
    EXPECT_EQ(reloaded_accounts()->list()[0]->coins, 222);
}

TEST_F(ProfileSyncTest, UnreachableServerStillGivesAProfile) {
    auto acc = run_task(tree, sync->sync_on_login("leo@example.com"));
    ASSERT_TRUE(acc && *acc);
    // With no reply to take a name from, the part of the address before the @ is used.
    EXPECT_EQ((*acc)->name, "leo");
    EXPECT_EQ((*acc)->current_level, 0);
    EXPECT_EQ(accounts->list().size(), 1u);

    (*acc)->coins = 7;
    auto again = run_task(tree, sync->sync_on_login("leo@example.com"));
    EXPECT_EQ((*again)->coins, 7);  // unchanged without an answer
}

TEST_F(ProfileSyncTest, GuestProgressMergesIntoTheAccount) {
    auto guest = accounts->add({{"email", Account::GUEST_EMAIL}});
    guest->current_level = 7;
    guest->total_fish = 1200;
    guest->coins = 99;
    auto acc = accounts->add({{"email", "mia@example.com"}});
    acc->current_level = 2;
    acc->total_fish = 3000;
    // Level and fish are merged separately, each taking the higher value: 7 over 2 from the guest,
    // 3000 over 1200 from the account. The guest's 99 coins are not carried over, since the
    // balance belongs to the server.
    sync->merge_guest_progress(guest, acc);
    EXPECT_EQ(acc->current_level, 7);
    EXPECT_EQ(acc->total_fish, 3000);
    EXPECT_EQ(acc->coins, 0);
    // Index 1 is the account, as the guest was added first.
    EXPECT_EQ(reloaded_accounts()->list()[1]->current_level, 7);
    ASSERT_EQ(transport->sent.size(), 1u);
    auto body = transport->sent[0].json();
    EXPECT_EQ(transport->sent[0].url, "http://game.test/api/game/progress");
    EXPECT_EQ(body["currentLevel"], 7);
    EXPECT_EQ(body["totalFish"], 3000);
    EXPECT_TRUE(body.contains("name"));
    EXPECT_TRUE(body.contains("avatarIndex"));

    sync->merge_guest_progress(acc, acc);  // the same profile: nothing
    EXPECT_EQ(transport->sent.size(), 1u);
}

TEST_F(ProfileSyncTest, GuestsAreNeverPushed) {
    sync->push(accounts->add({{"email", Account::GUEST_EMAIL}}));
    sync->push(accounts->add({{"email", Account::OFFLINE_EMAIL}}));
    EXPECT_TRUE(transport->sent.empty());
    // A sync object without an api must accept a push for an ordinary account too, and simply do
    // nothing.
    ProfileSync no_api(accounts, nullptr);
    no_api.push(accounts->add({{"email", "x@y.z"}}));
    EXPECT_TRUE(transport->sent.empty());
}

class CachedLoginTest : public ProfileSyncTest {
protected:
    void SetUp() override {
        // The base step comes first, because it creates the sync object that configure is given.
        ProfileSyncTest::SetUp();
        login = std::make_shared<CachedLogin>();
        login->configure(api, sync, session);
        mia = accounts->add({{"email", "mia@example.com"}});
    }
    std::shared_ptr<CachedLogin> login;
    std::shared_ptr<Account> mia;
};

TEST_F(CachedLoginTest, NoStoredTokenSendsNothing) {
    auto r = run_task(tree, login->try_login(mia));
    // Two layers are checked: the optional tells that the task ended, and the null pointer inside
    // it that no login came of it.
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, nullptr);
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(CachedLoginTest, RejectedSessionDropsTheToken) {
    session->set_session("mia@example.com", "tok");
    // A 401 with the server's own JSON code is a real refusal. The token is dropped, so the next
    // start does not try it again.
    transport->answer(401, R"({"code":"unauthorized"})");
    auto r = run_task(tree, login->try_login(mia));
    EXPECT_EQ(*r, nullptr);
    EXPECT_EQ(session->token_for("mia@example.com"), "");
    EXPECT_TRUE(transport->sent[0].has_header("Authorization: Bearer tok"));
}

// Only the game server refuses a session: a captive portal's page, a proxy's 401 or a
// success without a user leave the stored token alone.
TEST_F(CachedLoginTest, AnAnswerThatIsNotTheServersRefusalKeepsTheToken) {
    struct Case {
        int status;
        std::string body;
    } cases[] = {
        {200, "<html><body>Sign in to the hotel Wi-Fi</body></html>"},
        {200, "null"},
        {200, R"({"user":null})"},
        {401, ""},
        {401, "<html>Authorization Required</html>"},
        {500, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Stored anew in each round, so a token lost in one case cannot make the following ones
        // fail as well.
        session->set_session("mia@example.com", "tok");
        transport->answer(c.status, c.body);
        auto r = run_task(tree, login->try_login(mia));
        EXPECT_EQ(*r, nullptr);
        EXPECT_EQ(session->token_for("mia@example.com"), "tok");
    }
}

TEST_F(CachedLoginTest, NetworkFaultKeepsTheToken) {
    session->set_session("mia@example.com", "tok");
    auto r = run_task(tree, login->try_login(mia));
    EXPECT_EQ(*r, nullptr);
    EXPECT_EQ(session->token_for("mia@example.com"), "tok");
    EXPECT_EQ(api->token, "tok");  // the bearer stays on this token
}

TEST_F(CachedLoginTest, ValidSessionResumes) {
    session->set_session("mia@example.com", "tok");
    // The other account is stored last, so the check on the active address below cannot pass
    // merely because mia's session was the latest one stored.
    session->set_session("other@example.com", "tok2");
    // The first reply accepts the session and the second answers the profile request that follows,
    // which is where the 31 coins come from.
    transport->answer(200, R"({"user":{"id":"u1"}})");
    transport->answer(200, R"({"coinBalance":31})");
    auto r = run_task(tree, login->try_login(mia));
    EXPECT_EQ(*r, mia);
    EXPECT_EQ(mia->coins, 31);
    EXPECT_EQ(session->active_email(), "mia@example.com");
    EXPECT_EQ(session->token_for("mia@example.com"), "tok");
}
