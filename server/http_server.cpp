#include "server/http_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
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

#include "server/content_coding.h"
#include "server/server_log.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned MAX_LOOPS = 4;
constexpr int MAX_EVENTS = 256;
constexpr std::chrono::milliseconds TICK{100};  // how often deadlines are looked at
constexpr int READS_PER_TURN = 4;               // one connection's share of a turn of the loop
constexpr std::size_t READ_BYTES = 16 * 1024;
constexpr std::chrono::milliseconds WRITE_TIMEOUT{5000};
constexpr std::chrono::milliseconds LINGER{20};        // a worker's wait for the next request
constexpr std::chrono::milliseconds LINGER_SLICE{2};   // how often it looks whether others wait
constexpr std::chrono::milliseconds DRAIN_TIME{1000};  // reading on past a refused request
constexpr std::size_t DRAIN_BYTES = 1 << 20;
constexpr std::chrono::milliseconds ACCEPT_PAUSE{100};  // out of file descriptors
constexpr std::size_t KEEP_ALIVE_MAX_REQUESTS = 1'000'000;
constexpr std::string_view CONTINUE = "HTTP/1.1 100 Continue\r\n\r\n";

// Replies on a keep-alive connection must not wait for the peer's delayed ACK; accepted
// sockets inherit the option from the listening one. No SO_REUSEPORT: a second server on
// the same port must fail to start rather than share it.
void socket_options(int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
}

// A non-blocking socket listening on host:port, IPv4 or IPv6 as the host names; -1 on failure.
int listen_on(const std::string& host, int port, int backlog) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    int sock = -1;
    for (addrinfo* a = found; a && sock < 0; a = a->ai_next) {
        sock = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (sock < 0) continue;
        socket_options(sock);
        // "::" takes IPv4 clients too.
        int no = 0;
        if (a->ai_family == AF_INET6) setsockopt(sock, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof(no));
        if (bind(sock, a->ai_addr, a->ai_addrlen) != 0 || ::listen(sock, backlog) != 0) {
            ::close(sock);
            sock = -1;
        }
    }
    freeaddrinfo(found);
    return sock;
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

// The reason phrase of each status the server answers with.
const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 409: return "Conflict";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 422: return "Unprocessable Entity";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        default: return status < 500 ? "Error" : "Internal Server Error";
    }
}

void put_header(httplib::Response& res, const std::string& name, const std::string& value) {
    res.headers.erase(name);
    res.headers.emplace(name, value);
}

// A text or JSON answer goes compressed to a client that says it takes br or gzip.
void compress(const httplib::Request& req, httplib::Response& res) {
    const std::string type = res.get_header_value("Content-Type");
    if (res.body.empty() || !(type.starts_with("text/") || type == "application/json")) return;
    const std::string accepted = req.get_header_value("Accept-Encoding");
    bool br = accepted.find("br") != std::string::npos;
    if (!br && accepted.find("gzip") == std::string::npos) return;
    std::optional<std::string> body =
        ContentCoding::compress(br ? ContentCoding::Coding::BROTLI : ContentCoding::Coding::GZIP, res.body);
    if (!body) return;
    res.body = std::move(*body);
    put_header(res, "Content-Encoding", br ? "br" : "gzip");
}

// A client keeps its connection unless it says "close"; one speaking HTTP/1.0 only when it
// says "keep-alive".
bool keeps_alive(const httplib::Request& req) {
    const std::string connection = req.get_header_value("Connection");
    if (strcasecmp(connection.c_str(), "close") == 0) return false;
    return req.version != "HTTP/1.0" || strcasecmp(connection.c_str(), "keep-alive") == 0;
}

// Sends all of `bytes`; false when the peer is gone or takes them too slowly.
bool send_whole(int fd, const std::string& bytes) {
    Clock::time_point deadline = Clock::now() + WRITE_TIMEOUT;
    for (std::size_t sent = 0; sent < bytes.size();) {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{.fd = fd, .events = POLLOUT, .revents = 0};
        if (left <= 0 || poll(&p, 1, int(left)) <= 0) return false;
    }
    return true;
}

// The segment of `path` that begins at `pos` (just after a '/'); moves pos past it and its '/'.
std::string_view next_segment(std::string_view path, std::size_t& pos) {
    std::size_t end = std::min(path.find('/', pos), path.size());
    std::string_view segment = path.substr(pos, end - pos);
    pos = end + 1;
    return segment;
}

