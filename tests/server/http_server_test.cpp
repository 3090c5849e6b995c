// The HTTP side alone, on loopback: how a request reaches its route's handler and how the
// handler's answer goes out (status line, headers, compression, HEAD, keep-alive or close).

#include "server/http_server.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/server/raw_socket.h"

namespace {

using Method = HttpServer::Method;

// A server whose routes echo what they were given.
class HttpServerTest : public testing::Test {
protected:
    // Runs before each test, so each one gets a server of its own. If the ASSERT at the end fails,
    // googletest skips the test's body, and no request is sent to port 0.
    void SetUp() override {
        _http.add_route(Method::GET, "/echo/*", [](const httplib::Request& req, httplib::Response& res) {
            // The request's X-Sent header comes back as X-Seen, which shows that headers pass
            // through the handler in both directions.
            res.set_header("X-Seen", req.get_header_value("X-Sent"));
            res.set_content(
                HttpServer::path_segment(req.path, 1) + "|" + req.get_param_value("q") + "|" + req.remote_addr,
                "text/plain");
        });
        _http.add_route(Method::POST, "/echo/*", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "application/json");
        });
        _http.add_route(Method::GET, "/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(3000, 'p'), "text/html; charset=utf-8");
        });
        // Sets a status and no content, so whatever body the client gets must have come from the
        // error handler.
        _http.add_route(Method::GET, "/refused",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 409; });
        _http.add_route(Method::GET, "/fails", [](const httplib::Request&, httplib::Response&) {
            throw std::runtime_error("a fault of the handler");
        });
        // Puts the status it was handed into the body. A test can thus tell from the body alone
        // that the handler ran, and for which status.
        _http.set_error_handler([](httplib::Response& res) {
            res.set_content("{\"status\":" + std::to_string(res.status) + "}", "application/json");
        });
        // Port 0 lets the system pick a free port, so runs side by side do not collide. The port
        // it picked is the return value.
        _port = _http.start_listening("127.0.0.1", 0);
        ASSERT_GT(_port, 0);
    }

    // The whole answer to `bytes` sent on a connection of its own from 127.0.0.2.
    std::string answer(const std::string& bytes) {
        RawSocket s(_port, "127.0.0.2");
        EXPECT_TRUE(s.send_all(bytes));
        // The read fills last_answer, so it has to come before the return. EXPECT is used because
        // ASSERT needs a function returning void.
        EXPECT_GT(s.read_status(5000), 0) << bytes;
        return s.last_answer;
    }

    HttpServer _http{4, {}};
    int _port = 0;
};

// Skips the four characters of the blank line. An answer without one gives an empty string, the
// same as an empty body, so callers check the status line as well.
std::string body_of(const std::string& answer) {
    std::size_t split = answer.find("\r\n\r\n");
    return split == std::string::npos ? "" : answer.substr(split + 4);
}

}  // namespace

TEST_F(HttpServerTest, AnswersEachRequestThroughItsRoute) {
    struct Case {
        const char* name;
        std::string request;
        std::string status_line;
        std::string body;
    };
    const std::string host = "Host: h\r\n";
    // In the first case %41b decodes to Ab, while in the query the plus becomes a space and %21 an
    // exclamation mark. The last case is HTTP/1.1 without a Host header, which is turned down
    // before any route is tried, yet its body still comes from the error handler.
    const Case cases[] = {
        {"decoded path and query", "GET /echo/%41b?q=a+b%21 HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 200 OK",
         "Ab|a b!|127.0.0.2"},
        {"post body", "POST /echo/x HTTP/1.1\r\n" + host + "Content-Length: 2\r\n\r\n{}", "HTTP/1.1 200 OK", "{}"},
        {"unknown path", "GET /nowhere HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 404 Not Found", "{\"status\":404}"},
        {"a segment too many", "GET /echo/a/b HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 404 Not Found",
         "{\"status\":404}"},
        {"wrong method", "POST /page HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 405 Method Not Allowed",
         "{\"status\":405}"},
        {"other method", "PUT /echo/x HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 405 Method Not Allowed",
         "{\"status\":405}"},
        {"error without a body", "GET /refused HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 409 Conflict",
         "{\"status\":409}"},
        {"handler throws", "GET /fails HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 500 Internal Server Error",
         "{\"status\":500}"},
        {"refused by the reader", "GET /page HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request", "{\"status\":400}"},
    };
    for (const Case& c : cases) {
        std::string got = answer(c.request);
        EXPECT_EQ(got.substr(0, got.find("\r\n")), c.status_line) << c.name;
        EXPECT_EQ(body_of(got), c.body) << c.name;
        // The line breaks on both sides make the match exact: for the 14 bytes of a 404 body, a
        // length of 140 would not pass.
        EXPECT_NE(got.find("\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\n"), std::string::npos)
            << c.name;
    }
}

