/*
 * Exercises progress reports, the leaderboard and restarts through the server's HTTP interface,
 * and looks into the SQLite file where an answer alone would not prove enough. A test usually
 * signs in for a token, sends reports with push() and reads the stored state back with profile(),
 * so what is checked is what was kept and not just what was answered. The migration test instead
 * writes a database in the old layout first and starts servers on it directly.
 */
#include <sodium.h>

#include <thread>
#include <vector>

#include "tests/server/server_harness.h"

namespace {

using nlohmann::json;

// A database file as the server wrote it before account ids were kept from reuse; account 7
// was deleted, and its App Store purchase stays on record.
const char* const OLD_FILE = R"sql(
CREATE TABLE users (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    name TEXT NOT NULL,
    avatar_index INTEGER NOT NULL DEFAULT 0,
    current_level INTEGER NOT NULL DEFAULT 0 CHECK (current_level >= 0),
    total_fish INTEGER NOT NULL DEFAULT 0 CHECK (total_fish >= 0),
    coins INTEGER NOT NULL CHECK (coins >= 0),
    created_at INTEGER NOT NULL
);
CREATE INDEX users_by_fish ON users (total_fish DESC, current_level DESC, id);
CREATE TABLE sessions (
    token_hash BLOB PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX sessions_by_user ON sessions (user_id);
CREATE TABLE spends (
    user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    idempotency_key TEXT NOT NULL,
    sink TEXT NOT NULL,
    cost INTEGER NOT NULL,
    debited INTEGER NOT NULL,
    balance_after INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (user_id, idempotency_key)
) WITHOUT ROWID;
CREATE TABLE orders (
    id TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,
    pack_id TEXT NOT NULL,
    coins INTEGER NOT NULL CHECK (coins > 0),
    amount_minor INTEGER NOT NULL CHECK (amount_minor > 0),
    currency TEXT NOT NULL,
    status TEXT NOT NULL CHECK (status IN ('pending', 'paid', 'cancelled')),
    created_at INTEGER NOT NULL,
    settled_at INTEGER
) WITHOUT ROWID;
CREATE INDEX orders_by_user ON orders (user_id);
CREATE TABLE apple_transactions (
    transaction_id TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL,
    product_id TEXT NOT NULL,
    coins INTEGER NOT NULL,
    created_at INTEGER NOT NULL
) WITHOUT ROWID;
INSERT INTO users VALUES (1, 'kept@example.com', 'x', 'Kept', 2, 7, 700, 123, 0);
INSERT INTO users VALUES (2, 'other@example.com', 'x', 'Other', 0, 0, 0, 50, 0);
INSERT INTO spends VALUES (1, 'k1', 'reroll', 1, 1, 123, 0);
INSERT INTO orders VALUES ('0123456789abcdef0123456789abcdef', 1, 'rub_100', 100, 9900, 'RUB', 'paid', 0, 0);
INSERT INTO apple_transactions VALUES ('1000000001', 7, 'coins_100', 100, 0);
)sql";

// Writes OLD_FILE with a session of account 1 whose bearer token is returned.
std::string write_old_file(const std::string& path) {
    // The file gets only the hash of the token, never the token itself. The session is found later
    // only if the server hashes a bearer token in the same way: an unkeyed generic hash of the
    // default length.
    std::string token(64, 'a');
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof(hash), reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr,
                       0);
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    // The chain stops at the first step that fails, and every later step relies on the ones before
    // it: the insert needs the tables, and its user_id 1 needs the account that OLD_FILE adds.
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, OLD_FILE, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "INSERT INTO sessions VALUES (?, 1, 4102444800)", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_bind_blob(st, 1, hash, sizeof(hash), SQLITE_TRANSIENT) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_DONE;
    // The statement goes before the connection, since sqlite3_close refuses to close while a
    // statement is open. Both calls accept null, so this also works when the chain stopped early.
    sqlite3_finalize(st);
    sqlite3_close(db);
    // An empty string reports failure; the caller asserts on it before starting a server.
    return ok ? token : "";
}

// Sends one report and returns the parsed answer. A missing answer is recorded as a failure and
// gives an empty json, so the caller's own checks then fail without a dereference of a missing
// result.
json push(const ServerHarness& h, const std::string& token, const json& fields, int expect_status = 200) {
    httplib::Result res = h.post("/api/game/progress", fields.dump(), token);
    EXPECT_TRUE(res);
    if (!res) return {};
    EXPECT_EQ(res->status, expect_status) << fields.dump() << " -> " << res->body;
    return ServerHarness::json_of(*res);
}

