/*
 * Checks the coin spending of a real server over HTTP: the price of each sink, idempotency keys,
 * the refusal at an empty balance, and what is stored. Each test starts its own ServerHarness with
 * a fresh database and signs in a new account, which begins with 50 coins. Answers are compared
 * with the balance read back from the profile, and in places with the database rows themselves.
 * Two tests send spends from many threads at once, where a check and a debit that were not one
 * step would overdraw or charge twice.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "scripts/rules/economy.h"
#include "tests/server/server_harness.h"

namespace {

using nlohmann::json;

// Drains a fresh account's 50 coins down to `left`.
void spend_down_to(const ServerHarness& h, const std::string& token, int left) {
    // The default sink costs one coin, so `i` follows the balance and gives each spend a key of
    // its own ("drain-50", "drain-49" and so on); a repeated key would replay without a debit. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    for (int i = h.coins(token); i > left; --i) ASSERT_EQ(h.spend(token, "drain-" + std::to_string(i))->status, 200);
}

}  // namespace

TEST(Spend, EverySinkDebitsItsPrice) {
    ServerHarness h;
    std::string token = h.sign_in("me@example.com");
    struct Case {
        const char* sink;
        int cost;
    };
    const Case cases[] = {
        {Economy::SINK_CONTINUE, Economy::CONTINUE_COST},
        {Economy::SINK_RAINBOW, Economy::RAINBOW_BOOSTER_COST},
        {Economy::SINK_REROLL, Economy::REROLL_COST},
    };
    // Kept by hand from the price constants, so each answer is checked against the sum of all
    // debits so far.
    int balance = 50;
    for (const Case& c : cases) {
        httplib::Result res = h.spend(token, std::string(c.sink) + "-1", c.sink);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << c.sink;
        balance -= c.cost;
        EXPECT_EQ(ServerHarness::json_of(*res)["coinBalance"], balance) << c.sink;
    }
    EXPECT_EQ(h.coins(token), balance);
}

TEST(Spend, SameKeyTwiceDebitsOnce) {
    ServerHarness h;
    std::string token = h.sign_in("me@example.com");
    httplib::Result first = h.spend(token, "reroll-123-0000abcd");
    httplib::Result again = h.spend(token, "reroll-123-0000abcd");
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(ServerHarness::json_of(*first)["coinBalance"], 49);
    EXPECT_EQ(ServerHarness::json_of(*again)["coinBalance"], 49);
    // A replay repeats the first answer's balance and is marked, so a client can tell it from a
    // new debit.
    EXPECT_TRUE(ServerHarness::json_of(*again)["replayed"].get<bool>());
    EXPECT_EQ(h.coins(token), 49);

    // The key belongs to its spend: reused for another sink it is refused, with no debit.
    httplib::Result other_sink = h.spend(token, "reroll-123-0000abcd", Economy::SINK_CONTINUE);
    EXPECT_EQ(other_sink->status, 422);
    EXPECT_EQ(ServerHarness::code_of(*other_sink), "idempotency_key_reused");
    // Keys are per account: another player's identical key is a spend of its own.
    std::string other = h.sign_in("other@example.com");
    // 49 is a first debit from the other account's own 50 coins; had the key been shared, this
    // would be a replay or a refusal.
    EXPECT_EQ(ServerHarness::json_of(*h.spend(other, "reroll-123-0000abcd"))["coinBalance"], 49);
    EXPECT_EQ(h.coins(token), 49);
}

TEST(Spend, NotEnoughCoinsIs409AndNeverBelowZero) {
    ServerHarness h;
    std::string token = h.sign_in("me@example.com");
    spend_down_to(h, token, 0);
    httplib::Result res = h.spend(token, "one-too-many");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 409);
    EXPECT_EQ(ServerHarness::code_of(*res), "insufficient_coins");
    EXPECT_EQ(ServerHarness::json_of(*res)["coinBalance"], 0);
    EXPECT_EQ(h.coins(token), 0);
    // The refusal is the key's answer: a replay is refused the same way.
    EXPECT_EQ(h.spend(token, "one-too-many")->status, 409);
}

// 12 threads with 8 keys each make 96 attempts on 50 coins at one coin each: exactly 50 must be
// debited and 46 refused, in whatever order they land.
TEST(Spend, ConcurrentDistinctKeysNeverOverdraw) {
    ServerHarness h;
    std::string token = h.sign_in("me@example.com");
    constexpr int THREADS = 12;
    constexpr int PER_THREAD = 8;  // 96 attempts on 50 coins
    std::atomic<int> debited{0};
    std::atomic<int> refused{0};
    std::atomic<int> other{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            // One client per thread, so the requests really run side by side instead of waiting
            // for a shared connection.
            auto client = h.client();
            httplib::Headers headers = {{"Authorization", "Bearer " + token}};
            for (int i = 0; i < PER_THREAD; ++i) {
                json body = {{"sinkKey", "reroll"},
                             {"idempotencyKey", "k-" + std::to_string(t) + "-" + std::to_string(i)}};
                httplib::Result res = client->Post("/api/game/spend", headers, body.dump(), "application/json");
                if (res && res->status == 200) {
                    ++debited;
                } else if (res && res->status == 409) {
                    ++refused;
                } else {
                    // Counts lost connections and unexpected statuses apart, so that they cannot
                    // pass for refusals.
                    ++other;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(debited.load(), 50);
    EXPECT_EQ(refused.load(), THREADS * PER_THREAD - 50);
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(h.coins(token), 0);
    // Sums the stored debits as well, so the ledger must agree with the answers and the balance.
    // query_db returns text, hence the string.
    EXPECT_EQ(query_db(h.db_path(), "SELECT sum(cost) FROM spends WHERE debited = 1"), "50");
}

TEST(Spend, ConcurrentSameKeyDebitsOnce) {
    ServerHarness h;
    std::string token = h.sign_in("me@example.com");
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    for (int t = 0; t < 10; ++t) {
        threads.emplace_back([&] {
            httplib::Result res = h.spend(token, "the-one-key");
            // The call that debits and the nine that replay it must all report 49, so a caller
            // that loses the race still gets the full answer.
            if (res && res->status == 200 && ServerHarness::json_of(*res)["coinBalance"] == 49) ++ok;
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(ok.load(), 10);
    EXPECT_EQ(h.coins(token), 49);
}

// A flood of refused spends from an account without coins stores nothing that grows: only
// the last refusal is kept, and its key is answered the same again. Debited keys replay too.
TEST(Spend, RefusedSpendsTakeNoRoomAndTheLastReplays) {
    ServerHarness h;
    std::string token = h.sign_in("me@example.com");
    ASSERT_EQ(h.spend(token, "paid-1")->status, 200);
    spend_down_to(h, token, 0);
    std::string path = h.db_path();
    // Counts both tables, so that refusals show up whichever one they are written to. query_db
    // gives "" when it fails, on which stoi throws rather than counting as zero.
    auto stored_spends = [&] {
        return std::stoi(query_db(path, "SELECT count(*) FROM spends")) +
               std::stoi(query_db(path, "SELECT count(*) FROM spend_refusals"));
    };
    int before = stored_spends();
    constexpr int REFUSED = 300;
    for (int i = 0; i < REFUSED; ++i) {
        httplib::Result res = h.spend(token, "refused-" + std::to_string(i));
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 409);
    }
    // 300 refusals may add one row at most.
    EXPECT_LE(stored_spends(), before + 1);

    httplib::Result last = h.spend(token, "refused-" + std::to_string(REFUSED - 1));
    EXPECT_EQ(last->status, 409);
    EXPECT_EQ(ServerHarness::json_of(*last)["coinBalance"], 0);
    // Another sink under the last refused key gives 422, which shows that the key is remembered; a
    // forgotten one would be refused as 409 for lack of coins.
    EXPECT_EQ(h.spend(token, "refused-" + std::to_string(REFUSED - 1), Economy::SINK_CONTINUE)->status, 422);
    httplib::Result paid = h.spend(token, "paid-1");
    EXPECT_EQ(paid->status, 200);
    // The replay gives the balance as it was after that debit, 50 - 1 = 49, although the account
    // now holds 0.
    EXPECT_EQ(ServerHarness::json_of(*paid)["coinBalance"], 49);
    EXPECT_TRUE(ServerHarness::json_of(*paid)["replayed"].get<bool>());
    EXPECT_EQ(h.coins(token), 0);
}
