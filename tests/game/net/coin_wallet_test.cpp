/*
 * Drives the wallet through scripted server answers: a spend debits the account in memory and on
 * disk at once, then a queued report goes to the server, whose balance may replace the local one.
 * The fixture supplies the API, a transport that records requests, and an account list over a
 * temporary folder; pumping the tree moves requests and retries along. The queue is static state
 * shared by the tests, so it is emptied around each one. A second fixture acts out later runs of
 * the game, in which only the files carry reports over to the next sign-in.
 */
#include "scripts/net/coin_wallet.h"

#include <fstream>

#include "engine/base/log.h"
#include "scripts/net/profile_sync.h"
#include "scripts/net/spend_report_file.h"
#include "tests/support/api_fixture.h"

// Starts each test with one profile holding 100 coins, an empty queue and the session tok-mia, so
// the expected balances below are counted from 100.
class CoinWalletTest : public ApiFixture {
protected:
    void SetUp() override {
        ApiFixture::SetUp();
        // The queue is static and would otherwise still hold what an earlier test left unsent,
        // which would then go out ahead of this test's own report.
        CoinWallet::reset();
        CoinWallet::retry_delay_s = 0.5;
        mia = accounts->add({{"email", "mia@example.com"}});
        mia->coins = 100;
        // The file must hold the starting balance too, since several tests read the accounts back
        // from disk.
        accounts->save();
        api->use_token("tok-mia");
    }
    void TearDown() override {
        // Emptied before the base fixture goes, so no job outlives the API and account list it was
        // queued with.
        CoinWallet::reset();
        ApiFixture::TearDown();
    }
    std::shared_ptr<Account> mia;
};

// Covers the edge of the range: with 100 coins a cost of 100 is affordable and 101 is not, and a
// negative cost counts as affordable. A refused spend returns false and leaves the balance at 70.
TEST_F(CoinWalletTest, AffordAndLocalDebit) {
    EXPECT_TRUE(CoinWallet::can_afford(*mia, 100));
    EXPECT_FALSE(CoinWallet::can_afford(*mia, 101));
    EXPECT_TRUE(CoinWallet::can_afford(*mia, -5));
    EXPECT_TRUE(CoinWallet::spend(mia, accounts, {.cost = 30}));
    EXPECT_EQ(mia->coins, 70);
    // Reads the accounts back from disk, which shows that the spend saves the debit itself; the
    // test never calls save after it.
    EXPECT_EQ(reloaded_accounts()->list()[0]->coins, 70);
    EXPECT_FALSE(CoinWallet::spend(mia, accounts, {.cost = 999}));
    EXPECT_EQ(mia->coins, 70);
    EXPECT_TRUE(transport->sent.empty());  // no API given: stays local
}

TEST_F(CoinWalletTest, ReportedSpendAdoptsTheServerBalance) {
    // Differs from the local 99 on purpose, so adopting it is visible: 100 becomes 99 at the debit
    // and 57 when the answer arrives.
    transport->answer(200, R"({"coinBalance":57})");
    int adopted = 0;
    EXPECT_TRUE(
        CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = "reroll", .on_adopt = [&] { ++adopted; }}));
    EXPECT_EQ(mia->coins, 99);              // debited at once
    ASSERT_EQ(transport->sent.size(), 1u);  // the first request is already under way
    auto body = transport->sent[0].json();
    EXPECT_EQ(transport->sent[0].url, "http://game.test/api/game/spend");
    EXPECT_EQ(body["sinkKey"], "reroll");
    // A find limited to position 0 returns 0 only when the key starts with the sink's name and a
    // dash.
    EXPECT_EQ(body["idempotencyKey"].get<std::string>().rfind("reroll-", 0), 0u);
    pump(tree, [] { return CoinWallet::queued() == 0; });
    EXPECT_EQ(mia->coins, 57);
    EXPECT_EQ(adopted, 1);
    EXPECT_EQ(reloaded_accounts()->list()[0]->coins, 57);
}

