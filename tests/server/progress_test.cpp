#include <thread>
#include <vector>

#include "tests/server/server_harness.h"

namespace {

using nlohmann::json;

json push(const ServerHarness& h, const std::string& token, const json& fields, int expect_status = 200) {
    httplib::Result res = h.post("/api/game/progress", fields.dump(), token);
    EXPECT_TRUE(res);
    if (!res) return {};
    EXPECT_EQ(res->status, expect_status) << fields.dump() << " -> " << res->body;
    return ServerHarness::json_of(*res);
}

json profile(const ServerHarness& h, const std::string& token) {
    httplib::Result res = h.get("/api/game/profile", token);
    return res ? ServerHarness::json_of(*res) : json::object();
}

}  // namespace

TEST(Progress, StoredAndNeverBackwards) {
    ServerHarness h;
    std::string token = h.sign_in("me@example.com");
    json answer = push(h, token, {{"currentLevel", 7}, {"totalFish", 1200}, {"name", "Whiskers"}, {"avatarIndex", 3}});
    EXPECT_EQ(answer["currentLevel"], 7);

    push(h, token, {{"currentLevel", 2}, {"totalFish", 300}, {"name", "Tom"}, {"avatarIndex", 1}});
    json p = profile(h, token);
    EXPECT_EQ(p["currentLevel"], 7);
    EXPECT_EQ(p["totalFish"], 1200);
    EXPECT_EQ(p["name"], "Tom");  // name and avatar follow the player's latest choice
    EXPECT_EQ(p["avatarIndex"], 1);
    EXPECT_EQ(p["coinBalance"], 50);

    push(h, token, {{"currentLevel", 9}, {"totalFish", 1500.0}});  // reals without a fraction count
    p = profile(h, token);
    EXPECT_EQ(p["currentLevel"], 9);
    EXPECT_EQ(p["totalFish"], 1500);
    EXPECT_EQ(p["name"], "Tom");
}

TEST(Progress, RefusedFieldsChangeNothing) {
    ServerHarness h;
    std::string token = h.sign_in("me@example.com");
    push(h, token, {{"currentLevel", 4}, {"totalFish", 40}, {"name", "Kit"}, {"avatarIndex", 2}});
    const json refused[] = {
        {{"currentLevel", -1}},
        {{"currentLevel", "12"}},
        {{"currentLevel", 3.5}},
        {{"totalFish", -5}},
        {{"totalFish", true}},
        {{"name", ""}},
        {{"name", "   "}},
        {{"name", std::string(33, 'n')}},
        {{"name", "tab\there"}},
        {{"name", 42}},
        {{"avatarIndex", 64}},
        {{"avatarIndex", nullptr}},
        {{"currentLevel", 9}, {"name", json::array()}},
    };
    for (const json& fields : refused) {
        json answer = push(h, token, fields, 400);
        EXPECT_EQ(answer["code"], "invalid_input") << fields.dump();
    }
    json p = profile(h, token);
    EXPECT_EQ(p["currentLevel"], 4);
    EXPECT_EQ(p["totalFish"], 40);
    EXPECT_EQ(p["name"], "Kit");
    EXPECT_EQ(p["avatarIndex"], 2);
}

TEST(Leaderboard, BestFirstWithMyRowAndMaskedNames) {
    ServerHarness h;
    struct Player {
        const char* email;
        const char* name;
        int level;
        int fish;
    };
    const Player players[] = {
        {"alice.smith@example.com", "Alice", 10, 500},
        {"bob@example.com", "Bob", 41, 12830},
        {"carol@example.com", "Carol", 3, 500},
        {"dave@example.com", nullptr, 0, 0},  // never renamed: the name is his address's first part
    };
    std::vector<std::string> tokens;
    for (const Player& p : players) {
        tokens.push_back(h.sign_in(p.email));
        json fields = {{"currentLevel", p.level}, {"totalFish", p.fish}};
        if (p.name) fields["name"] = p.name;
        push(h, tokens.back(), fields);
    }
    httplib::Result res = h.get("/api/game/leaderboard", tokens[0]);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    json entries = ServerHarness::json_of(*res)["entries"];
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0]["totalFish"], 12830);
    EXPECT_EQ(entries[0]["currentLevel"], 41);
    EXPECT_EQ(entries[0]["name"], "B***");
    EXPECT_EQ(entries[1]["name"], "Alice");  // ties on fish go to the higher level
    EXPECT_TRUE(entries[1]["isMe"].get<bool>());
    EXPECT_EQ(entries[2]["name"], "Ca***");
    EXPECT_EQ(entries[3]["name"], "da***");
    int mine = 0;
    for (const json& e : entries) {
        mine += e["isMe"].get<bool>() ? 1 : 0;
        EXPECT_EQ(e.size(), 4u) << e.dump();  // name, level, fish, isMe: nothing else
    }
    EXPECT_EQ(mine, 1);
    for (const Player& p : players) EXPECT_EQ(res->body.find(p.email), std::string::npos);
}

