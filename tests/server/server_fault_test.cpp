// Faults of the server's own (no file descriptor left, a stored hash it cannot check) are
// answered 503, never as a refused caller: the game forgets a session answered 401.

#include <sqlite3.h>
#include <sys/resource.h>

#include <barrier>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "tests/server/server_harness.h"
#include "tests/support/server_process.h"
#include "tests/support/test_dir.h"

namespace {

using nlohmann::json;

// The lowest descriptor number the process has free: every number below it is taken.
int lowest_free_descriptor(pid_t pid) {
    std::set<int> open;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        open.insert(std::stoi(entry.path().filename().string()));
    }
    int free = 0;
    while (open.count(free)) ++free;
    return free;
}

bool set_descriptor_limit(pid_t pid, rlim_t limit) {
    rlimit now{};
    if (prlimit(pid, RLIMIT_NOFILE, nullptr, &now) != 0) return false;
    now.rlim_cur = limit;
    return prlimit(pid, RLIMIT_NOFILE, &now, nullptr) == 0;
}

void exec_db(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

using ServerFaults = TempDirTest;

}  // namespace

// Signed-in calls at once while the server can open no descriptor (so no new database
// connection): each is answered, or refused 503, never as an unknown session or order.
TEST_F(ServerFaults, NoDescriptorsLeftIsNoUnknownSession) {
    ServerProcess server(file("game.db"), {"--test-payments"});
    ASSERT_TRUE(server.start());
    httplib::Client setup(server.base_url());
    httplib::Result signed_in = setup.Post(
        "/api/auth/login-or-register", R"({"email":"fd@example.com","password":"long enough"})", "application/json");
    ASSERT_TRUE(signed_in);
    httplib::Headers auth = {{"Authorization", "Bearer " + signed_in->get_header_value("set-auth-token")}};
    httplib::Result order = setup.Post("/api/game/checkout", auth, R"({"packId":"rub_100"})", "application/json");
    ASSERT_TRUE(order);
    std::string order_id = ServerHarness::json_of(*order).value("orderId", "");
    ASSERT_FALSE(order_id.empty());
    const std::vector<std::string> paths = {"/api/auth/get-session", "/api/game/profile", "/api/game/leaderboard",
                                            "/api/game/orders/" + order_id, "/pay/test/" + order_id};

    // Connected before the limit: the server needs no new descriptor for them.
    constexpr int CALLERS = 16;
    constexpr int ROUNDS = 30;
    std::vector<std::unique_ptr<httplib::Client>> callers;
    for (int i = 0; i < CALLERS; ++i) {
        callers.push_back(std::make_unique<httplib::Client>(server.base_url()));
        callers.back()->set_keep_alive(true);
        ASSERT_TRUE(callers.back()->Get("/terms"));
    }
    rlimit usual{};
    ASSERT_EQ(prlimit(server.pid(), RLIMIT_NOFILE, nullptr, &usual), 0);
    ASSERT_TRUE(set_descriptor_limit(server.pid(), rlim_t(lowest_free_descriptor(server.pid()))));

    std::vector<std::vector<std::pair<std::string, int>>> seen(CALLERS);
    for (int round = 0; round < ROUNDS; ++round) {
        std::barrier start(CALLERS);
        std::vector<std::thread> threads;
        for (int i = 0; i < CALLERS; ++i) {
            threads.emplace_back([&, i] {
                const std::string& path = paths[std::size_t(i + round) % paths.size()];
                start.arrive_and_wait();
                httplib::Result res = callers[std::size_t(i)]->Get(path.c_str(), auth);
                seen[std::size_t(i)].emplace_back(path, res ? res->status : 0);
            });
        }
        for (std::thread& t : threads) t.join();
    }
    ASSERT_TRUE(set_descriptor_limit(server.pid(), usual.rlim_cur));

    int unavailable = 0;
    for (const auto& answers : seen) {
        for (const auto& [path, status] : answers) {
            EXPECT_TRUE(status == 200 || status == 503) << path << ": " << status;
            if (status == 503) ++unavailable;
        }
    }
    EXPECT_GT(unavailable, 0) << "no call needed a new connection: the fault was not reached";
    for (const std::string& path : paths) {
        httplib::Result res = callers.front()->Get(path.c_str(), auth);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
    }
}

// A stored hash that cannot be checked (broken here; out of memory does the same) is no wrong
// password: it is answered 503 and counts toward no lock.
TEST_F(ServerFaults, AHashThatCannotBeCheckedIsNoWrongPassword) {
    ServerSettings settings = ServerHarness::test_settings();
    settings.login_free_failures = 2;
    settings.login_base_lock_s = 60;
    ServerHarness h(settings);
    ASSERT_FALSE(h.sign_in("broken@example.com", "the real one").empty());
    std::string stored = query_db(h.db_path(), "SELECT password_hash FROM users");
    exec_db(h.db_path(), "UPDATE users SET password_hash = '$argon2id$v=19$m=8,t=1,p=1$broken'");
    for (int i = 0; i < 4; ++i) {
        httplib::Result res = h.login_from("", "broken@example.com", "the real one");
        ASSERT_TRUE(res) << i;
        EXPECT_EQ(res->status, 503) << i;
        EXPECT_EQ(ServerHarness::code_of(*res), "unavailable") << i;
    }
    exec_db(h.db_path(), "UPDATE users SET password_hash = '" + stored + "'");
    EXPECT_FALSE(h.sign_in("broken@example.com", "the real one").empty());
}
