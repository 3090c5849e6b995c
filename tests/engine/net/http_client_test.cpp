/*
 * Runs the HTTP client against real servers on the loopback interface and checks what it reports
 * for answers, failed connections, time limits, cancelling, certificates and oversized bodies.
 * Most tests register handlers on an httplib server, put a LoopbackServer around it, and send a
 * request through run(), which polls the client until its callback has delivered an answer. A
 * failure after the start is also delivered as an answer, with status 0, so an empty result from
 * run() means that the request did not start or that the wait ran out. Handlers are registered
 * before the LoopbackServer is made, and the server is declared first so that it outlives it.
 */
#include "engine/net/http_client.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/base/log.h"
#include "tests/support/loopback_server.h"
#include "tests/support/wait_bound.h"

namespace {

// The answer, polled for until it comes (bounded).
std::optional<engine::HttpAnswer> run(engine::HttpClient& http, const engine::HttpRequest& request) {
    std::optional<engine::HttpAnswer> result;
    // A request that does not start is given up at once instead of waiting for an answer to it.
    if (!http.start(request, [&](engine::HttpAnswer a) { result = std::move(a); })) return std::nullopt;
    for (WaitBound bound(0); !result && bound.more();) {
        // The client is driven from this thread: the loop keeps polling until the callback has
        // filled the result, and the short sleep keeps it from spinning.
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result;
}

// The prefix must hold the name, the colon and the space, because what follows it is returned
// unchanged. "Set-Auth-Token: tok:en" gives "tok:en". The match is case-sensitive and the first
// matching line wins; a missing header and an empty value both give "".
std::string header_value(const engine::HttpAnswer& a, const std::string& prefix) {
    for (const auto& line : a.header_lines)
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return "";
}

}  // namespace

TEST(HttpClient, GetAndPostAgainstARealServer) {
    httplib::Server server;
    server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
        // The value has a colon of its own, which would expose a header line cut at the wrong
        // colon.
        res.set_header("Set-Auth-Token", "tok:en");
        res.set_content("hi " + req.get_header_value("X-Who"), "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 201;
        res.set_content(req.body, "application/json");
    });
    LoopbackServer loop(server);
    engine::HttpClient http;

    auto got = run(http, {.url = loop.url("/hello"), .headers = {"X-Who: mia"}});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hi mia");
    EXPECT_EQ(header_value(*got, "Set-Auth-Token: "), "tok:en");

    auto posted = run(http, {.method = "POST", .url = loop.url("/echo"), .body = "{\"amountMinor\":35000}"});
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 201);
    EXPECT_EQ(posted->body, "{\"amountMinor\":35000}");

    // An HTTP error is still an answer and keeps its status; 0 is left for requests that got no
    // usable answer.
    auto missing = run(http, {.url = loop.url("/nowhere")});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    // Three requests have been answered by now, and none may stay on the books.
    EXPECT_EQ(http.in_flight(), 0u);
}

TEST(HttpClient, RefusedConnectionIsStatusZero) {
    // Declared outside the block because the port number is needed after its server has gone.
    int port = 0;
    {
        httplib::Server server;
        LoopbackServer loop(server);
        port = loop.port();
    }  // closed again: nothing listens there now
    engine::HttpClient http;
    auto got = run(http, {.url = "http://127.0.0.1:" + std::to_string(port) + "/x"});
    // The refusal comes through the callback like any other answer, with its reason in the error
    // text.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 0);
    EXPECT_FALSE(got->error.empty());
}

TEST(HttpClient, ASlowServerRunsIntoTheTimeLimit) {
    httplib::Server server;
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        // The handler sleeps for 1.5 seconds, well past the limit of 0.2 set on the request, so
        // the client has to give up first.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("late", "text/plain");
    });
    LoopbackServer loop(server);
    engine::HttpClient http;
    auto got = run(http, {.url = loop.url("/slow"), .total_timeout = 0.2});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 0);
    EXPECT_TRUE(got->body.empty());
}

TEST(HttpClient, CancelledRequestNeverCallsBack) {
    httplib::Server server;
    server.Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    LoopbackServer loop(server);
    engine::HttpClient http;
    bool called = false;
    auto id = http.start({.url = loop.url("/x")}, [&](engine::HttpAnswer) { called = true; });
    ASSERT_NE(id, 0u);
    // Cancelled before the first poll, so the callback cannot have run yet.
    http.cancel(id);
    // Fifty rounds of at least 2 ms leave the server a tenth of a second to answer, so a callback
    // that survived the cancel would have time to show up.
    for (int i = 0; i < 50; ++i) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(http.in_flight(), 0u);
}

