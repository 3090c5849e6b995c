// Load on the game server over loopback: 200 keep-alive clients at once, each phase bounded in
// time. Side by side in one run:
//   Ceiling       a bare handler on the server's HTTP side that reads one SQLite row (same
//                 pool and socket options as the game server): the most this machine serves;
//   ProfileReads  GET /api/game/profile with a bearer token;
//   Mixed         every client signs in, then syncs (profile, progress) and spends for 20 s,
//                 replaying every tenth spend's key; afterwards every balance must equal its
//                 start minus the debits its client saw (no lost or double-counted coin);
//                 wal_max_mb is the largest the write-ahead log grew meanwhile. Its anchor,
//                 the bare turns: the same turns against handlers on the same HTTP stack that
//                 answer at once, the most turns this machine serves; run in slices between
//                 the mixed phase's, so that both meet the same load of the machine. Every
//                 answered spend waits for a sync of the log, so sync_p50_ms and sync_p99_ms
//                 time this disk's syncs alone beforehand; memory_disk:1 runs the phase with
//                 the database on a memory file system (/dev/shm), whose syncs cost nothing:
//                 the server's own cost apart from the disk's;
//   ProfileReadsBesideSlowClients  the profile reads while 1,000 more connections send a
//                 header line every 2 s each (one the server drops is opened again);
//   ProfileReadsBesideBadRequests  the profile reads while other clients send 64 MB chunked
//                 bodies, gzip bodies that inflate to 10 MB, 7,000-character paths and heads
//                 of 300 lines, each of which must be refused with its 4xx;
//   SignInFlood   wrong passwords for one account from one address as fast as 50 clients can
//                 send them, while the owner signs in from another address (it must always get in).
//   SignInFloodFromManyAddresses  the same from 1,024 addresses (48 clients): the owner, who
//                 signed in from its address before, must get in within 2 s each time; its
//                 session checks, and new players registering meanwhile, are measured beside.
// Counters: req_per_s, p50_ms and p99_ms per kind of request, errors (must be 0); against the
// anchors of the same run (the machine is shared and noisy): of_ceiling for profile reads,
// spend_of_bare for the mixed phase's spends against the bare turns' spends (a spend is one in
// three requests of a turn in both, so the ratio can reach 1).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdlib>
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
#include "tests/server/raw_socket.h"

namespace {

// BENCH_BRIEF=1 (the test command's run of every benchmark) makes the load a tenth as large
// and each phase a tenth as long: enough for every check, not for the figures.
int brief_divisor() {
    const char* brief = std::getenv("BENCH_BRIEF");
    return brief && std::string(brief) == "1" ? 10 : 1;
}
const int CLIENTS = 200 / brief_divisor();
constexpr int SERVER_THREADS = 256;  // requests handled at once, as the server's default
const double SHORT_PHASE_S = 10.0 / brief_divisor();
const double MIXED_PHASE_S = 20.0 / brief_divisor();
const double BARE_PHASE_S = 10.0 / brief_divisor();
constexpr int MIXED_SLICES = 4;         // of the mixed phase and of its anchor, taken in turns
constexpr int START_COINS = 1'000'000;  // enough that no spend of the phase is refused
constexpr int REPLAY_EVERY = 10;
constexpr int SIGN_IN_ATTEMPTS = 30;  // a busy answer (every hashing slot taken) is tried again
const int SLOW_CLIENTS = 1000 / brief_divisor();
constexpr auto SLOW_LINE_EVERY = std::chrono::seconds(2);
constexpr int BAD_CLIENTS = 8;
constexpr int FLOOD_CLIENTS = 50;
constexpr auto OWNER_SIGN_IN_EVERY = std::chrono::milliseconds(100);
constexpr int OWNER_ALONE_SIGN_INS = 10;
constexpr int WIDE_FLOOD_CLIENTS = 48;
constexpr int WIDE_FLOOD_ADDRESSES = 1024;
constexpr auto NORMAL_SIGN_IN_LIMIT = std::chrono::seconds(2);
const std::string LOGIN = "/api/auth/login-or-register";

using Clock = std::chrono::steady_clock;
using nlohmann::json;

enum Kind { ROW, READ, PROGRESS, SPEND, SIGN_IN, KINDS };
const char* const KIND_NAMES[KINDS] = {"row", "profile", "progress", "spend", "sign_in"};

struct Recorder {
    std::vector<std::uint32_t> latency_us[KINDS];
    std::uint64_t errors = 0;
    std::uint64_t busy = 0;  // sign-ins answered 503 (no hashing slot) and tried again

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

