// Connections that send slowly or not at all: they must not keep other clients waiting, and
// the server drops them once their time is up.

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/server/raw_socket.h"
#include "tests/server/server_harness.h"

namespace {

constexpr int SLOW_CLIENTS = 1000;
const std::string TERMS = "GET /terms HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

ServerSettings short_limits() {
    ServerSettings settings = ServerHarness::test_settings();
    settings.request_timeout_ms = 1000;
    settings.idle_timeout_ms = 1000;
    return settings;
}

}  // namespace

TEST(Connections, ANormalClientIsAnsweredWhileSlowClientsHoldConnections) {
    ASSERT_TRUE(RawSocket::raise_open_file_limit(2 * SLOW_CLIENTS + 256));
    ServerHarness h;  // the default time limits keep the slow clients connected throughout
    std::vector<std::unique_ptr<RawSocket>> slow;
    for (int i = 0; i < SLOW_CLIENTS; ++i) {
        slow.push_back(std::make_unique<RawSocket>(h.server().port(), i % 2 ? "127.0.0.2" : "127.0.0.3"));
        ASSERT_TRUE(slow.back()->connected()) << i;
        ASSERT_TRUE(slow.back()->send_all("POST /api/auth/login-or-register HTTP/1.1\r\nHost: x\r\n")) << i;
    }
    for (auto& s : slow) ASSERT_TRUE(s->send_all("X-Slow: one line at a time\r\n"));

    auto client = h.client();
    client->set_connection_timeout(3, 0);
    client->set_read_timeout(3, 0);
    httplib::Result terms = client->Get("/terms");
    ASSERT_TRUE(terms) << httplib::to_string(terms.error());
    EXPECT_EQ(terms->status, 200);
    httplib::Result signed_in =
        client->Post("/api/auth/login-or-register", R"({"email":"normal@example.com","password":"long enough"})",
                     "application/json");
    ASSERT_TRUE(signed_in) << httplib::to_string(signed_in.error());
    EXPECT_EQ(signed_in->status, 200);
    // The slow ones were neither answered nor dropped.
    EXPECT_EQ(slow.front()->read_status(0), 0);
    EXPECT_EQ(slow.back()->read_status(0), 0);
}

TEST(Connections, SlowAndIdleClientsAreDropped) {
    ServerHarness h(short_limits());
    // Headers that never end: a line every 100 ms is not enough.
    RawSocket trickle(h.server().port());
    ASSERT_TRUE(trickle.send_all("GET /terms HTTP/1.1\r\n"));
    bool dropped = false;
    for (int i = 0; i < 40 && !dropped; ++i) {
        dropped = trickle.closed_within(100) || !trickle.send_all("X-Slow: 1\r\n");
    }
    EXPECT_TRUE(dropped);

    // A body that never ends.
    RawSocket slow_body(h.server().port());
    ASSERT_TRUE(slow_body.send_all("POST /api/game/spend HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{"));
    EXPECT_TRUE(slow_body.closed_within(4000));

    // A keep-alive connection left idle after its answer.
    RawSocket idle(h.server().port());
    ASSERT_TRUE(idle.send_all(TERMS));
    EXPECT_EQ(idle.read_status(2000), 200);
    EXPECT_TRUE(idle.closed_within(4000));
}

TEST(Connections, RequestsWithinTheLimitsAreAnswered) {
    ServerHarness h(short_limits());
    // A request in pieces that arrives within its time.
    RawSocket pieces(h.server().port());
    for (const char* piece : {"GET /ter", "ms HTTP/1.1\r\nHo", "st: 127.0.0.1\r\n\r\n"}) {
        ASSERT_TRUE(pieces.send_all(piece));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(pieces.read_status(2000), 200);

    // Keep-alive requests that come before the idle limit, and two at once.
    RawSocket busy(h.server().port());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(busy.send_all(TERMS)) << i;
        EXPECT_EQ(busy.read_status(2000), 200) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(busy.send_all(TERMS + TERMS));
    EXPECT_EQ(busy.read_status(2000), 200);
    std::string answers = busy.last_answer;
    if (answers.find("HTTP/1.1 200", 1) == std::string::npos) {
        EXPECT_EQ(busy.read_status(2000), 200);
        answers += busy.last_answer;
    }
    EXPECT_NE(answers.find("HTTP/1.1 200", 1), std::string::npos) << "the second answer";

    // Two at once, the second asking to close: two answers, then the close.
    RawSocket closing(h.server().port());
    ASSERT_TRUE(closing.send_all(TERMS + "GET /terms HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    std::string all;
    while (closing.read_status(2000) > 0) all += closing.last_answer;
    std::size_t count = 0;
    for (std::size_t at = all.find("HTTP/1.1 200"); at != std::string::npos; at = all.find("HTTP/1.1 200", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
    EXPECT_TRUE(closing.closed_within(2000));
}
