// Load on the game server over loopback: 200 keep-alive clients at once, each phase bounded in
// time. Side by side in one run:
//   Ceiling       a bare cpp-httplib handler that reads one SQLite row (same pool and socket
//                 options as the game server): the most this machine serves;
//   ProfileReads  GET /api/game/profile with a bearer token;
//   Mixed         every client signs in, then syncs (profile, progress) and spends for 20 s,
//                 replaying every tenth spend's key; afterwards every balance must equal its
//                 start minus the debits its client saw (no lost or double-counted coin).
// Counters: req_per_s and p99_ms per kind of request, errors (must be 0); against the ceiling of
// the same run (the machine is shared and noisy): of_ceiling for profile reads, spend_of_ceiling
// for the mixed phase's spends.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/db_connection.h"
#include "server/game_server.h"
#include "server/http_server.h"
#include "server/server_log.h"

namespace {

constexpr int CLIENTS = 200;
constexpr int SERVER_THREADS = 256;  // one per keep-alive connection, with room to spare
constexpr double SHORT_PHASE_S = 10;
constexpr double MIXED_PHASE_S = 20;
constexpr int START_COINS = 1'000'000;  // enough that no spend of the phase is refused
constexpr int REPLAY_EVERY = 10;

using Clock = std::chrono::steady_clock;
using nlohmann::json;

enum Kind { ROW, READ, PROGRESS, SPEND, SIGN_IN, KINDS };
const char* const KIND_NAMES[KINDS] = {"row", "profile", "progress", "spend", "sign_in"};

struct Recorder {
    std::vector<std::uint32_t> latency_us[KINDS];
    std::uint64_t errors = 0;

    // Times one request; a missing or unexpected answer counts as an error.
    httplib::Result time(Kind kind, const std::function<httplib::Result()>& send) {
        Clock::time_point start = Clock::now();
        httplib::Result res = send();
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        latency_us[kind].push_back(std::uint32_t(us));
        if (!res || res->status != 200) ++errors;
        return res;
    }
};

struct LoadResult {
    double seconds = 0;
    double cpu_seconds = 0;  // of this process (clients and server) while the phase ran
    Recorder total;
};

std::string temp_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "server_load_XXXXXX").string();
    return mkdtemp(pattern.data());
}

std::unique_ptr<httplib::Client> make_client(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_read_timeout(30, 0);
    return client;
}

httplib::Headers bearer(const std::string& token) {
    return {{"Authorization", "Bearer " + token}};
}

double process_cpu_seconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

// Runs CLIENTS threads: each calls `warm` once (connects, signs in; outside the timed window),
// then all start together and call `step` until `seconds` have passed.
LoadResult run_load(int port, double seconds, const std::function<void(int, httplib::Client&, Recorder&)>& warm,
                    const std::function<void(int, httplib::Client&, Recorder&)>& step) {
    std::vector<Recorder> recorders(CLIENTS);
    std::atomic<bool> stop{false};
    std::barrier ready(CLIENTS + 1);
    std::vector<std::thread> threads;
    for (int i = 0; i < CLIENTS; ++i) {
        threads.emplace_back([&, i] {
            auto client = make_client(port);
            warm(i, *client, recorders[i]);
            ready.arrive_and_wait();
            while (!stop.load(std::memory_order_relaxed)) step(i, *client, recorders[i]);
        });
    }
    ready.arrive_and_wait();
    Clock::time_point start = Clock::now();
    double cpu_start = process_cpu_seconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread& t : threads) t.join();
    LoadResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.cpu_seconds = process_cpu_seconds() - cpu_start;
    for (Recorder& r : recorders) {
        for (int k = 0; k < KINDS; ++k) {
            result.total.latency_us[k].insert(result.total.latency_us[k].end(), r.latency_us[k].begin(),
                                              r.latency_us[k].end());
        }
        result.total.errors += r.errors;
    }
    return result;
}

double p99_ms(std::vector<std::uint32_t> samples) {
    if (samples.empty()) return 0;
    std::size_t at = samples.size() * 99 / 100;
    std::nth_element(samples.begin(), samples.begin() + long(at), samples.end());
    return samples[at] / 1000.0;
}

void report(benchmark::State& state, const LoadResult& result, std::initializer_list<Kind> kinds) {
    std::uint64_t all = 0;
    for (Kind k : kinds) {
        const auto& samples = result.total.latency_us[k];
        all += samples.size();
        state.counters[std::string(KIND_NAMES[k]) + "_req_per_s"] = double(samples.size()) / result.seconds;
        state.counters[std::string(KIND_NAMES[k]) + "_p99_ms"] = p99_ms(samples);
    }
    state.counters["req_per_s"] = double(all) / result.seconds;
    state.counters["errors"] = double(result.total.errors);
    state.counters["cores"] = result.cpu_seconds / result.seconds;
    if (result.total.errors > 0) state.SkipWithError("error answers under load");
}

double ceiling_req_per_s = 0;