    void add(const LoadResult& other) {
        seconds += other.seconds;
        cpu_seconds += other.cpu_seconds;
        for (int k = 0; k < KINDS; ++k) {
            total.latency_us[k].insert(total.latency_us[k].end(), other.total.latency_us[k].begin(),
                                       other.total.latency_us[k].end());
        }
        total.errors += other.total.errors;
    }
};

std::string temp_dir(const std::filesystem::path& parent = std::filesystem::temp_directory_path()) {
    std::string pattern = (parent / "server_load_XXXXXX").string();
    return mkdtemp(pattern.data());
}

std::unique_ptr<httplib::Client> make_client(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_read_timeout(30, 0);
    return client;
}

httplib::Headers bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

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
    for (Recorder& r : recorders) result.add({.seconds = 0, .cpu_seconds = 0, .total = std::move(r)});
    return result;
}

double percentile_ms(std::vector<std::uint32_t> samples, int percent) {
    if (samples.empty()) return 0;
    std::size_t at = samples.size() * std::size_t(percent) / 100;
    std::nth_element(samples.begin(), samples.begin() + long(at), samples.end());
    return samples[at] / 1000.0;
}

double p99_ms(std::vector<std::uint32_t> samples) { return percentile_ms(std::move(samples), 99); }

void report(benchmark::State& state, const LoadResult& result, std::initializer_list<Kind> kinds) {
    std::uint64_t all = 0;
    for (Kind k : kinds) {
        const auto& samples = result.total.latency_us[k];
        all += samples.size();
        state.counters[std::string(KIND_NAMES[k]) + "_req_per_s"] = double(samples.size()) / result.seconds;
        state.counters[std::string(KIND_NAMES[k]) + "_p50_ms"] = percentile_ms(samples, 50);
        state.counters[std::string(KIND_NAMES[k]) + "_p99_ms"] = p99_ms(samples);
    }
    state.counters["req_per_s"] = double(all) / result.seconds;
    state.counters["errors"] = double(result.total.errors);
    state.counters["cores"] = result.cpu_seconds / result.seconds;
    if (result.total.errors > 0) state.SkipWithError("error answers under load");
}

struct Player {
    std::string token;
    std::int64_t debits = 0;  // coins the server said it took
    int spends = 0;
    int level = 0;
    std::string last_key;
};