// A GET route answers HEAD too.
bool takes(HttpServer::Method route, const std::string& method) {
    return route == HttpServer::Method::GET ? method == "GET" || method == "HEAD" : method == "POST";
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

}  // namespace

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

HttpServer::HttpServer(int threads, Limits limits) : _threads(std::max(1, threads)), _limits(limits) {}

HttpServer::~HttpServer() { stop_listening(); }

void HttpServer::add_route(Method method, const std::string& pattern, Handler handler) {
    Route route{.method = method, .segments = {}, .handler = std::move(handler)};
    for (std::size_t pos = 1; pos <= pattern.size();) route.segments.emplace_back(next_segment(pattern, pos));
    _routes.push_back(std::move(route));
}

void HttpServer::set_error_handler(ErrorHandler handler) { _on_error = std::move(handler); }

std::string HttpServer::path_segment(const std::string& path, std::size_t index) {
    std::size_t pos = 1;
    for (std::size_t i = 0; !path.empty() && pos <= path.size(); ++i) {
        std::string_view segment = next_segment(path, pos);
        if (i == index) return std::string(segment);
    }
    return "";
}

void HttpServer::route(const httplib::Request& req, httplib::Response& res) const {
    bool known_path = false;
    for (const Route& r : _routes) {
        if (!matches(r.segments, req.path)) continue;
        known_path = true;
        if (!takes(r.method, req.method)) continue;
        try {
            r.handler(req, res);
        } catch (...) {
            ServerLog::error("HttpServer.route: handler failed on %s %s", req.method.c_str(), req.path.c_str());
            res.headers.clear();
            res.body.clear();
            res.status = 500;
        }
        return;
    }
    res.status = known_path ? 405 : 404;
}

std::string HttpServer::answer_text(const httplib::Request& req, httplib::Response& res, bool keep_alive) const {
    if (res.status == -1) res.status = 200;
    if (res.status >= 400 && res.body.empty() && _on_error) _on_error(res);
    compress(req, res);
    if (keep_alive) {
        // What the client may expect: the idle time, and no cap on requests to speak of.
        std::string idle_s = std::to_string(std::max<long long>(1, _limits.idle_timeout.count() / 1000));
        put_header(res, "Keep-Alive", "timeout=" + idle_s + ", max=" + std::to_string(KEEP_ALIVE_MAX_REQUESTS));
    } else {
        put_header(res, "Connection", "close");
    }
    if (!res.body.empty() && !res.has_header("Content-Type")) put_header(res, "Content-Type", "text/plain");
    put_header(res, "Content-Length", std::to_string(res.body.size()));
    std::string text = "HTTP/1.1 " + std::to_string(res.status) + " " + reason(res.status) + "\r\n";
    for (const auto& [name, value] : res.headers) text += name + ": " + value + "\r\n";
    text += "\r\n";
    if (req.method != "HEAD") text += res.body;
    return text;
}

int HttpServer::start_listening(const std::string& host, int port) {
    if (_listen >= 0) return 0;
    _listen = listen_on(host, port, BACKLOG);
    sockaddr_storage bound{};
    socklen_t bound_size = sizeof(bound);
    if (_listen < 0 || getsockname(_listen, reinterpret_cast<sockaddr*>(&bound), &bound_size) != 0) {
        stop_listening();
        return 0;
    }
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
    return address_of(bound).second;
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
    if (_listen < 0) return;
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
    std::string answer = answer_text(none, res, false);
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

// Answers the ready request; false when the connection cannot go on.
bool HttpServer::answer(Connection& conn) {
    const RequestReader::Head& head = conn.reader.head();
    httplib::Request req;
    req.method = head.method;
    req.path = head.path;
    req.version = head.http_1_0 ? "HTTP/1.0" : "HTTP/1.1";
    for (const auto& [name, value] : head.query) req.params.emplace(name, value);
    for (const auto& [name, value] : head.fields) req.headers.emplace(name, value);
    req.body = conn.reader.take_body();
    std::tie(req.remote_addr, req.remote_port) = conn.peer;
    std::tie(req.local_addr, req.local_port) = conn.local;
    httplib::Response res;
    route(req, res);
    bool keep_alive = keeps_alive(req);
    return send_whole(conn.fd, answer_text(req, res, keep_alive)) && keep_alive;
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