// The server's 99 equals the local balance after the debit (100 - 1), so nothing is corrected and
// on_adopt must stay silent. It reports a changed balance, not an answered request.
TEST_F(CoinWalletTest, EqualBalanceCallsNoCorrection) {
    transport->answer(200, R"({"coinBalance":99})");
    int adopted = 0;
    CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = "continue", .on_adopt = [&] { ++adopted; }});
    pump(tree, [] { return CoinWallet::queued() == 0; });
    EXPECT_EQ(adopted, 0);
}

TEST_F(CoinWalletTest, InsufficientCoinsReadsTheBalanceAgain) {
    // The refusal carries no balance, so the wallet has to ask for the profile; the second
    // scripted answer serves that request. The balance goes 100, 99, then 0.
    transport->answer(409, R"({"code":"insufficient_coins"})");
    transport->answer(200, R"({"coinBalance":0})");
    CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = "rainbow_booster"});
    // An empty queue alone would not prove that the balance was read, so the wait also asks for
    // the second request and the adopted value.
    pump(tree, [&] { return transport->sent.size() == 2 && CoinWallet::queued() == 0 && mia->coins == 0; });
    EXPECT_EQ(transport->sent[1].url, "http://game.test/api/game/profile");
    EXPECT_EQ(mia->coins, 0);
}

TEST_F(CoinWalletTest, MissingAnswersRetryThenWaitForTheNextSpend) {
    // No answer is scripted, so each attempt fails.
    CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = "reroll"});
    pump(
        tree, [&] { return transport->sent.size() == 3; }, 200);
    // 120 frames of 1/60 s are two seconds, four times the retry delay of 0.5 s, so a fourth
    // attempt would have shown up by now.
    for (int i = 0; i < 120; ++i) tree.update(1.0 / 60);
    EXPECT_EQ(transport->sent.size(), static_cast<size_t>(CoinWallet::MAX_ATTEMPTS));
    EXPECT_EQ(mia->coins, 99);
    EXPECT_EQ(CoinWallet::queued(), 1u);
    // The key identifies the spend, not the request. With a new key per attempt, a spend whose
    // answer was lost could be debited twice.
    std::string first_key = transport->sent[0].json()["idempotencyKey"];
    EXPECT_EQ(transport->sent[2].json()["idempotencyKey"], first_key);  // same key on every retry

    // Two answers for two reports: 60 goes to the one that has been waiting, 50 to the new one.
    // The new spend is what sets the stopped queue going again.
    transport->answer(200, R"({"coinBalance":60})");
    transport->answer(200, R"({"coinBalance":50})");
    CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = "continue"});
    pump(tree, [] { return CoinWallet::queued() == 0; });
    ASSERT_EQ(transport->sent.size(), 5u);
    EXPECT_EQ(transport->sent[3].json()["idempotencyKey"], first_key);  // the waiting report first
    EXPECT_EQ(transport->sent[4].json()["sinkKey"], "continue");
    EXPECT_EQ(mia->coins, 50);  // only the last answer's balance
}

// A page that is not the server's answer (a captive portal's) says nothing of the spend:
// the report waits, as without an answer, and goes again with the next spend.
TEST_F(CoinWalletTest, APageThatIsNotTheServersAnswerKeepsTheReport) {
    // The status is 200, so success cannot be judged by the status alone; the body has no balance
    // to read. One page is scripted per attempt, so all three meet the same thing.
    for (int i = 0; i < CoinWallet::MAX_ATTEMPTS; ++i) transport->answer(200, "<html>Log in to the Wi-Fi</html>");
    CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = "reroll"});
    pump(
        tree, [&] { return transport->sent.size() == 3; }, 200);
    for (int i = 0; i < 60; ++i) tree.update(1.0 / 60);
    EXPECT_EQ(transport->sent.size(), static_cast<size_t>(CoinWallet::MAX_ATTEMPTS));
    EXPECT_EQ(CoinWallet::queued(), 1u);
    EXPECT_EQ(mia->coins, 99);
}