TEST(Leaderboard, WithoutTokenNobodyIsMeAndForgedTokenIsRefused) {
    ServerHarness h;
    std::string token = h.sign_in("solo@example.com");
    httplib::Result anonymous = h.get("/api/game/leaderboard");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 200);
    json entries = ServerHarness::json_of(*anonymous)["entries"];
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0]["isMe"].get<bool>());
    EXPECT_EQ(entries[0]["name"], "so***");

    httplib::Result forged = h.get("/api/game/leaderboard", std::string(64, 'a'));
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 401);
    EXPECT_EQ(ServerHarness::code_of(*forged), "unauthorized");
}

TEST(Leaderboard, ListsAtMostItsSize) {
    ServerSettings settings = ServerHarness::test_settings();
    settings.leaderboard_size = 3;
    ServerHarness h(settings);
    for (int i = 0; i < 5; ++i) {
        std::string token = h.sign_in("p" + std::to_string(i) + "@example.com");
        push(h, token, {{"totalFish", i * 10}});
    }
    httplib::Result res = h.get("/api/game/leaderboard");
    json entries = ServerHarness::json_of(*res)["entries"];
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]["totalFish"], 40);
    EXPECT_EQ(entries[2]["totalFish"], 20);
}

TEST(Restart, SameDatabaseKeepsAccountsCoinsAndSessions) {
    ServerHarness h;
    std::string token = h.sign_in("keep@example.com");
    ASSERT_EQ(h.spend(token, "before-restart")->status, 200);
    push(h, token, {{"currentLevel", 12}, {"totalFish", 3456}});

    h.restart();
    ASSERT_TRUE(h.started);
    EXPECT_NE(h.server().port(), 0);
    json p = profile(h, token);  // the session survives the restart
    EXPECT_EQ(p["coinBalance"], 49);
    EXPECT_EQ(p["currentLevel"], 12);
    EXPECT_EQ(p["totalFish"], 3456);
    // The spend record survives too: its key still answers without a second debit.
    httplib::Result replay = h.spend(token, "before-restart");
    EXPECT_EQ(ServerHarness::json_of(*replay)["coinBalance"], 49);
    EXPECT_EQ(h.coins(h.sign_in("keep@example.com")), 49);
    EXPECT_EQ(query_db(h.db_path(), "PRAGMA journal_mode"), "wal");
}

TEST(Restart, SecondServerOnABusyPortFailsToStart) {
    ServerHarness h;
    ServerSettings settings = ServerHarness::test_settings();
    settings.port = h.server().port();
    settings.db_path = h.db_path();
    GameServer second(settings);
    EXPECT_FALSE(second.start());
    EXPECT_EQ(second.port(), 0);
}

TEST(Progress, ConcurrentReportsKeepTheHighest) {
    ServerHarness h;
    std::string token = h.sign_in("busy@example.com");
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                int level = (t * 37 + i * 11) % 100;  // reports arrive in no order
                h.post("/api/game/progress", json{{"currentLevel", level}, {"totalFish", level * 10}}.dump(), token);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    json p = profile(h, token);
    int highest = 0;
    for (int t = 0; t < 8; ++t) {
        for (int i = 0; i < 10; ++i) highest = std::max(highest, (t * 37 + i * 11) % 100);
    }
    EXPECT_EQ(p["currentLevel"], highest);
    EXPECT_EQ(p["totalFish"], highest * 10);
}
