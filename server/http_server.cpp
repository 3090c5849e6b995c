#include "server/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "server/server_log.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned MAX_LOOPS = 4;
constexpr int MAX_EVENTS = 256;
constexpr std::chrono::milliseconds TICK{100};  // how often deadlines are looked at
constexpr int READS_PER_TURN = 4;               // one connection's share of a turn of the loop
constexpr std::size_t READ_BYTES = 16 * 1024;
constexpr std::chrono::milliseconds WRITE_TIMEOUT{5000};
constexpr std::chrono::milliseconds LINGER{20};  // a worker's wait for the next request
constexpr std::chrono::milliseconds LINGER_SLICE{2};  // how often it looks whether others wait
constexpr std::chrono::milliseconds DRAIN_TIME{1000};  // reading on past a refused request
constexpr std::size_t DRAIN_BYTES = 1 << 20;
constexpr std::chrono::milliseconds ACCEPT_PAUSE{100};  // out of file descriptors
constexpr std::size_t KEEP_ALIVE_MAX_REQUESTS = 1'000'000;
constexpr std::string_view CONTINUE = "HTTP/1.1 100 Continue\r\n\r\n";

// Replies on a keep-alive connection must not wait for the peer's delayed ACK; accepted
// sockets inherit the option from the listening one. No SO_REUSEPORT: a second server on
// the same port must fail to start rather than share it.
void socket_options(socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
}

std::pair<std::string, int> address_of(const sockaddr_storage& addr) {
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(addr);
        inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof(text));
        return {text, ntohs(a.sin6_port)};
    }
    const auto& a = reinterpret_cast<const sockaddr_in&>(addr);
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof(text));
    return {text, ntohs(a.sin_port)};
}

const char* reason(int status) {
    switch (status) {
    case 400: return "Bad Request";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
    }
}

// The segment of `path` that begins at `pos` (just after a '/'); moves pos past it and its '/'.
std::string_view next_segment(std::string_view path, std::size_t& pos) {
    std::size_t end = std::min(path.find('/', pos), path.size());
    std::string_view segment = path.substr(pos, end - pos);
    pos = end + 1;
    return segment;
}

bool matches(const std::vector<std::string>& pattern, std::string_view path) {
    if (path.empty() || path.front() != '/') return false;
    std::size_t pos = 1;
    for (const std::string& want : pattern) {
        if (pos > path.size()) return false;
        std::string_view got = next_segment(path, pos);
        if (want == "*" ? got.empty() : got != want) return false;
    }
    return pos > path.size();
}

// What cpp-httplib reads a request from and writes its answer to: the head the event loop
// has read, and the connection's socket, written in one piece once the answer is complete.
class AnswerStream : public httplib::Stream {
public:
    AnswerStream(const std::string& head, int fd, std::pair<std::string, int> peer, std::pair<std::string, int> local)
        : _head(head), _fd(fd), _peer(std::move(peer)), _local(std::move(local)) {}

    bool is_readable() const override { return _read < _head.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        std::size_t n = std::min(size, _head.size() - _read);
        std::copy_n(_head.data() + _read, n, ptr);
        _read += n;
        return ssize_t(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        _out.append(ptr, size);
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { std::tie(ip, port) = _peer; }
    void get_local_ip_and_port(std::string& ip, int& port) const override { std::tie(ip, port) = _local; }
    socket_t socket() const override { return _fd; }

    // Sends the answer; false when the peer is gone or takes it too slowly.
    bool flush() const {
        Clock::time_point deadline = Clock::now() + WRITE_TIMEOUT;
        for (std::size_t sent = 0; sent < _out.size();) {
            ssize_t n = send(_fd, _out.data() + sent, _out.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += std::size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd p{.fd = _fd, .events = POLLOUT, .revents = 0};
            if (left <= 0 || poll(&p, 1, int(left)) <= 0) return false;
        }
        return true;
    }

private:
    const std::string& _head;
    std::size_t _read = 0;
    int _fd;
    std::pair<std::string, int> _peer;
    std::pair<std::string, int> _local;
    std::string _out;
};

}  // namespace

#ifdef __SANITIZE_THREAD__
// cpp-httplib is not built with ThreadSanitizer, so its own reads and writes are invisible and
// the memcpy and memcmp it calls on its lazily built static tables would be taken for races.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libcpp-httplib.so\n";
}
#endif

struct HttpServer::Loop {
    int epoll = -1;
    int wake = -1;  // an eventfd: a worker gave a connection back, or stop
    Clock::time_point accept_paused_until{};
    std::unordered_map<Connection*, std::unique_ptr<Connection>> connections;  // touched by this loop only
    std::mutex returned_mutex;
    std::vector<Returned> returned;
    std::thread thread;
};

struct HttpServer::Connection {
    Connection(Loop& owner, int socket, RequestReader::Limits limits) : loop(owner), fd(socket), reader(limits) {}