// The guest address decides here: an API and a sink are given, yet no report is sent and only the
// local debit happens (5 to 4).
TEST_F(CoinWalletTest, GuestSpendStaysLocal) {
    auto guest = accounts->add({{"email", Account::GUEST_EMAIL}});
    guest->coins = 5;
    EXPECT_TRUE(CoinWallet::spend(guest, accounts, {.cost = 1, .api = api, .sink = "reroll"}));
    EXPECT_EQ(guest->coins, 4);
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(CoinWalletTest, AQueuedSpendKeepsTheSessionOfWhoSpent) {
    // The answer takes three frames, which leaves time to change the session while the report is
    // still in the queue.
    transport->frames_per_answer = 3;
    transport->answer(200, R"({"coinBalance":99})");
    CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = "reroll"});
    api->use_token("tok-leo");  // another player signs in meanwhile
    pump(tree, [] { return CoinWallet::queued() == 0; });
    EXPECT_TRUE(transport->sent[0].has_header("Authorization: Bearer tok-mia"));
}

TEST_F(CoinWalletTest, ARefusedSpendReadsTheBalanceAgainWithTheSessionOfWhoSpent) {
    // With the answer three frames away, the token changes first. The profile request is made only
    // after the refusal, so it must use the session kept with the spend; the API's current token
    // would fetch Leo's balance into Mia's account.
    transport->frames_per_answer = 3;
    transport->answer(409, R"({"code":"insufficient_coins"})");
    transport->answer(200, R"({"coinBalance":4})");
    CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = "reroll"});
    api->use_token("tok-leo");  // another player signs in before the refusal arrives
    pump(tree, [&] { return transport->sent.size() == 2 && CoinWallet::queued() == 0 && mia->coins == 4; });
    ASSERT_EQ(transport->sent.size(), 2u);
    EXPECT_EQ(transport->sent[1].url, "http://game.test/api/game/profile");
    EXPECT_TRUE(transport->sent[1].has_header("Authorization: Bearer tok-mia"));
    EXPECT_FALSE(transport->sent[1].has_header("Authorization: Bearer tok-leo"));
    EXPECT_EQ(api->token, "tok-leo");  // the signed-in session is left as it is
    EXPECT_EQ(mia->coins, 4);
}

// The API node goes away while its request is still pending. The job must survive that with the
// debit in place: 100 - 1 stays 99 and one report stays queued.
TEST_F(CoinWalletTest, FreedApiStopsTheQueueAndKeepsTheJob) {
    transport->frames_per_answer = 3;
    CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = "reroll"});
    api->queue_free();
    for (int i = 0; i < 60; ++i) tree.update(1.0 / 60);
    EXPECT_EQ(CoinWallet::queued(), 1u);
    EXPECT_EQ(mia->coins, 99);
}

// The owner guards only the callback. Once it is destroyed on_adopt must not run, as it may refer
// to things that went with the owner, but the balance of 10 is still adopted.
TEST_F(CoinWalletTest, CorrectionSkipsAFreedOwner) {
    transport->answer(200, R"({"coinBalance":10})");
    int adopted = 0;
    auto owner = std::make_unique<engine::Node>();
    CoinWallet::spend(mia, accounts,
                      {.cost = 1, .api = api, .sink = "reroll", .on_adopt = [&] { ++adopted; }, .owner = owner.get()});
    owner.reset();
    pump(tree, [] { return CoinWallet::queued() == 0; });
    EXPECT_EQ(mia->coins, 10);
    EXPECT_EQ(adopted, 0);
}

