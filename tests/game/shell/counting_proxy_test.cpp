// The counting proxy the root's tests put in front of the server: a request it is still
// reading when the proxy goes (the root's last prefetch at a test's end) is answered before
// anything the proxy records into is freed.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tests/server/raw_socket.h"
#include "tests/support/counting_proxy.h"
#include "tests/support/loopback_server.h"

namespace {

TEST(CountingProxyTest, ARequestStillArrivingWhenTheProxyGoesIsAnsweredFirst) {
    httplib::Server target;
    target.Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    LoopbackServer target_loop(target);
    auto proxy = std::make_unique<CountingProxy>(target_loop.url(""));
    const std::string url = proxy->base_url();
    httplib::Client before(url);
    ASSERT_TRUE(before.Get("/x"));  // the record holds one request
    ASSERT_EQ(proxy->seen().size(), 1u);

    RawSocket late(std::stoi(url.substr(url.rfind(':') + 1)));
    ASSERT_TRUE(late.connected());
    ASSERT_TRUE(late.send_all("GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // taken by a worker
    std::thread going([&proxy] { proxy.reset(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the proxy is going meanwhile
    ASSERT_TRUE(late.send_all("\r\n"));
    EXPECT_EQ(late.read_status(5000), 200);
    going.join();
}

}  // namespace
