// Writes per account are limited: past the burst a write is answered 429 with the seconds to
// wait, and nothing is done; other accounts write on.

#include <functional>

#include "tests/server/server_harness.h"

namespace {

using nlohmann::json;

constexpr int BURST = 5;
constexpr int TRIES = BURST + 20;  // a write may come back meanwhile on a slow machine

ServerSettings limited() {
    ServerSettings settings = ServerHarness::test_settings();
    settings.account_write_burst = BURST;
    settings.account_writes_per_s = 1;
    return settings;
}

void expect_slow_down(const httplib::Result& res, const char* what) {
    ASSERT_TRUE(res) << what;
    EXPECT_EQ(res->status, 429) << what;
    EXPECT_EQ(ServerHarness::code_of(*res), "TOO_MANY_ATTEMPTS") << what;
    int wait_s = std::atoi(res->get_header_value("Retry-After").c_str());
    EXPECT_GE(wait_s, 1) << what;
    EXPECT_EQ(ServerHarness::json_of(*res)["retryAfterSeconds"], wait_s) << what;
}

// Sends writes numbered 1, 2, ... until one is not answered 200, at most TRIES: that answer,
// and how many were answered 200 before it.
std::pair<httplib::Result, int> write_until_refused(const std::function<httplib::Result(int)>& write) {
    for (int i = 1;; ++i) {
        httplib::Result res = write(i);
        if (!res || res->status != 200 || i == TRIES) return {std::move(res), i - 1};
    }
}

}  // namespace

TEST(WriteLimit, PastTheBurstSpendsAreAnswered429AndNotDone) {
    ServerHarness h(limited());
    std::string token = h.sign_in("fast@example.com");
    auto [res, debited] = write_until_refused([&](int i) { return h.spend(token, "spend-" + std::to_string(i)); });
    std::string key = "spend-" + std::to_string(debited + 1);
    EXPECT_GE(debited, BURST);
    expect_slow_down(res, "spend");
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM spends WHERE idempotency_key = ?", key), "0");
    EXPECT_EQ(h.coins(token), 50 - debited);
    // Another account writes on.
    std::string other = h.sign_in("calm@example.com");
    EXPECT_EQ(h.spend(other, "mine-1")->status, 200);
}

TEST(WriteLimit, PastTheBurstProgressIsAnswered429AndNotStored) {
    ServerHarness h(limited());
    std::string token = h.sign_in("fast@example.com");
    auto [res, level] = write_until_refused([&](int i) {
        return h.post("/api/game/progress", json{{"currentLevel", i}}.dump(), token);
    });
    EXPECT_GE(level, BURST);
    expect_slow_down(res, "progress");
    EXPECT_EQ(query_db(h.db_path(), "SELECT current_level FROM users"), std::to_string(level));
}