// The ceiling: the same HTTP stack and pool answering one SQLite row read per request.
void BM_Ceiling(benchmark::State& state) {
    std::string dir = temp_dir();
    std::string path = dir + "/ceiling.db";
    {
        auto setup = DbConnection::open(path);
        setup->exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER); INSERT INTO t VALUES (1, 42)");
    }
    HttpServer http(SERVER_THREADS);
    http.Get("/row", [&](const httplib::Request&, httplib::Response& res) {
        thread_local std::unique_ptr<DbConnection> conn = DbConnection::open(path);
        Statement st = conn->prepare("SELECT v FROM t WHERE id = ?");
        st.bind(1, std::int64_t(1));
        res.set_content(st.step() ? std::to_string(st.column_int(0)) : "", "text/plain");
    });
    int port = http.start_listening("127.0.0.1", 0);

    auto get_row = [](int, httplib::Client& c, Recorder& r) { r.time(ROW, [&] { return c.Get("/row"); }); };
    for (auto _ : state) {
        LoadResult result = run_load(port, SHORT_PHASE_S, get_row, get_row);
        report(state, result, {ROW});
        ceiling_req_per_s = double(result.total.latency_us[ROW].size()) / result.seconds;
    }
    http.stop_listening();
    std::filesystem::remove_all(dir);
}

struct GameFixture {
    std::string dir = temp_dir();
    std::unique_ptr<GameServer> server;

    GameFixture() {
        // The server's own log lines would only interleave with the table.
        ServerLog::set_sink([](const std::string&) {});
        ServerSettings settings;
        settings.port = 0;
        settings.threads = SERVER_THREADS;
        settings.db_path = dir + "/game.db";
        settings.start_coins = START_COINS;
        server = std::make_unique<GameServer>(settings);
        server->start();
    }
    ~GameFixture() {
        server.reset();
        ServerLog::set_sink({});
        std::filesystem::remove_all(dir);
    }
};

std::string sign_in(httplib::Client& client, Recorder& r, int i) {
    json body = {{"email", "player" + std::to_string(i) + "@example.com"}, {"password", "load test password"}};
    httplib::Result res = r.time(SIGN_IN, [&] {
        return client.Post("/api/auth/login-or-register", body.dump(), "application/json");
    });
    return res ? res->get_header_value("set-auth-token") : "";
}

void BM_ProfileReads(benchmark::State& state) {
    GameFixture game;
    std::vector<std::string> tokens(CLIENTS);
    auto warm = [&](int i, httplib::Client& c, Recorder& r) { tokens[i] = sign_in(c, r, i); };
    auto read = [&](int i, httplib::Client& c, Recorder& r) {
        r.time(READ, [&] { return c.Get("/api/game/profile", bearer(tokens[i])); });
    };
    for (auto _ : state) {
        LoadResult result = run_load(game.server->port(), SHORT_PHASE_S, warm, read);
        report(state, result, {READ});
        if (ceiling_req_per_s > 0) state.counters["of_ceiling"] = state.counters["req_per_s"] / ceiling_req_per_s;
    }
}

struct Player {
    std::string token;
    std::int64_t debits = 0;  // coins the server said it took
    int spends = 0;
    int level = 0;
    std::string last_key;
};

void BM_Mixed(benchmark::State& state) {
    GameFixture game;
    std::vector<Player> players(CLIENTS);
    auto warm = [&](int i, httplib::Client& c, Recorder& r) { players[i].token = sign_in(c, r, i); };
    auto play = [&](int i, httplib::Client& c, Recorder& r) {
        Player& p = players[i];
        r.time(READ, [&] { return c.Get("/api/game/profile", bearer(p.token)); });
        json progress = {{"currentLevel", ++p.level}, {"totalFish", p.level * 10}, {"name", "P"}, {"avatarIndex", 1}};
        r.time(PROGRESS, [&] { return c.Post("/api/game/progress", bearer(p.token), progress.dump(), "application/json"); });
        bool replay = ++p.spends % REPLAY_EVERY == 0;
        if (!replay) p.last_key = "reroll-" + std::to_string(i) + "-" + std::to_string(p.spends);
        json spend = {{"sinkKey", "reroll"}, {"idempotencyKey", p.last_key}};
        httplib::Result res = r.time(SPEND, [&] {
            return c.Post("/api/game/spend", bearer(p.token), spend.dump(), "application/json");
        });
        if (res && res->status == 200 && !json::parse(res->body, nullptr, false).value("replayed", false)) p.debits += 1;
    };
    for (auto _ : state) {
        LoadResult result = run_load(game.server->port(), MIXED_PHASE_S, warm, play);
        report(state, result, {READ, PROGRESS, SPEND});
        if (ceiling_req_per_s > 0) {
            state.counters["spend_of_ceiling"] = state.counters["spend_req_per_s"] / ceiling_req_per_s;
        }
        state.counters["sign_in_p99_ms"] = p99_ms(result.total.latency_us[SIGN_IN]);
        std::int64_t wrong = 0;
        auto client = make_client(game.server->port());
        for (const Player& p : players) {
            httplib::Result res = client->Get("/api/game/profile", bearer(p.token));
            std::int64_t balance = res ? json::parse(res->body, nullptr, false).value("coinBalance", -1) : -1;
            if (balance != START_COINS - p.debits) ++wrong;
        }
        state.counters["wrong_balances"] = double(wrong);
        if (wrong > 0) state.SkipWithError("a balance does not match the debits");
    }
}

}  // namespace

BENCHMARK(BM_Ceiling)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ProfileReads)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Mixed)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