TEST(HttpClient, OnlyWebSchemesAreSpoken) {
    engine::HttpClient http;
    auto got = run(http, {.url = "file:///etc/hostname"});
    // Two outcomes are accepted: the client refuses to start the request, or it starts and fails
    // with status 0.
    if (got) {
        EXPECT_EQ(got->status, 0);
    }
}

// Certificates are checked: a server with a self-signed certificate gets no request through.
TEST(HttpClient, UntrustedCertificateIsRefused) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time from sharing a directory.
    fs::path dir = fs::temp_directory_path() / ("http_tls_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " + key +
                      " -out " + cert + " >/dev/null 2>&1";
    // Without a certificate there is nothing to test, so a failing command skips the test rather
    // than failing it.
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl is not installed";
    httplib::SSLServer server(cert.c_str(), key.c_str());
    bool reached = false;
    server.Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
        reached = true;
        res.set_content("s", "text/plain");
    });
    LoopbackServer loop(server);
    engine::HttpClient http;
    auto got = run(http, {.url = "https://127.0.0.1:" + std::to_string(loop.port()) + "/secret"});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 0);
    // Status 0 alone could also follow a request that was sent and then dropped; the flag shows
    // that the handler never ran.
    EXPECT_FALSE(reached);
}

namespace {

// A server whose answer never ends (as far as any client should care): chunk after chunk,
// until the client hangs up or a bound far past every cap is reached.
class EndlessBodyServer {
public:
    // 64 MiB, sixteen times the default cap of 4 MiB, so the two ways to end are easy to tell
    // apart.
    static constexpr size_t BOUND = 64 << 20;

    EndlessBodyServer() {
        _server.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
                const std::string chunk(64 << 10, 'x');
                // One call of the provider sends the whole body in 64 KiB pieces. It ends at the
                // bound, after 1024 pieces, or as soon as the client is gone, and only pieces that
                // were written are counted.
                while (_written < BOUND && sink.is_writable() && sink.write(chunk.data(), chunk.size()))
                    _written += chunk.size();
                sink.done();
                // Set after the last count, so whoever sees it true can read the final total.
                _finished = true;
                return true;
            });
        });
        // Made only now, once the route exists; the optional is what allows it to be built after
        // the constructor has begun.
        _loop.emplace(_server);
    }
    std::string url() const { return _loop->url("/endless"); }
    size_t written() const { return _written; }
    bool finished() const { return _finished; }

private:
    httplib::Server _server;
    // Written by the handler while the test reads it from its own thread, hence atomic.
    std::atomic<size_t> _written{0};
    std::atomic<bool> _finished{false};
    std::optional<LoopbackServer> _loop;  // last: stops before the rest goes
};

}  // namespace

// Without a cap, a hostile or broken server fills the game's memory as fast as it can send.
TEST(HttpClient, AnEndlessBodyFailsTheRequestAtTheDefaultCap) {
    EndlessBodyServer server;
    engine::HttpClient http;
    engine::LogCapture log;
    auto got = run(http, {.url = server.url()});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 0);
    EXPECT_TRUE(got->body.empty());
    EXPECT_NE(got->result, 0);
    EXPECT_NE(got->error.find("cap of 4194304 bytes"), std::string::npos) << got->error;
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "HttpClient: the answer's body passed its cap"));
    // The client may fail before the server notices the hang-up, so the test waits up to about 5
    // seconds for the handler to end before it reads the count.
    for (int i = 0; i < 5000 && !server.finished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_LT(server.written(), EndlessBodyServer::BOUND);  // the client hung up long before
}

TEST(HttpClient, TheBodyCapIsSetPerRequest) {
    constexpr size_t SIZE = 6 << 20;  // over the default cap
    httplib::Server server;
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(SIZE, 'b'), "application/octet-stream");
    });
    LoopbackServer loop(server);
    engine::HttpClient http;
    // The cap is inclusive: a body of exactly SIZE bytes passes a cap of SIZE and fails one that
    // is a byte smaller.
    struct Case {
        size_t cap;
        bool answered;
    } cases[] = {
        {engine::HttpRequest::DEFAULT_MAX_BODY_BYTES, false},
        {SIZE - 1, false},
        {SIZE, true},
        {16 << 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        auto got = run(http, {.url = loop.url("/big"), .max_body_bytes = c.cap});
        ASSERT_TRUE(got);
        EXPECT_EQ(got->status, c.answered ? 200 : 0);
        // A body over the cap is dropped whole, not handed over cut short.
        EXPECT_EQ(got->body.size(), c.answered ? SIZE : 0);
    }
}