TEST_F(HttpServerTest, WritesTheHandlersHeadersAndSaysHowTheConnectionGoesOn) {
    std::string got = answer("GET /echo/x HTTP/1.1\r\nHost: h\r\nX-Sent: hi\r\n\r\n");
    EXPECT_NE(got.find("\r\nX-Seen: hi\r\n"), std::string::npos) << got;
    EXPECT_NE(got.find("\r\nContent-Type: text/plain\r\n"), std::string::npos) << got;
    EXPECT_NE(got.find("\r\nKeep-Alive: timeout=5, max=1000000\r\n"), std::string::npos) << got;

    // Asked to close, or HTTP/1.0 not asking to keep it: the answer says so, then it closes.
    for (const char* request :
         {"GET /page HTTP/1.1\r\nHost: h\r\nConnection: Close\r\n\r\n", "GET /page HTTP/1.0\r\n\r\n"}) {
        // Uses a socket directly instead of answer(), because the connection must still be at hand
        // to see the server close it.
        RawSocket s(_port);
        ASSERT_TRUE(s.send_all(request));
        EXPECT_EQ(s.read_status(5000), 200) << request;
        EXPECT_NE(s.last_answer.find("\r\nConnection: close\r\n"), std::string::npos) << request;
        EXPECT_TRUE(s.closed_within(5000)) << request;
    }
    RawSocket kept(_port);
    ASSERT_TRUE(kept.send_all("GET /page HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"));
    EXPECT_EQ(kept.read_status(5000), 200);
    // A second answer on the same socket is the proof that the first one left the connection open.
    ASSERT_TRUE(kept.send_all("GET /page HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"));
    EXPECT_EQ(kept.read_status(5000), 200);
}

TEST_F(HttpServerTest, HeadAnswersTheLengthWithoutTheBody) {
    // No route was added for HEAD; the GET route of /page answers, with the length its body would
    // have had.
    std::string got = answer("HEAD /page HTTP/1.1\r\nHost: h\r\n\r\n");
    EXPECT_EQ(got.substr(0, got.find("\r\n")), "HTTP/1.1 200 OK");
    EXPECT_NE(got.find("\r\nContent-Length: 3000\r\n"), std::string::npos) << got;
    EXPECT_EQ(body_of(got), "");
}

// Text and JSON go compressed to a client that takes br or gzip (br first); others get the
// body as it is.
TEST_F(HttpServerTest, CompressesTextForClientsThatTakeIt) {
    httplib::Client client("127.0.0.1", _port);
    struct Case {
        const char* accepted;
        const char* coding;
    };
    for (const Case& c : {Case{"gzip", "gzip"}, Case{"gzip, deflate, br", "br"}, Case{"deflate", ""}, Case{"", ""}}) {
        httplib::Headers headers;
        if (*c.accepted) headers.emplace("Accept-Encoding", c.accepted);
        httplib::Result res = client.Get("/page", headers);
        ASSERT_TRUE(res) << c.accepted;
        EXPECT_EQ(res->get_header_value("Content-Encoding"), c.coding) << c.accepted;
        // The client has already unpacked the body here, so every case compares with the same 3000
        // letters.
        EXPECT_EQ(res->body, std::string(3000, 'p')) << c.accepted;
        if (*c.coding) {
            // Content-Length counts the bytes sent, before unpacking, so it shows that the body
            // really shrank on the way.
            EXPECT_LT(std::stoul(res->get_header_value("Content-Length")), 3000u) << c.accepted;
        }
    }
}