// Later runs of the game: the queue ends with the program, the reports kept on the disk
// go out at the profile's next sign-in.
class CoinWalletRunsTest : public CoinWalletTest {
protected:
    void SetUp() override {
        CoinWalletTest::SetUp();
        // Must follow the base SetUp, which sets 0.5. The shorter delay keeps three failing
        // attempts brief.
        CoinWallet::retry_delay_s = 0.05;
        leo = accounts->add({{"email", "leo@example.com"}});
        leo->coins = 10;
        accounts->save();
    }
    // Spends while nothing answers: every attempt fails, the report waits.
    void spend_offline(const std::shared_ptr<Account>& who, const std::string& sink) {
        // Counted from the requests already sent, so the helper can be called repeatedly in one
        // test. When an older report is waiting, the three attempts counted here are that
        // report's, because it is at the head of the queue.
        const size_t before = transport->sent.size();
        EXPECT_TRUE(CoinWallet::spend(who, accounts, {.cost = 1, .api = api, .sink = sink}));
        pump(tree, [&] { return transport->sent.size() >= before + CoinWallet::MAX_ATTEMPTS; });
        // Half a second, ten times the retry delay: the last failure is handled and the queue has
        // come to rest before the test goes on.
        for (int i = 0; i < 30; ++i) tree.update(1.0 / 60);
    }
    // The program ends and starts again over the same folder.
    std::shared_ptr<ProfileSync> next_run() {
        // Drops the queue in memory but leaves the report files. The account list is then read
        // anew, so mia and leo still point into the old list; after this call check the account
        // the sync returns or the reloaded list.
        CoinWallet::reset();
        transport->sent.clear();
        accounts = reloaded_accounts();
        return std::make_shared<ProfileSync>(accounts, api);
    }
    // The request paths in sending order without the host, so one comparison checks the order, the
    // targets and that nothing else was sent.
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : transport->sent) out.push_back(r.url.substr(std::string("http://game.test").size()));
        return out;
    }
    // Gives an empty string when the body has no key. The index is not checked, so the request
    // must exist.
    std::string key_of(size_t i) const { return transport->sent[i].json().value("idempotencyKey", ""); }
    // The profile signs in under `token`: exactly one report goes out, then the profile is
    // read; the server has `balance` after both. The report's request.
    SentRequest sign_in_sending_one_report(ProfileSync& sync, const std::string& email, const std::string& token,
                                           int balance) {
        // Cleared so that index 0 is the report of this sign-in.
        transport->sent.clear();
        api->use_token(token);
        // The same balance answers both requests, the spend first and the profile second.
        const std::string answer = engine::format(R"({"coinBalance":%d})", balance);
        transport->answer(200, answer);
        transport->answer(200, answer);
        run_task(tree, sync.sync_on_login(email));
        EXPECT_EQ(paths(), (std::vector<std::string>{"/api/game/spend", "/api/game/profile"}));
        // Without a request an empty one is returned, so the test fails on its expectations
        // instead of reading past the end of the list.
        return transport->sent.empty() ? SentRequest{} : transport->sent[0];
    }
    std::shared_ptr<Account> leo;
};

TEST_F(CoinWalletRunsTest, SpendsLeftUnsentGoOutInOrderAtTheNextSignInBeforeTheBalanceIsRead) {
    spend_offline(mia, "reroll");
    const std::string first = key_of(0);
    spend_offline(mia, "continue");  // the waiting report is tried first, and fails again
    EXPECT_EQ(key_of(transport->sent.size() - 1), first);
    EXPECT_EQ(mia->coins, 98);

    auto sync = next_run();
    // Answers in the order of the requests: the two reports, oldest first, then the profile. Were
    // the profile read first, its balance would lack the unsent spends.
    transport->answer(200, R"({"coinBalance":99})");
    transport->answer(200, R"({"coinBalance":98})");
    transport->answer(200, R"({"name":"mia","coinBalance":98})");
    auto resumed = run_task(tree, sync->sync_on_login("mia@example.com"));
    // The outer check is that the task gave a result, the inner one that the result is an account.
    ASSERT_TRUE(resumed && *resumed);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/api/game/spend", "/api/game/spend", "/api/game/profile"}));
    EXPECT_EQ(key_of(0), first);
    EXPECT_EQ(key_of(1).rfind("continue-", 0), 0u);
    EXPECT_TRUE(transport->sent[0].has_header("Authorization: Bearer tok-mia"));
    EXPECT_EQ((*resumed)->coins, 98);
    EXPECT_EQ(reloaded_accounts()->find_by_email("mia@example.com")->coins, 98);

    // Answered, they are gone from the disk too: the run after sends nothing of them.
    sync = next_run();
    transport->answer(200, R"({"coinBalance":98})");
    run_task(tree, sync->sync_on_login("mia@example.com"));
    EXPECT_EQ(paths(), std::vector<std::string>{"/api/game/profile"});
}