    // One event at a time: after each, the loop decides whether to watch again.
    void watch(int op) {
        epoll_event event{.events = EPOLLIN | EPOLLONESHOT, .data = {.ptr = this}};
        epoll_ctl(loop.epoll, op, fd, &event);
    }

    Loop& loop;
    int fd;
    std::pair<std::string, int> peer;
    std::pair<std::string, int> local;
    RequestReader reader;
    Clock::time_point deadline;
    bool busy = false;      // with a worker: the loop leaves it alone until it comes back
    bool draining = false;  // refused: what still comes is read and dropped, then it closes
    std::size_t drained = 0;
};

HttpServer::HttpServer(int threads, Limits limits) : _threads(std::max(1, threads)), _limits(limits) {
    set_tcp_nodelay(true);
    set_socket_options(socket_options);
    // Only what the Keep-Alive header of each answer tells the client.
    set_keep_alive_max_count(KEEP_ALIVE_MAX_REQUESTS);
    set_keep_alive_timeout(std::max<time_t>(1, time_t(limits.idle_timeout.count() / 1000)));
    set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        route(req, res);
        return HandlerResponse::Handled;
    });
    httplib::Server::set_error_handler(HandlerWithResponse([this](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return HandlerResponse::Unhandled;
        answer_error(req, res);
        return HandlerResponse::Handled;
    }));
}

HttpServer::~HttpServer() {
    stop_listening();
}

void HttpServer::get(const std::string& pattern, Handler handler) {
    add_route("GET", pattern, std::move(handler));
}

void HttpServer::post(const std::string& pattern, Handler handler) {
    add_route("POST", pattern, std::move(handler));
}

void HttpServer::set_error_handler(ErrorHandler handler) {
    _on_error = std::move(handler);
}

std::string HttpServer::path_segment(const std::string& path, std::size_t index) {
    std::size_t pos = 1;
    for (std::size_t i = 0; !path.empty() && pos <= path.size(); ++i) {
        std::string_view segment = next_segment(path, pos);
        if (i == index) return std::string(segment);
    }
    return "";
}

void HttpServer::add_route(const char* method, const std::string& pattern, Handler handler) {
    Route route{.method = method, .segments = {}, .handler = std::move(handler)};
    for (std::size_t pos = 1; pos <= pattern.size();) route.segments.emplace_back(next_segment(pattern, pos));
    _routes.push_back(std::move(route));
}

void HttpServer::route(const httplib::Request& req, httplib::Response& res) const {
    bool known_path = false;
    for (const Route& r : _routes) {
        if (!matches(r.segments, req.path)) continue;
        known_path = true;
        if (r.method != req.method && !(r.method == "GET" && req.method == "HEAD")) continue;
        try {
            r.handler(req, res);
        } catch (...) {
            ServerLog::error("HttpServer.route: handler failed on %s %s", req.method.c_str(), req.path.c_str());
            res.headers.clear();
            res.body.clear();
            res.status = 500;
            answer_error(req, res);
        }
        return;
    }
    res.status = known_path ? 405 : 404;
    answer_error(req, res);
}

void HttpServer::answer_error(const httplib::Request& req, httplib::Response& res) const {
    if (_on_error) _on_error(req, res);
}

int HttpServer::start_listening(const std::string& host, int port) {
    if (!_loops.empty()) return 0;
    int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : 0);
    if (bound <= 0) return 0;
    _listen = svr_sock_.exchange(INVALID_SOCKET);
    // Listening again on a listening socket only changes its backlog (the library's is 5).
    ::listen(_listen, BACKLOG);
    fcntl(_listen, F_SETFL, fcntl(_listen, F_GETFL) | O_NONBLOCK);
    // Reading requests is the loops' work: one thread alone would be all the server could do.
    unsigned loops = std::clamp(std::thread::hardware_concurrency() / 2, 1u, MAX_LOOPS);
    for (unsigned i = 0; i < loops; ++i) {
        _loops.push_back(std::make_unique<Loop>());
        if (!open_loop(*_loops.back())) {
            stop_listening();
            return 0;
        }
    }
    _stopping = false;
    _workers = std::make_unique<httplib::ThreadPool>(std::size_t(_threads));
    for (auto& loop : _loops) loop->thread = std::thread([this, &loop = *loop] { run(loop); });
    return bound;
}