// One turn of a player: sync (profile, progress), then a spend, every tenth one a replay.
void play_turn(int i, Player& p, httplib::Client& c, Recorder& r) {
    r.time(READ, [&] { return c.Get("/api/game/profile", bearer(p.token)); });
    json progress = {{"currentLevel", ++p.level}, {"totalFish", p.level * 10}, {"name", "P"}, {"avatarIndex", 1}};
    r.time(PROGRESS,
           [&] { return c.Post("/api/game/progress", bearer(p.token), progress.dump(), "application/json"); });
    bool replay = ++p.spends % REPLAY_EVERY == 0;
    if (!replay) p.last_key = "reroll-" + std::to_string(i) + "-" + std::to_string(p.spends);
    json spend = {{"sinkKey", "reroll"}, {"idempotencyKey", p.last_key}};
    httplib::Result res =
        r.time(SPEND, [&] { return c.Post("/api/game/spend", bearer(p.token), spend.dump(), "application/json"); });
    if (res && res->status == 200 && !json::parse(res->body, nullptr, false).value("replayed", false)) p.debits += 1;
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
    HttpServer http(SERVER_THREADS, {});
    http.add_route(HttpServer::Method::GET, "/row", [&](const httplib::Request&, httplib::Response& res) {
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

// The anchor of the mixed phase: its turns on the same HTTP stack and pool, each request
// answered at once with an answer of the game's shape.
struct BareTurnServer {
    const std::string profile =
        json{{"name", "P"}, {"avatarIndex", 1}, {"currentLevel", 1}, {"totalFish", 10}, {"coinBalance", START_COINS}}
            .dump();
    const std::string spent = json{{"coinBalance", START_COINS}, {"spent", 1}, {"replayed", false}}.dump();
    HttpServer http{SERVER_THREADS, {}};
    int port = 0;

    BareTurnServer() {
        auto answer = [](const std::string& body) {
            return
                [&body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); };
        };
        http.add_route(HttpServer::Method::GET, "/api/game/profile", answer(profile));
        http.add_route(HttpServer::Method::POST, "/api/game/progress", answer(profile));
        http.add_route(HttpServer::Method::POST, "/api/game/spend", answer(spent));
        port = http.start_listening("127.0.0.1", 0);
    }
};

struct GameFixture {
    std::string dir;
    std::unique_ptr<GameServer> server;

    // `one_address`: every client comes from 127.0.0.1, so the per-address limits of a public
    // server (new accounts, hashes at once) are opened to the whole load. The database lives
    // in a fresh folder under `parent`.
    explicit GameFixture(bool one_address = true,
                         const std::filesystem::path& parent = std::filesystem::temp_directory_path())
        : dir(temp_dir(parent)) {
        // The server's own log lines would only interleave with the table.
        ServerLog::set_sink([](const std::string&) {});
        ServerSettings settings;
        settings.port = 0;
        settings.threads = SERVER_THREADS;
        settings.db_path = dir + "/game.db";
        settings.start_coins = START_COINS;
        // Each client writes as fast as the server answers, far faster than a player: the
        // writes per account are left unlimited (the limiter is still asked every time).
        settings.account_write_burst = 1'000'000'000;
        settings.account_writes_per_s = 1'000'000'000;
        if (one_address) {
            settings.registrations_per_address = CLIENTS;
            settings.max_parallel_hashes_per_address = settings.max_parallel_hashes;
        }
        server = std::make_unique<GameServer>(settings);
        server->start();
    }
    ~GameFixture() {
        server.reset();
        ServerLog::set_sink({});
        std::filesystem::remove_all(dir);
    }
};

// Signs in as a player would: a busy answer is tried again after its Retry-After.
std::string sign_in(httplib::Client& client, Recorder& r, const std::string& email,
                    const std::string& password = "load test password") {
    json body = {{"email", email}, {"password", password}};
    httplib::Result res = r.time(SIGN_IN, [&] {
        httplib::Result answer = client.Post(LOGIN, body.dump(), "application/json");
        for (int attempt = 1; answer && answer->status == 503 && attempt < SIGN_IN_ATTEMPTS; ++attempt) {
            ++r.busy;
            int wait_s = std::max(1, std::atoi(answer->get_header_value("Retry-After").c_str()));
            std::this_thread::sleep_for(std::chrono::seconds(wait_s));
            answer = client.Post(LOGIN, body.dump(), "application/json");
        }
        return answer;
    });
    return res ? res->get_header_value("set-auth-token") : "";
}

std::string player(int i) { return "player" + std::to_string(i) + "@example.com"; }

// CLIENTS signed-in clients reading their profiles for SHORT_PHASE_S.
void profile_reads(benchmark::State& state, GameFixture& game) {
    std::vector<std::string> tokens(CLIENTS);
    auto warm = [&](int i, httplib::Client& c, Recorder& r) { tokens[i] = sign_in(c, r, player(i)); };
    auto read = [&](int i, httplib::Client& c, Recorder& r) {
        r.time(READ, [&] { return c.Get("/api/game/profile", bearer(tokens[i])); });
    };
    LoadResult result = run_load(game.server->port(), SHORT_PHASE_S, warm, read);
    report(state, result, {READ});
    if (ceiling_req_per_s > 0) state.counters["of_ceiling"] = state.counters["req_per_s"] / ceiling_req_per_s;
}

void BM_ProfileReads(benchmark::State& state) {
    GameFixture game;
    for (auto _ : state) profile_reads(state, game);
}

// Connections that send a header line every SLOW_LINE_EVERY and never finish their request,
// from one thread; one the server drops is opened again at once.
struct SlowClients {
    int port;
    std::vector<std::unique_ptr<RawSocket>> sockets;
    std::atomic<bool> stop{false};
    std::atomic<int> dropped{0};
    std::thread trickler;

    explicit SlowClients(int server_port) : port(server_port) {
        for (int i = 0; i < SLOW_CLIENTS; ++i) sockets.push_back(open());
        trickler = std::thread([this] { trickle(); });
    }
    ~SlowClients() {
        stop = true;
        trickler.join();
    }
    std::unique_ptr<RawSocket> open() const {
        auto s = std::make_unique<RawSocket>(port, "127.0.0.2");
        s->send_all("POST " + LOGIN + " HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        return s;
    }
    void trickle() {
        while (!stop) {
            Clock::time_point next = Clock::now() + SLOW_LINE_EVERY;
            for (auto& s : sockets) {
                if (s->send_all("X-Slow: one line at a time\r\n")) continue;
                s = open();
                ++dropped;
            }
            while (!stop && Clock::now() < next) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
};

void BM_ProfileReadsBesideSlowClients(benchmark::State& state) {
    if (!RawSocket::raise_open_file_limit(2 * (SLOW_CLIENTS + CLIENTS) + 256)) {
        return state.SkipWithError("cannot open enough descriptors");
    }
    GameFixture game;
    SlowClients slow(game.server->port());
    for (auto _ : state) profile_reads(state, game);
    state.counters["slow_dropped"] = double(slow.dropped);
}

// A request the server must refuse before it has read it whole, on a connection of its own:
// the head, then up to `pieces` times `piece` while no answer has come.
struct BadRequest {
    std::string head;
    std::string piece;
    int pieces = 0;
    int status = 0;
};

std::vector<BadRequest> bad_requests() {
    const std::string spend = "POST /api/game/spend HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    std::string bomb = RawSocket::compressed(ContentCoding::Coding::GZIP, std::string(10 << 20, '\0'));
    std::string padding;
    for (int i = 0; i < 300; ++i) padding += "X-Pad-" + std::to_string(i) + ": " + std::string(60, 'p') + "\r\n";
    return {
        {spend + "Transfer-Encoding: chunked\r\n\r\n", RawSocket::chunk(std::string(64 << 10, 'x')), 1024, 413},
        {spend + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) + "\r\n\r\n", bomb, 1, 413},
        {"GET /api/game/orders/" + std::string(7000, 'a') + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "", 0, 414},
        {"GET /terms HTTP/1.1\r\nHost: 127.0.0.1\r\n" + padding + "\r\n", "", 0, 431},
    };
}

void BM_ProfileReadsBesideBadRequests(benchmark::State& state) {
    GameFixture game;
    const std::vector<BadRequest> bad = bad_requests();
    std::atomic<bool> stop{false};
    std::atomic<int> refused{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < BAD_CLIENTS; ++t) {
        senders.emplace_back([&, t] {
            for (std::size_t n = std::size_t(t); !stop; ++n) {
                const BadRequest& request = bad[n % bad.size()];
                RawSocket s(game.server->port(), "127.0.0.4");
                bool sent = s.send_all(request.head);
                for (int i = 0; sent && i < request.pieces; ++i) sent = s.send_unless_answered(request.piece);
                ++(s.read_status(10000) == request.status ? refused : wrong);
            }
        });
    }
    for (auto _ : state) profile_reads(state, game);
    stop = true;
    for (std::thread& t : senders) t.join();
    state.counters["refused_per_s"] = double(refused) / SHORT_PHASE_S;
    state.counters["wrongly_answered"] = double(wrong);
    if (wrong > 0) state.SkipWithError("a bad request was not refused with its 4xx");
}

const std::string OWNER = "owner@example.com";
const std::string OWNER_PASSWORD = "the owner's own password";

// The account a flood guesses at: a client from its own address, signed in there before the
// flood OWNER_ALONE_SIGN_INS times (their time is counted, to compare with).
struct FloodedOwner {
    std::unique_ptr<httplib::Client> client;
    std::string token;  // empty: it could not sign in

    FloodedOwner(benchmark::State& state, int port) : client(make_client(port)) {
        client->set_interface("127.0.0.3");
        Recorder alone;
        for (int i = 0; i < OWNER_ALONE_SIGN_INS; ++i) token = sign_in(*client, alone, OWNER, OWNER_PASSWORD);
        state.counters["owner_alone_p99_ms"] = p99_ms(alone.latency_us[SIGN_IN]);
    }
};

void BM_SignInFlood(benchmark::State& state) {
    GameFixture game(false);
    int port = game.server->port();
    FloodedOwner owner(state, port);
    if (owner.token.empty()) return state.SkipWithError("no owner account");
    std::atomic<bool> stop{false};
    std::atomic<int> guesses{0};
    std::atomic<int> locked{0};
    std::vector<std::thread> flood;
    for (int t = 0; t < FLOOD_CLIENTS; ++t) {
        flood.emplace_back([&] {
            auto client = make_client(port);
            client->set_interface("127.0.0.2");
            std::string guess = json{{"email", OWNER}, {"password", "a wrong guess"}}.dump();
            while (!stop) {
                httplib::Result res = client->Post(LOGIN, guess, "application/json");
                ++guesses;
                if (res && res->status == 429) ++locked;
            }
        });
    }
    for (auto _ : state) {
        Recorder owner_sign_ins;
        Clock::time_point end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(SHORT_PHASE_S));
        while (Clock::now() < end) {
            sign_in(*owner.client, owner_sign_ins, OWNER, OWNER_PASSWORD);
            std::this_thread::sleep_for(OWNER_SIGN_IN_EVERY);
        }
        const auto& samples = owner_sign_ins.latency_us[SIGN_IN];
        state.counters["owner_sign_ins"] = double(samples.size());
        state.counters["owner_sign_in_p99_ms"] = p99_ms(samples);
        state.counters["owner_busy"] = double(owner_sign_ins.busy);
        state.counters["errors"] = double(owner_sign_ins.errors);
        if (owner_sign_ins.errors > 0) state.SkipWithError("the owner could not sign in");
    }
    stop = true;
    for (std::thread& t : flood) t.join();
    state.counters["guesses_per_s"] = double(guesses) / SHORT_PHASE_S;
    state.counters["guesses_locked"] = guesses > 0 ? double(locked) / double(guesses) : 0;
}

// Loopback addresses 127.<net>.x.y, 250 to an x; every 127.x.y.z is this machine's own.
std::string loopback_address(int net, int i) {
    return "127." + std::to_string(net) + "." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
}

// Wrong passwords for `email` from WIDE_FLOOD_ADDRESSES addresses, each client sending from its
// share of them in turn, one keep-alive connection per address.
struct WideFlood {
    std::atomic<bool> stop{false};
    std::atomic<int> guesses{0};
    std::atomic<int> busy{0};
    std::vector<std::thread> clients;

    WideFlood(int port, const std::string& email) {
        for (int t = 0; t < WIDE_FLOOD_CLIENTS; ++t) {
            clients.emplace_back([this, port, email, t] {
                std::vector<std::unique_ptr<httplib::Client>> from;
                for (int a = t; a < WIDE_FLOOD_ADDRESSES; a += WIDE_FLOOD_CLIENTS) {
                    from.push_back(make_client(port));
                    from.back()->set_interface(loopback_address(10, a));
                }
                std::string guess = json{{"email", email}, {"password", "a wrong guess"}}.dump();
                for (std::size_t n = 0; !stop; ++n) {
                    httplib::Result res = from[n % from.size()]->Post(LOGIN, guess, "application/json");
                    ++guesses;
                    if (res && res->status == 503) ++busy;
                }
            });
        }
    }
    ~WideFlood() {
        stop = true;
        for (std::thread& t : clients) t.join();
    }
};

void BM_SignInFloodFromManyAddresses(benchmark::State& state) {
    if (!RawSocket::raise_open_file_limit(2 * WIDE_FLOOD_ADDRESSES + 1024)) {
        return state.SkipWithError("cannot open enough descriptors");
    }
    GameFixture game(false);
    int port = game.server->port();
    FloodedOwner owner(state, port);
    if (owner.token.empty()) return state.SkipWithError("no owner account");
    for (auto _ : state) {
        WideFlood flood(port, OWNER);
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the hashing and its queue fill up
        int guesses_before = flood.guesses;
        Clock::time_point start = Clock::now();
        Clock::time_point end =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(SHORT_PHASE_S));
        // New players register from addresses of their own meanwhile.
        Recorder newcomers;
        std::thread registering([&] {
            for (int i = 0; Clock::now() < end; ++i) {
                auto client = make_client(port);
                client->set_interface(loopback_address(20, i));
                sign_in(*client, newcomers, "newcomer" + std::to_string(i) + "@example.com");
            }
        });
        Recorder owner_calls;
        int over_limit = 0;
        while (Clock::now() < end) {
            Clock::time_point asked = Clock::now();
            sign_in(*owner.client, owner_calls, OWNER, OWNER_PASSWORD);
            if (Clock::now() - asked > NORMAL_SIGN_IN_LIMIT) ++over_limit;
            owner_calls.time(READ, [&] { return owner.client->Get("/api/auth/get-session", bearer(owner.token)); });
            std::this_thread::sleep_for(OWNER_SIGN_IN_EVERY);
        }
        registering.join();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["guesses_per_s"] = double(flood.guesses - guesses_before) / seconds;
        state.counters["guesses_busy"] = flood.guesses > 0 ? double(flood.busy) / double(flood.guesses) : 0;
        state.counters["owner_sign_ins"] = double(owner_calls.latency_us[SIGN_IN].size());
        state.counters["owner_sign_in_p99_ms"] = p99_ms(owner_calls.latency_us[SIGN_IN]);
        state.counters["owner_busy"] = double(owner_calls.busy);
        state.counters["owner_over_2s"] = double(over_limit);
        state.counters["session_p99_ms"] = p99_ms(owner_calls.latency_us[READ]);
        state.counters["newcomers"] = double(newcomers.latency_us[SIGN_IN].size());
        state.counters["newcomer_p99_ms"] = p99_ms(newcomers.latency_us[SIGN_IN]);
        state.counters["newcomer_busy"] = double(newcomers.busy);
        state.counters["newcomers_refused"] = double(newcomers.errors);
        state.counters["errors"] = double(owner_calls.errors);
        if (owner_calls.errors > 0) state.SkipWithError("the owner could not sign in");
        if (over_limit > 0) state.SkipWithError("an owner's sign-in took over 2 s");
    }
}

// Samples the size of a database's write-ahead log from a thread of its own.
class WalWatch {
public:
    explicit WalWatch(const std::string& db_path) : _path(db_path + "-wal") {
        _thread = std::thread([this] {
            while (!_stop) {
                std::error_code error;
                std::uintmax_t size = std::filesystem::file_size(_path, error);
                if (!error) _max = std::max(_max.load(), size);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~WalWatch() { stop(); }
    // Stops sampling; the largest size seen, in MB.
    double stop() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        return double(_max) / (1 << 20);
    }

private:
    std::string _path;
    std::atomic<bool> _stop{false};
    std::atomic<std::uintmax_t> _max{0};
    std::thread _thread;
};

// The p50 and p99 of `rounds` appends of one 4 KiB page to a file in `folder`, each synced
// as a commit syncs the log (fdatasync).
std::pair<double, double> sync_ms(const std::string& folder, int rounds) {
    const std::string path = folder + "/sync_probe";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return {0, 0};
    const std::vector<char> page(4096, 'x');
    std::vector<std::uint32_t> us;
    for (int i = 0; i < rounds; ++i) {
        const Clock::time_point start = Clock::now();
        if (write(fd, page.data(), page.size()) != ssize_t(page.size()) || fdatasync(fd) != 0) break;
        us.push_back(
            std::uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count()));
    }
    close(fd);
    std::filesystem::remove(path);
    return {percentile_ms(us, 50), p99_ms(us)};
}

void BM_Mixed(benchmark::State& state) {
    const bool in_memory = state.range(0) == 1 && std::filesystem::is_directory("/dev/shm");
    GameFixture game(true, in_memory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path());
    state.counters["memory_disk"] = in_memory ? 1 : 0;
    const auto [sync_p50, sync_p99] = sync_ms(game.dir, 200 / brief_divisor());
    state.counters["sync_p50_ms"] = sync_p50;
    state.counters["sync_p99_ms"] = sync_p99;
    BareTurnServer bare;
    std::vector<Player> players(CLIENTS);
    std::vector<Player> bare_players(CLIENTS);
    auto warm = [&](int i, httplib::Client& c, Recorder& r) {
        if (players[i].token.empty()) players[i].token = sign_in(c, r, player(i));
    };
    auto play = [&](int i, httplib::Client& c, Recorder& r) { play_turn(i, players[i], c, r); };
    auto warm_bare = [](int, httplib::Client&, Recorder&) {};
    auto play_bare = [&](int i, httplib::Client& c, Recorder& r) { play_turn(i, bare_players[i], c, r); };
    for (auto _ : state) {
        WalWatch wal(game.dir + "/game.db");
        LoadResult result;
        LoadResult anchor;
        for (int slice = 0; slice < MIXED_SLICES; ++slice) {
            anchor.add(run_load(bare.port, BARE_PHASE_S / MIXED_SLICES, warm_bare, play_bare));
            result.add(run_load(game.server->port(), MIXED_PHASE_S / MIXED_SLICES, warm, play));
        }
        state.counters["wal_max_mb"] = wal.stop();
        report(state, result, {READ, PROGRESS, SPEND});
        double bare_turns_per_s = double(anchor.total.latency_us[SPEND].size()) / anchor.seconds;
        state.counters["bare_turns_per_s"] = bare_turns_per_s;
        state.counters["bare_spend_p99_ms"] = p99_ms(anchor.total.latency_us[SPEND]);
        state.counters["spend_of_bare"] = state.counters["spend_req_per_s"] / bare_turns_per_s;
        if (anchor.total.errors > 0) state.SkipWithError("error answers from the bare turns");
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
BENCHMARK(BM_Mixed)->ArgName("memory_disk")->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ProfileReadsBesideSlowClients)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ProfileReadsBesideBadRequests)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SignInFlood)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SignInFloodFromManyAddresses)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
