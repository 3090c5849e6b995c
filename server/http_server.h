#pragma once
// The server's HTTP side. A few event-loop threads accept connections and read every request,
// on non-blocking sockets under epoll, within the limits of RequestReader and within a time
// from its first byte to the end of its body; keep-alive connections are dropped after an idle
// time. Only complete requests go to the fixed pool of workers, so slow, stalled or idle
// clients hold no worker; a worker stays with a connection only while its client sends the
// next request right after an answer. The worker runs the route's handler and writes its
// answer whole (compressed when the client takes gzip or br). Requests and answers are
// cpp-httplib's plain Request and Response records; the parsing, the sockets and the
// writing are this class's own. Routes are plain paths whose segments may be "*" (any one
// segment); matching them never takes a regular expression or a stack that grows with the path.
//
//   HttpServer http(256, {});
//   http.add_route(HttpServer::Method::GET, "/api/game/orders/*", handler);   // path_segment(req.path, 3): the id
//   int port = http.start_listening("127.0.0.1", 0);   // 0 = any free port; returns 0 on failure
//   http.stop_listening();

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/request_reader.h"

class HttpServer {
public:
    enum class Method { GET, POST };  // a GET route answers HEAD too, without the body
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    // Fills the body of an answer whose error status is set (404, 405, 413 ...) and whose
    // handler wrote none; also of requests refused before they could be read.
    using ErrorHandler = std::function<void(httplib::Response&)>;

    struct Limits {
        RequestReader::Limits request;
        std::chrono::milliseconds request_timeout{10'000};  // first byte to the end of the body
        std::chrono::milliseconds idle_timeout{5'000};      // between requests of a connection
    };

    static constexpr int BACKLOG = 1024;

    HttpServer(int threads, Limits limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Routes are added before start_listening.
    void add_route(Method method, const std::string& pattern, Handler handler);
    void set_error_handler(ErrorHandler handler);

    // Segment `index` of a path ("/pay/test/x": 0 "pay", 2 "x"); "" when it has fewer.
    static std::string path_segment(const std::string& path, std::size_t index);

    // Binds and starts serving; returns once connections are accepted. The bound port, 0 on failure.
    int start_listening(const std::string& host, int port);
    // Stops serving and waits for the workers; safe to call when not listening.
    void stop_listening();

private:
    using Clock = std::chrono::steady_clock;
    struct Connection;
    struct Loop;  // one event loop: its epoll set and thread, the connections it owns
    using Returned = std::pair<Connection*, std::optional<RequestReader::State>>;
    struct Route {
        Method method;
        std::vector<std::string> segments;
        Handler handler;
    };

    void route(const httplib::Request& req, httplib::Response& res) const;
    // The answer as sent: status line, headers and (but to HEAD) the body.
    std::string answer_text(const httplib::Request& req, httplib::Response& res, bool keep_alive) const;

    bool open_loop(Loop& loop);
    // An event loop and what it does with each of its connections.
    void run(Loop& loop);
    void accept_one(Loop& loop, Clock::time_point now);
    void on_readable(Connection& conn, Clock::time_point now);
    void take_back(Loop& loop, Clock::time_point now);
    void proceed(Connection& conn, RequestReader::State state, Clock::time_point now);
    void reject(Connection& conn, int status, Clock::time_point now);
    void drain(Connection& conn);
    void sweep(Loop& loop, Clock::time_point now);
    void close_connection(Connection& conn);

    // On a worker: answers a complete request (and the ones right behind it), then gives the
    // connection back with the state of its next request (empty: close it).
    void serve(Connection& conn);
    bool answer(Connection& conn);
    std::optional<RequestReader::State> linger(Connection& conn);

    int _threads;
    Limits _limits;
    std::vector<Route> _routes;
    ErrorHandler _on_error;

    int _listen = -1;
    std::vector<std::unique_ptr<Loop>> _loops;
    std::unique_ptr<httplib::ThreadPool> _workers;
    std::atomic<int> _waiting{0};  // requests handed to the workers and not yet begun
    std::atomic<bool> _stopping{false};
};