// Does not check the status: an error answer or none at all shows up as fields that differ from
// those the test expects.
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

    // One report carries both kinds of fields: the lower level and fish must lose against the
    // stored 7 and 1200, while the name and avatar in the same request must be taken.
    push(h, token, {{"currentLevel", 2}, {"totalFish", 300}, {"name", "Tom"}, {"avatarIndex", 1}});
    json p = profile(h, token);
    EXPECT_EQ(p["currentLevel"], 7);
    EXPECT_EQ(p["totalFish"], 1200);
    EXPECT_EQ(p["name"], "Tom");  // name and avatar follow the player's latest choice
    EXPECT_EQ(p["avatarIndex"], 1);
    // Still the balance the account started with, as progress does not touch coins.
    EXPECT_EQ(p["coinBalance"], 50);

    // Leaves out name and avatar, which must keep their values instead of being reset. The fish
    // count travels as 1500.0 and is read back as the integer 1500.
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
    // The case with level 9 and an array as name matters most: its level is valid and higher than
    // the stored 4, so it would be kept if fields were written one by one before all of them had
    // been checked.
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
        {{"totalFish", 9007199254740993LL}},  // 2^53 + 1: not exact as a JSON number
        {{"name", "\u200b\u200d\u202e"}},     // nothing left once the invisible controls go
    };
    for (const json& fields : refused) {
        json answer = push(h, token, fields, 400);
        EXPECT_EQ(answer["code"], "invalid_input") << fields.dump();
    }
    // Read once after all the refusals, so a trace left by a refused name, avatar or higher level
    // would show here.
    json p = profile(h, token);
    EXPECT_EQ(p["currentLevel"], 4);
    EXPECT_EQ(p["totalFish"], 40);
    EXPECT_EQ(p["name"], "Kit");
    EXPECT_EQ(p["avatarIndex"], 2);
}

TEST(Progress, NamesLoseBidiOverridesAndZeroWidthCharacters) {
    ServerHarness h;
    std::string token = h.sign_in("me@example.com");
    struct Case {
        const char* sent;
        const char* stored;
    };
    // The characters are written as escapes because they would be invisible in the source or
    // reorder the line. They are dropped from any position, not just the ends: Mi and nt close up
    // to Mint.
    const Case cases[] = {
        {"\u202eevil", "evil"},
        {"Tom\u200b\u200c\u200d", "Tom"},
        {"\u2066Kit\u2069", "Kit"},
        {"\ufeffBob\u200e\u200f", "Bob"},
        {"Mi\u2060nt\u202a\u202b\u202c\u202d\u2067\u2068\u061c", "Mint"},
        {"\u041a\u043e\u0442 \u7d2b", "\u041a\u043e\u0442 \u7d2b"},  // other scripts stay as they are
    };
    for (const Case& c : cases) {
        // The answer and the stored profile are checked apart, so a name cleaned in only one of
        // them fails.
        EXPECT_EQ(push(h, token, {{"name", c.sent}})["name"], c.stored) << c.stored;
        EXPECT_EQ(profile(h, token)["name"], c.stored) << c.stored;
    }
}

TEST(Leaderboard, BestFirstWithMyRowAndMaskedNames) {
    ServerHarness h;
    struct Player {
        const char* email;
        const char* name;
        int level;
        int fish;
    };
    // Signed up in an order that is not the ranking, so a list in order of id would fail. Alice
    // and Carol both have 500 fish, and only their levels, 10 and 3, decide between them.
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
    // Asks as Alice, so hers is the row marked isMe and the one name shown in full.
    httplib::Result res = h.get("/api/game/leaderboard", tokens[0]);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    json entries = ServerHarness::json_of(*res)["entries"];
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0]["totalFish"], 12830);
    EXPECT_EQ(entries[0]["currentLevel"], 41);
    // Names of others are cut to their first letters: Bob keeps one, Carol and dave keep two.
    // Three stars follow in each case, so the length of the name does not show.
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
    // Searches the raw body and not the parsed entries, so an address would be found in any field.
    for (const Player& p : players) EXPECT_EQ(res->body.find(p.email), std::string::npos);
}

TEST(Leaderboard, WithoutTokenNobodyIsMeAndForgedTokenIsRefused) {
    ServerHarness h;
    std::string token = h.sign_in("solo@example.com");
    // Without a token the list is still served, but even the only player is masked and not marked
    // as me.
    httplib::Result anonymous = h.get("/api/game/leaderboard");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 200);
    json entries = ServerHarness::json_of(*anonymous)["entries"];
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0]["isMe"].get<bool>());
    EXPECT_EQ(entries[0]["name"], "so***");

    // A token that matches no session is not treated like a missing one: the answer is 401 and not
    // the anonymous list.
    httplib::Result forged = h.get("/api/game/leaderboard", std::string(64, 'a'));
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 401);
    EXPECT_EQ(ServerHarness::code_of(*forged), "unauthorized");
}

TEST(Leaderboard, ListsAtMostItsSize) {
    ServerSettings settings = ServerHarness::test_settings();
    settings.leaderboard_size = 3;
    ServerHarness h(settings);
    // Fish counts rise from 0 to 40 with each sign-up, so the best three, 40, 30 and 20, are the
    // last to arrive. A list that took the first three rows and then sorted them would fail.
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
    // Takes one coin, so the balance to find after the restart is 49 and not the 50 of a new
    // account.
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
    // Still 49: a second debit under the same key would have made it 48.
    EXPECT_EQ(ServerHarness::json_of(*replay)["coinBalance"], 49);
    // Signing in again must reach the same account; a newly made one would have 50 coins.
    EXPECT_EQ(h.coins(h.sign_in("keep@example.com")), 49);
    // The journal mode is kept in the database file itself, so a separate connection can read it.
    EXPECT_EQ(query_db(h.db_path(), "PRAGMA journal_mode"), "wal");
}

