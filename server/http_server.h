#pragma once
// cpp-httplib's server set up for many keep-alive clients at once: a pool of worker threads
// (each open connection holds one), TCP_NODELAY, no limit worth the name on requests per
// connection, and a listen backlog that takes a burst of new connections (the library's own
// backlog of 5 drops their SYNs). Listening runs in a thread of its own.
//
//   HttpServer http(256);
//   http.Get("/x", handler);
//   int port = http.start_listening("127.0.0.1", 0);   // 0 = any free port; returns 0 on failure
//   http.stop_listening();

#include <httplib.h>

#include <string>
#include <thread>

class HttpServer : public httplib::Server {
public:
    static constexpr int BACKLOG = 1024;
    static constexpr std::size_t KEEP_ALIVE_MAX_REQUESTS = 1'000'000;

    explicit HttpServer(int threads);
    ~HttpServer() override;

    // Binds and starts serving; returns once connections are accepted. The bound port, 0 on failure.
    int start_listening(const std::string& host, int port);
    // Stops serving and waits for the workers; safe to call when not listening.
    void stop_listening();

private:
    std::thread _listener;
};
