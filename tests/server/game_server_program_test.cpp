// The game_server program itself: its command line, its first start on a new file, its stop.

#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/server/server_harness.h"
#include "tests/support/server_process.h"
#include "tests/support/wait_bound.h"

extern char** environ;

namespace {

using nlohmann::json;

// Starts the program with the arguments; its process id, or -1.
pid_t spawn_server(const std::vector<std::string>& args) {
    // The argument array needs writable char pointers, hence the copies of the strings. They point
    // into `path` and `copies`, which must not change or go away before the spawn; the null
    // pointer marks the end.
    std::vector<char*> argv;
    std::string path = GAME_SERVER_BIN;
    argv.push_back(path.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Blocks until the process ends and reaps it. A process ended by a signal gives -1, so a crash is
// never mistaken for an exit with status 0 or 1.
int exit_status(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts the program as spawn_server does, with threads of `stack_bytes` of stack each.
pid_t spawn_server_with_stack(const std::vector<std::string>& args, rlim_t stack_bytes) {
    // The child inherits the limit in force at the spawn, and glibc takes its default thread stack
    // size from it. It is therefore lowered in this process first and put back right after. Only
    // the soft limit changes, since an unprivileged process could not raise a lowered hard limit
    // again.
    rlimit usual{};
    getrlimit(RLIMIT_STACK, &usual);
    rlimit small = usual;
    small.rlim_cur = stack_bytes;
    setrlimit(RLIMIT_STACK, &small);
    pid_t pid = spawn_server(args);
    setrlimit(RLIMIT_STACK, &usual);
    return pid;
}

// A port that was free a moment ago.
int free_port() {
    // Binding to port 0 makes the kernel pick a port, which getsockname then reads back. The
    // socket is closed so that the program can bind the same port itself.
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    close(sock);
    return ntohs(addr.sin_port);
}

// Waits (boundedly) until the program behind `client` answers: it needs a moment to start
// listening, and a loaded machine may take long over it.
void wait_serving(httplib::Client& client) {
    // Any HTTP answer ends the wait, whatever its status. Running out of time is not reported
    // here: the caller's next request then fails its own check.
    for (WaitBound bound(0, ServerProcess::START_SECONDS); !client.Get("/terms") && bound.more();)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}
std::unique_ptr<httplib::Client> serving_client(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    wait_serving(*client);
    return client;
}

// Only the idempotency key varies, so calling this twice with one key gives the identical request,
// which is what a replay needs.
std::string reroll(const std::string& key) { return json{{"sinkKey", "reroll"}, {"idempotencyKey", key}}.dump(); }

}  // namespace

TEST(GameServerProgram, CreatesItsDatabaseServesAndStopsOnSignal) {
    std::string pattern = (std::filesystem::temp_directory_path() / "game_server_bin_XXXXXX").string();
    std::string dir = mkdtemp(pattern.data());
    std::string db = dir + "/fresh.db";
    int port = free_port();
    pid_t pid = spawn_server({"--port=" + std::to_string(port), "--db=" + db});
    ASSERT_GT(pid, 0);

    std::unique_ptr<httplib::Client> client = serving_client(port);
    httplib::Result res = client->Post("/api/auth/login-or-register",
                                       R"({"email":"bin@example.com","password":"long enough"})", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_FALSE(res->get_header_value("set-auth-token").empty());

    // The database is read only after the process has been reaped, so the checks below see what a
    // finished shutdown left in the file.
    kill(pid, SIGTERM);
    EXPECT_EQ(exit_status(pid), 0);
    EXPECT_EQ(query_db(db, "SELECT email FROM users"), "bin@example.com");
    // WAL mode is recorded in the file itself, so a connection opened after the server is gone
    // still reports it.
    EXPECT_EQ(query_db(db, "PRAGMA journal_mode"), "wal");
    std::filesystem::remove_all(dir);
}

// With the small thread stacks some hosts give (1 MB), no request may take a stack that grows
// with its length: a long path once ended the process.
TEST(GameServerProgram, LongPathsAreRefusedAndTheServerGoesOn) {
    std::string pattern = (std::filesystem::temp_directory_path() / "game_server_path_XXXXXX").string();
    std::string dir = mkdtemp(pattern.data());
    int port = free_port();
    pid_t pid = spawn_server_with_stack({"--port=" + std::to_string(port), "--db=" + dir + "/game.db"}, 1u << 20);
    ASSERT_GT(pid, 0);
    httplib::Client client("127.0.0.1", port);
    wait_serving(client);
    // Starts at 9 characters and grows by 4 a turn, so it stops at 7001 after 1748 additions.
    std::string ranges = "bytes=0-1";
    while (ranges.size() < 7000) ranges += ",0-1";
    struct Case {
        std::string path;
        httplib::Headers headers;
        int status;
    };
    // The two order paths differ only in length: 2000 characters still reach the route and its
    // token check, 7000 are refused for their length before that.
    const Case cases[] = {
        {"/api/game/orders/" + std::string(2000, 'a'), {}, 401},  // routed: its caller has no token
        {"/api/game/orders/" + std::string(7000, 'a'), {}, 414},
        {"/api/game/" + std::string(1500, 'b'), {}, 404},
        {"/terms?x=" + std::string(1500, 'q'), {}, 200},
        {"/terms", {{"Range", ranges}}, 200},  // answers are whole, and a long Range header is no danger
    };
    for (const Case& c : cases) {
        httplib::Result res = client.Get(c.path.c_str(), c.headers);
        // If a request ends the process, the client gets no result at all, so this check stops the
        // test at the case that did it and names the length of its path.
        ASSERT_TRUE(res) << c.path.size() << ": " << httplib::to_string(res.error());
        EXPECT_EQ(res->status, c.status) << c.path.size();
    }
    httplib::Result terms = client.Get("/terms");
    ASSERT_TRUE(terms);
    EXPECT_EQ(terms->status, 200);
    kill(pid, SIGTERM);
    EXPECT_EQ(exit_status(pid), 0);
    std::filesystem::remove_all(dir);
}

// Each of these must make the program exit by itself. exit_status waits without a time limit, so
// an argument the program accepts would leave it serving and the test waiting. The port 70000 is a
// number, but above the highest port, 65535.
TEST(GameServerProgram, BadArgumentsExitWithStatusOne) {
    const std::vector<std::string> bad[] = {{"--port=abc"}, {"--port=70000"}, {"--db="},
                                            {"--verbose"},  {"--apple-key="}, {"--public-url=ftp://x"}};
    for (const std::vector<std::string>& args : bad) {
        pid_t pid = spawn_server(args);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(exit_status(pid), 1) << args[0];
    }
}

TEST(GameServerProgram, AnAppStoreKeyThatCannotBeReadStopsTheStart) {
    std::string pattern = (std::filesystem::temp_directory_path() / "game_server_key_XXXXXX").string();
    std::string dir = mkdtemp(pattern.data());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a program reads it. It has the frame of a PEM key around a body that is no key, unlike the
    // other case, where the file does not exist.
    std::ofstream(dir + "/not_a_key.pem") << "-----BEGIN PUBLIC KEY-----\nnonsense\n-----END PUBLIC KEY-----\n";
    for (const std::string& key : {dir + "/missing.pem", dir + "/not_a_key.pem"}) {
        pid_t pid =
            spawn_server({"--port=" + std::to_string(free_port()), "--db=" + dir + "/game.db", "--apple-key=" + key});
        ASSERT_GT(pid, 0);
        EXPECT_EQ(exit_status(pid), 1) << key;
    }
    std::filesystem::remove_all(dir);
}

// Killed in the middle of a burst of spends, the program keeps every spend it answered, once:
// after a restart each answered key replays its first answer, and the balance is the start
// minus exactly the spends recorded as debited.
TEST(GameServerProgram, AnsweredSpendsSurviveAKill) {
    std::string pattern = (std::filesystem::temp_directory_path() / "game_server_kill_XXXXXX").string();
    std::string dir = mkdtemp(pattern.data());
    std::string db = dir + "/game.db";
    int port = free_port();
    pid_t pid = spawn_server({"--port=" + std::to_string(port), "--db=" + db});
    ASSERT_GT(pid, 0);
    httplib::Result signed_in = serving_client(port)->Post(
        "/api/auth/login-or-register", R"({"email":"kill@example.com","password":"long enough"})", "application/json");
    ASSERT_TRUE(signed_in);
    httplib::Headers auth = {{"Authorization", "Bearer " + signed_in->get_header_value("set-auth-token")}};

    // Six clients with 40 keys each make up to 240 requests, far more than the 20 answers awaited
    // below, so the kill can land while spends are still under way.
    constexpr int CLIENTS = 6;
    constexpr int KEYS_EACH = 40;  // more than the 50 coins of the account: some are refused
    std::mutex mutex;
    std::map<std::string, httplib::Response> answered;
    std::vector<std::thread> clients;
    for (int c = 0; c < CLIENTS; ++c) {
        // `c` is copied because the loop goes on changing it while the threads run. The rest is
        // captured by reference and has to outlive them, which the join below ensures.
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            for (int i = 0; i < KEYS_EACH; ++i) {
                std::string key = "kill-" + std::to_string(c) + "-" + std::to_string(i);
                httplib::Result res = client.Post("/api/game/spend", auth, reroll(key), "application/json");
                // No result means the connection broke, normally through the kill. Whether that
                // spend was committed is unknown, so its key is not recorded as answered.
                if (!res) return;
                std::lock_guard<std::mutex> lock(mutex);
                answered.emplace(key, *res);
            }
        });
    }
    for (WaitBound bound(0); bound.more();) {
        {
            // The inner block releases the lock before the sleep; otherwise the clients could not
            // record answers meanwhile.
            std::lock_guard<std::mutex> lock(mutex);
            if (answered.size() >= 20) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // SIGKILL cannot be caught, so no shutdown code runs and only what had already reached the
    // database can survive. The process is reaped before another one opens the same file.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    for (std::thread& t : clients) t.join();
    ASSERT_GE(answered.size(), 20u);

    // The clients read `port` by reference, so it may change only now that they are joined. The
    // token from the first run is used again, so the sign-in has to survive the restart too.
    port = free_port();
    pid = spawn_server({"--port=" + std::to_string(port), "--db=" + db});
    ASSERT_GT(pid, 0);
    std::unique_ptr<httplib::Client> client = serving_client(port);
    std::map<std::string, httplib::Result> replays;
    for (const auto& entry : answered) {
        replays.emplace(entry.first, client->Post("/api/game/spend", auth, reroll(entry.first), "application/json"));
    }
    // Read after the replays, so coins taken by a replay would show in this balance.
    httplib::Result profile = client->Get("/api/game/profile", auth);
    kill(pid, SIGTERM);
    EXPECT_EQ(exit_status(pid), 0);

    for (const auto& [key, first] : answered) {
        const httplib::Result& again = replays.at(key);
        ASSERT_TRUE(again) << key;
        EXPECT_EQ(again->status, first.status) << key;
        // The replay must repeat the balance of the first answer, not the current one: a spend
        // answered with 37 coins left says 37 again, even if later spends brought the account to
        // 30.
        EXPECT_EQ(ServerHarness::json_of(*again)["coinBalance"], ServerHarness::json_of(first)["coinBalance"]) << key;
    }
    ASSERT_TRUE(profile);
    // Counted from the table rather than from `answered`, because a spend may be committed while
    // its answer is lost in the kill. With 23 debited rows the profile must show 50 - 23 = 27.
    std::string debited = query_db(db, "SELECT count(*) FROM spends WHERE debited = 1");
    EXPECT_EQ(ServerHarness::json_of(*profile)["coinBalance"], 50 - std::stoi(debited));
    std::filesystem::remove_all(dir);
}