bool HttpServer::open_loop(Loop& loop) {
    loop.epoll = epoll_create1(EPOLL_CLOEXEC);
    loop.wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Exclusive: a new connection wakes one loop, which takes it.
    epoll_event listen_event{.events = EPOLLIN | EPOLLEXCLUSIVE, .data = {.ptr = &_listen}};
    epoll_event wake_event{.events = EPOLLIN, .data = {.ptr = &loop.wake}};
    if (loop.epoll >= 0 && loop.wake >= 0 && epoll_ctl(loop.epoll, EPOLL_CTL_ADD, _listen, &listen_event) == 0 &&
        epoll_ctl(loop.epoll, EPOLL_CTL_ADD, loop.wake, &wake_event) == 0) {
        return true;
    }
    ServerLog::error("HttpServer.start_listening: no event loop: %s", std::strerror(errno));
    return false;
}

void HttpServer::stop_listening() {
    if (_loops.empty()) return;
    _stopping = true;
    std::uint64_t one = 1;
    for (auto& loop : _loops) [[maybe_unused]] ssize_t woken = ::write(loop->wake, &one, sizeof(one));
    for (auto& loop : _loops) {
        if (loop->thread.joinable()) loop->thread.join();
    }
    // The requests being served finish; their connections close with the rest.
    if (_workers) _workers->shutdown();
    _workers.reset();
    for (auto& loop : _loops) {
        for (auto& entry : loop->connections) ::close(entry.second->fd);
        for (int fd : {loop->wake, loop->epoll}) {
            if (fd >= 0) ::close(fd);
        }
    }
    _loops.clear();
    ::close(_listen);
    _listen = -1;
}

void HttpServer::run(Loop& loop) {
    epoll_event events[MAX_EVENTS];
    Clock::time_point next_sweep = Clock::now() + TICK;
    while (!_stopping.load()) {
        int n = epoll_wait(loop.epoll, events, MAX_EVENTS, int(TICK.count()));
        Clock::time_point now = Clock::now();
        for (int i = 0; i < n; ++i) {
            void* tag = events[i].data.ptr;
            if (tag == &_listen) {
                accept_one(loop, now);
            } else if (tag == &loop.wake) {
                take_back(loop, now);
            } else {
                on_readable(*static_cast<Connection*>(tag), now);
            }
        }
        if (now >= next_sweep) {
            sweep(loop, now);
            next_sweep = now + TICK;
        }
    }
}

// One connection per wake: the listening socket stays readable while more wait, and the next
// wake may go to another loop, so the loops share the connections.
void HttpServer::accept_one(Loop& loop, Clock::time_point now) {
    sockaddr_storage peer{};
    socklen_t peer_size = sizeof(peer);
    int fd = accept4(_listen, reinterpret_cast<sockaddr*>(&peer), &peer_size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        // Out of descriptors: the waiting connection would wake the loop at once again.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            loop.accept_paused_until = now + ACCEPT_PAUSE;
            epoll_ctl(loop.epoll, EPOLL_CTL_DEL, _listen, nullptr);
        }
        return;
    }
    sockaddr_storage local{};
    socklen_t local_size = sizeof(local);
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size);
    auto conn = std::make_unique<Connection>(loop, fd, _limits.request);
    conn->peer = address_of(peer);
    conn->local = address_of(local);
    conn->deadline = now + _limits.idle_timeout;
    Connection& added = *conn;
    loop.connections.emplace(&added, std::move(conn));
    added.watch(EPOLL_CTL_ADD);
}

