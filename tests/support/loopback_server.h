#pragma once
// A real HTTP server on a loopback port, in a thread of its own, for tests of clients.
//
//   httplib::Server server;
//   server.Get("/x", [](const httplib::Request&, httplib::Response& res) { ... });
//   LoopbackServer loop(server);
//   client.get(loop.url("/x"));

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

class LoopbackServer {
public:
    explicit LoopbackServer(httplib::Server& server) : _server(server) {
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        _server.stop();
        _thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    int port() const { return _port; }

private:
    httplib::Server& _server;
    int _port = 0;
    std::thread _thread;
};