// While a report is unsent the server's balance lacks it; taking that balance would give
// the coins back.
TEST_F(CoinWalletRunsTest, AReportStillUnsentKeepsTheLocalBalanceAtSignIn) {
    spend_offline(mia, "reroll");
    auto sync = next_run();
    // A single failure is enough here: the expected paths show one spend request and then the
    // profile, so sign-in does not wait through the retries. The profile's 100 lacks the spend, so
    // the local 99 stays.
    transport->answer(503, R"({"code":"unavailable"})");
    transport->answer(200, R"({"coinBalance":100})");
    auto resumed = run_task(tree, sync->sync_on_login("mia@example.com"));
    EXPECT_EQ(paths(), (std::vector<std::string>{"/api/game/spend", "/api/game/profile"}));
    EXPECT_EQ((*resumed)->coins, 99);
    EXPECT_EQ(CoinWallet::queued(), 1u);
}

TEST_F(CoinWalletRunsTest, TwoProfilesKeepTheirOwnReports) {
    spend_offline(mia, "reroll");
    const std::string mias = key_of(0);
    api->use_token("tok-leo");
    spend_offline(leo, "continue");  // mia's report is tried first and fails again; leo's waits behind
    EXPECT_EQ(leo->coins, 9);

    auto sync = next_run();
    // Leo signs in first although Mia's report is older. The helper expects exactly one report, so
    // it would fail if Mia's went out as well under Leo's session.
    SentRequest leos_report = sign_in_sending_one_report(*sync, "leo@example.com", "tok-leo", 9);
    EXPECT_EQ(leos_report.json()["sinkKey"], "continue");
    EXPECT_TRUE(leos_report.has_header("Authorization: Bearer tok-leo"));

    SentRequest mias_report = sign_in_sending_one_report(*sync, "mia@example.com", "tok-mia", 99);
    EXPECT_EQ(mias_report.json()["idempotencyKey"], mias);
    EXPECT_TRUE(mias_report.has_header("Authorization: Bearer tok-mia"));
    EXPECT_EQ(CoinWallet::queued(), 0u);
}

// The server counts a key once per account under any of its sessions: a report refused
// because its session ended waits for the profile's next one, and holds back no one else.
TEST_F(CoinWalletRunsTest, AReportWhoseSessionEndedGoesOutUnderTheProfilesNextSession) {
    transport->answer(401, R"({"code":"unauthorized"})");
    CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = "reroll"});
    pump(tree, [&] { return transport->sent.size() == 1 && transport->answers.empty(); });
    // Ten frames are about 0.17 s, more than three retry delays of 0.05 s. The report stays
    // queued, and the one scripted answer was enough: a 401 is not followed by more attempts.
    for (int i = 0; i < 10; ++i) tree.update(1.0 / 60);
    const std::string key = key_of(0);
    EXPECT_EQ(CoinWallet::queued(), 1u);

    api->use_token("tok-leo");
    // Mia's report is tried first and refused again, then Leo's is answered: 10 - 1 = 9, then 4
    // from the server.
    transport->answer(401, R"({"code":"unauthorized"})");
    transport->answer(200, R"({"coinBalance":4})");
    CoinWallet::spend(leo, accounts, {.cost = 1, .api = api, .sink = "continue"});
    pump(tree, [&] { return leo->coins == 4; });
    EXPECT_EQ(leo->coins, 4);
    EXPECT_EQ(CoinWallet::queued(), 1u);  // mia's, still

    // Mia signs in again.
    auto sync = std::make_shared<ProfileSync>(accounts, api);
    // There is no new run here, so the report comes from the queue in memory and mia is still the
    // live account, which takes the 95.
    SentRequest report = sign_in_sending_one_report(*sync, "mia@example.com", "tok-mia-2", 95);
    EXPECT_EQ(report.json()["idempotencyKey"], key);
    EXPECT_TRUE(report.has_header("Authorization: Bearer tok-mia-2"));
    EXPECT_EQ(mia->coins, 95);
    EXPECT_EQ(CoinWallet::queued(), 0u);
}

