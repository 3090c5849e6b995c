#include "server/http_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>

namespace {

// Replies on a keep-alive connection must not wait for the peer's delayed ACK; accepted
// sockets inherit the option from the listening one. No SO_REUSEPORT: a second server on
// the same port must fail to start rather than share it.
void socket_options(socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
}

}  // namespace

HttpServer::HttpServer(int threads) {
    std::size_t pool = threads < 1 ? 1 : std::size_t(threads);
    new_task_queue = [pool] { return new httplib::ThreadPool(pool); };
    set_tcp_nodelay(true);
    set_socket_options(socket_options);
    set_keep_alive_max_count(KEEP_ALIVE_MAX_REQUESTS);
}

HttpServer::~HttpServer() {
    stop_listening();
}

int HttpServer::start_listening(const std::string& host, int port) {
    int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : 0);
    if (bound <= 0) return 0;
    // Listening again on a listening socket only changes its backlog.
    ::listen(svr_sock_, BACKLOG);
    _listener = std::thread([this] { listen_after_bind(); });
    // stop() only reaches a server that has entered its accept loop.
    while (!is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return bound;
}

void HttpServer::stop_listening() {
    if (!_listener.joinable()) return;
    stop();
    _listener.join();
}