TEST(Restart, AnOlderDatabaseFileIsMigratedAndKeepsEverything) {
    // mkdtemp writes the final name over the six X in place, so it needs a writable buffer and not
    // a string literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "game_server_old_XXXXXX").string();
    std::string dir = mkdtemp(pattern.data());
    ServerSettings settings = ServerHarness::test_settings();
    settings.db_path = dir + "/old.db";
    std::string token = write_old_file(settings.db_path);
    ASSERT_FALSE(token.empty());
    httplib::Headers bearer = {{"Authorization", "Bearer " + token}};
    // The highest id left in users is 2, and a plain INTEGER PRIMARY KEY would hand out 3 next and
    // later 7 again. The purchase on record for the deleted account 7 would then seem to belong to
    // a new player, so new ids have to start above 7.
    std::int64_t last_id = 7;
    for (int start = 0; start < 2; ++start) {  // the second start finds the file migrated
        // Lives inside the loop, so the first server is gone before the second one opens the same
        // file.
        GameServer server(settings);
        ASSERT_TRUE(server.start());
        httplib::Client client("127.0.0.1", server.port());
        httplib::Result kept = client.Get("/api/game/profile", bearer);
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->status, 200) << start;
        // Compares the whole object, so a field added to the profile fails here as well as a
        // changed value.
        EXPECT_EQ(
            ServerHarness::json_of(*kept),
            (json{
                {"name", "Kept"}, {"avatarIndex", 2}, {"currentLevel", 7}, {"totalFish", 700}, {"coinBalance", 123}}));
        json body = {{"email", "new" + std::to_string(start) + "@example.com"}, {"password", "long enough"}};
        httplib::Result fresh = client.Post("/api/auth/login-or-register", body.dump(), "application/json");
        ASSERT_TRUE(fresh);
        // The id is sent as a string. If it is missing from the user, the fallback of 0 fails the
        // comparison below instead of breaking the conversion.
        std::int64_t id = std::stoll(ServerHarness::json_of(*fresh)["user"].value("id", "0"));
        EXPECT_GT(id, last_id) << start;
        last_id = id;
    }
    // Two accounts from the old file plus one registered at each of the two starts.
    EXPECT_EQ(query_db(settings.db_path, "SELECT count(*) FROM users"), "4");
    // Sessions, spends and orders refer to users with ON DELETE CASCADE. Dropping the old users
    // table during a migration with foreign keys switched on would delete their rows too, and
    // these counts would fall to 0.
    EXPECT_EQ(query_db(settings.db_path, "SELECT count(*) FROM sessions WHERE user_id = 1"), "1");
    EXPECT_EQ(query_db(settings.db_path, "SELECT count(*) FROM spends"), "1");
    EXPECT_EQ(query_db(settings.db_path, "SELECT count(*) FROM orders"), "1");
    EXPECT_EQ(query_db(settings.db_path, "SELECT count(*) FROM pragma_foreign_key_check"), "0");
    // One index comes from the UNIQUE email and the other is users_by_fish. A table rebuilt
    // without creating the latter again would leave 1.
    EXPECT_EQ(query_db(settings.db_path, "SELECT count(*) FROM pragma_index_list('users')"), "2");
    std::filesystem::remove_all(dir);
}

TEST(Restart, SecondServerOnABusyPortFailsToStart) {
    ServerHarness h;
    ServerSettings settings = ServerHarness::test_settings();
    // Takes the port the first server is listening on, so the second cannot bind it. The failure
    // must come back as false from start(), with port() at 0.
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
        // The thread number is captured by value because the loop goes on changing it; the harness
        // and the token are shared by reference and outlive the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                int level = (t * 37 + i * 11) % 100;  // reports arrive in no order
                // Fish is ten times the level, so both maxima come from the same report and the
                // two checks at the end must agree.
                h.post("/api/game/progress", json{{"currentLevel", level}, {"totalFish", level * 10}}.dump(), token);
            }
        });
    }
    // All reports have to be finished before the profile is read, or the highest might still be on
    // its way.
    for (std::thread& t : threads) t.join();
    json p = profile(h, token);
    // Goes through the same formula again instead of fixing a number. With these bounds the result
    // is 99, from thread 0 at i = 9, so the stored values must be 99 and 990.
    int highest = 0;
    for (int t = 0; t < 8; ++t) {
        for (int i = 0; i < 10; ++i) highest = std::max(highest, (t * 37 + i * 11) % 100);
    }
    EXPECT_EQ(p["currentLevel"], highest);
    EXPECT_EQ(p["totalFish"], highest * 10);
}