// Kept across runs, a report the server will never take must not block its profile for
// good: it is dropped and the balance read again.
TEST_F(CoinWalletRunsTest, AReportTheServerNeverTakesIsDroppedAndTheBalanceReadAgain) {
    for (const char* code : {"unknown_sink", "invalid_input", "idempotency_key_reused"}) {
        SCOPED_TRACE(code);
        transport->sent.clear();
        // Back to 100 in each round, so the debit to 99 and the return to the server's 100 are the
        // same for each code.
        mia->coins = 100;
        // Made anew in each round, so the warning found below belongs to this code and not to the
        // one before.
        engine::LogCapture log;
        transport->answer(code == std::string("idempotency_key_reused") ? 422 : 400,
                          engine::format(R"({"code":"%s"})", code));
        transport->answer(200, R"({"coinBalance":100})");
        CoinWallet::spend(mia, accounts, {.cost = 1, .api = api, .sink = "reroll"});
        pump(tree, [&] { return transport->sent.size() == 2 && mia->coins == 100; });
        EXPECT_EQ(paths(), (std::vector<std::string>{"/api/game/spend", "/api/game/profile"}));
        EXPECT_EQ(mia->coins, 100);
        EXPECT_EQ(CoinWallet::queued(), 0u);
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "refused the report"));
    }
    // A new run shows that the dropped reports are gone from the disk as well: only the profile is
    // requested.
    auto sync = next_run();
    transport->answer(200, R"({"coinBalance":100})");
    run_task(tree, sync->sync_on_login("mia@example.com"));
    EXPECT_EQ(paths(), std::vector<std::string>{"/api/game/profile"});
}

TEST_F(CoinWalletRunsTest, ADamagedReportFileCostsOnlyWhatCannotBeRead) {
    spend_offline(mia, "reroll");
    const std::string key = key_of(0);
    api->use_token("tok-leo");
    spend_offline(leo, "continue");
    const std::string mias = SpendReportFile::path_for(dir.string(), "mia@example.com");
    // Appends a second report whose key has no closing quote, like a write that was cut short. The
    // intact report before it must still be read and sent.
    std::ofstream(mias, std::ios::app) << "[report_1]\nsink=\"continue\"\nkey=\"cut off\n";

    // Capturing starts before the new run, so the error is caught wherever the file is first read.
    engine::LogCapture log;
    auto sync = next_run();
    EXPECT_EQ(sign_in_sending_one_report(*sync, "mia@example.com", "tok-mia", 99).json()["idempotencyKey"], key);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, mias + " is damaged"));
    EXPECT_EQ(accounts->list().size(), 2u);
    // Leo's report still goes out: the damage in Mia's file does not reach his.
    EXPECT_EQ(sign_in_sending_one_report(*sync, "leo@example.com", "tok-leo", 9).json()["sinkKey"], "continue");
}

// A deleted account has nobody left on the server to count its reports; a new account of
// the same e-mail must not pay for them.
TEST_F(CoinWalletRunsTest, TheReportsOfADeletedAccountAreForgotten) {
    spend_offline(mia, "reroll");
    // Has to clear both places. The count below checks the queue in memory; the new run, which
    // starts with that queue empty, checks the disk.
    CoinWallet::forget(*mia, *accounts);
    EXPECT_EQ(CoinWallet::queued(), 0u);
    auto sync = next_run();
    transport->answer(200, R"({"coinBalance":50})");
    run_task(tree, sync->sync_on_login("mia@example.com"));
    EXPECT_EQ(paths(), std::vector<std::string>{"/api/game/profile"});
}

// A key is the sink's name, a dash, a middle part, a dash and eight lowercase hex digits. Two
// calls in a row for the same sink must differ, or the server would count two spends as one.
TEST(CoinWalletKey, Format) {
    std::string key = CoinWallet::make_idempotency_key("reroll");
    // The prefix takes 7 characters, the last dash 1 and the digits 8, together 16, so a longer
    // key has a middle part. Asserted first because the positions below are counted back from the
    // end and would wrap around on a short key.
    ASSERT_GT(key.size(), 16u);
    EXPECT_EQ(key.rfind("reroll-", 0), 0u);
    std::string hex = key.substr(key.size() - 8);
    EXPECT_EQ(key[key.size() - 9], '-');
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(CoinWallet::make_idempotency_key("reroll"), key);
}