void HttpServer::on_readable(Connection& conn, Clock::time_point now) {
    if (conn.draining) return drain(conn);
    char buf[READ_BYTES];
    for (int i = 0; i < READS_PER_TURN; ++i) {
        ssize_t n = recv(conn.fd, buf, sizeof(buf), 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        if (n <= 0) return close_connection(conn);
        // The request's time runs from its first byte.
        if (!conn.reader.started()) conn.deadline = now + _limits.request_timeout;
        RequestReader::State state = conn.reader.feed(buf, std::size_t(n));
        if (state != RequestReader::State::NEED_MORE) return proceed(conn, state, now);
        if (conn.reader.take_continue()) send(conn.fd, CONTINUE.data(), CONTINUE.size(), MSG_NOSIGNAL);
    }
    conn.watch(EPOLL_CTL_MOD);
}

void HttpServer::take_back(Loop& loop, Clock::time_point now) {
    std::uint64_t count = 0;
    [[maybe_unused]] ssize_t read = ::read(loop.wake, &count, sizeof(count));
    std::vector<Returned> returned;
    {
        std::lock_guard<std::mutex> lock(loop.returned_mutex);
        returned.swap(loop.returned);
    }
    for (auto [conn, state] : returned) {
        conn->busy = false;
        if (!state) {
            close_connection(*conn);
        } else if (*state != RequestReader::State::NEED_MORE) {
            proceed(*conn, *state, now);
        } else {
            conn->deadline = now + (conn->reader.started() ? _limits.request_timeout : _limits.idle_timeout);
            conn->watch(EPOLL_CTL_MOD);
        }
    }
}

void HttpServer::proceed(Connection& conn, RequestReader::State state, Clock::time_point now) {
    if (state == RequestReader::State::REJECTED) return reject(conn, conn.reader.refusal(), now);
    conn.busy = true;
    ++_waiting;
    _workers->enqueue([this, &conn] { serve(conn); });
}

// Answers a request refused before it was read whole, then reads on for a moment before
// closing, so that the client, still sending, gets the answer instead of a reset.
void HttpServer::reject(Connection& conn, int status, Clock::time_point now) {
    httplib::Request none;
    httplib::Response res;
    res.status = status;
    answer_error(none, res);
    std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    if (res.has_header("Content-Type")) answer += "Content-Type: " + res.get_header_value("Content-Type") + "\r\n";
    answer += "Content-Length: " + std::to_string(res.body.size()) + "\r\nConnection: close\r\n\r\n" + res.body;
    send(conn.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    shutdown(conn.fd, SHUT_WR);
    conn.draining = true;
    conn.deadline = now + DRAIN_TIME;
    conn.watch(EPOLL_CTL_MOD);
}

void HttpServer::drain(Connection& conn) {
    char buf[READ_BYTES];
    for (int i = 0; i < READS_PER_TURN; ++i) {
        ssize_t n = recv(conn.fd, buf, sizeof(buf), 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        if (n <= 0) return close_connection(conn);
        conn.drained += std::size_t(n);
        if (conn.drained > DRAIN_BYTES) return close_connection(conn);
    }
    conn.watch(EPOLL_CTL_MOD);
}

void HttpServer::sweep(Loop& loop, Clock::time_point now) {
    for (auto it = loop.connections.begin(); it != loop.connections.end();) {
        Connection& conn = *it->second;
        ++it;  // closing erases the entry
        if (!conn.busy && now >= conn.deadline) close_connection(conn);
    }
    if (loop.accept_paused_until != Clock::time_point{} && now >= loop.accept_paused_until) {
        loop.accept_paused_until = {};
        epoll_event resumed{.events = EPOLLIN | EPOLLEXCLUSIVE, .data = {.ptr = &_listen}};
        epoll_ctl(loop.epoll, EPOLL_CTL_ADD, _listen, &resumed);
    }
}

void HttpServer::close_connection(Connection& conn) {
    ::close(conn.fd);
    conn.loop.connections.erase(&conn);
}

// Answers the request, and the ones that follow it at once: a client that sends its next
// request within LINGER of an answer is served by the same worker, without waiting for the
// loop; one that does not goes back to the loop.
void HttpServer::serve(Connection& conn) {
    --_waiting;
    std::optional<RequestReader::State> after;
    do {
        after = answer(conn) ? linger(conn) : std::nullopt;
    } while (after == RequestReader::State::READY && !_stopping);
    Loop& loop = conn.loop;
    {
        std::lock_guard<std::mutex> lock(loop.returned_mutex);
        loop.returned.emplace_back(&conn, after);
    }
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t woken = ::write(loop.wake, &one, sizeof(one));
}

// Parses and answers the ready request; false when the connection cannot go on.
bool HttpServer::answer(Connection& conn) {
    AnswerStream stream(conn.reader.head(), conn.fd, conn.peer, conn.local);
    std::string body = conn.reader.take_body();
    bool parsed = false;
    bool client_closes = false;
    bool answered = process_request(stream, false, client_closes, [&](httplib::Request& req) {
        parsed = true;
        req.body = std::move(body);
        req.headers.erase("Expect");  // the loop has answered it
    });
    bool sent = stream.flush();
    // A request httplib could not parse leaves nothing to go on with on this connection.
    return answered && sent && parsed && !client_closes;
}

// The state of the next request after reading for it up to LINGER, and only while no other
// request waits for a worker; empty when the client has closed the connection.
std::optional<RequestReader::State> HttpServer::linger(Connection& conn) {
    RequestReader::State state = conn.reader.next();
    Clock::time_point until = Clock::now() + LINGER;
    char buf[READ_BYTES];
    while (state == RequestReader::State::NEED_MORE && _waiting.load() == 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{.fd = conn.fd, .events = POLLIN, .revents = 0};
        if (left <= 0) break;
        int ready = poll(&p, 1, int(std::min<long long>(left, LINGER_SLICE.count())));
        if (ready < 0) break;
        if (ready == 0) continue;
        ssize_t n = recv(conn.fd, buf, sizeof(buf), 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (n <= 0) return std::nullopt;
        state = conn.reader.feed(buf, std::size_t(n));
        if (conn.reader.take_continue()) send(conn.fd, CONTINUE.data(), CONTINUE.size(), MSG_NOSIGNAL);
    }
    return state;
}
