#pragma once
// A plain TCP connection to the server on loopback, from a chosen loopback address (every
// 127.x.y.z belongs to loopback on Linux), for what httplib::Client will not send: partial,
// slow, oversized and malformed requests.
//
//   RawSocket s(port, "127.0.0.2");
//   s.send_all("GET /terms HTTP/1.1\r\n");
//   int status = s.read_status(2000);   // 0: no answer in time, -1: closed without one

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/content_coding.h"

class RawSocket {
public:
    RawSocket(int port, const char* from = "127.0.0.1") : _fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(uint16_t(port));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = _fd >= 0 && bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0 &&
                     connect(_fd, reinterpret_cast<sockaddr*>(&server), sizeof(server)) == 0;
    }
    ~RawSocket() {
        if (_fd >= 0) close(_fd);
    }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool connected() const { return _connected; }

    // Body bytes in the codings the server takes: one chunk of the chunked transfer coding,
    // and data compressed (gzip, br).
    static std::string chunk(const std::string& data) {
        char size[32];
        std::snprintf(size, sizeof(size), "%zx\r\n", data.size());
        return size + data + "\r\n";
    }
    static std::string compressed(ContentCoding::Coding coding, const std::string& data) {
        return ContentCoding::compress(coding, data).value_or("");
    }

    // Lets this process have `wanted` descriptors open (both ends of its loopback connections).
    static bool raise_open_file_limit(rlim_t wanted) {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
        if (limit.rlim_cur >= wanted) return true;
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        return setrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur >= wanted;
    }

    // False when the server closed the connection or refused more bytes.
    bool send_all(const std::string& bytes) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            ssize_t n = send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += std::size_t(n);
        }
        return true;
    }

    // Sends while nothing has come back; false as soon as an answer (or a close) is waiting.
    bool send_unless_answered(const std::string& bytes) { return !readable(0) && send_all(bytes); }

    // The status of the answer's first line: 0 when none came in time, -1 when the server
    // closed the connection without one. The answer is kept in last_answer.
    int read_status(int timeout_ms) {
        last_answer.clear();
        while (last_answer.find("\r\n") == std::string::npos) {
            if (!readable(timeout_ms)) return 0;
            char buf[4096];
            ssize_t n = recv(_fd, buf, sizeof(buf), 0);
            if (n <= 0) return last_answer.empty() ? -1 : 0;
            last_answer.append(buf, std::size_t(n));
        }
        // Reads what else is already there: the rest of a small answer.
        while (readable(50)) {
            char buf[4096];
            ssize_t n = recv(_fd, buf, sizeof(buf), 0);
            if (n <= 0) break;
            last_answer.append(buf, std::size_t(n));
        }
        return last_answer.size() > 12 ? std::atoi(last_answer.c_str() + 9) : 0;
    }

    // True when the server closes the connection within the time (bytes it sends are skipped).
    bool closed_within(int timeout_ms) {
        for (;;) {
            if (!readable(timeout_ms)) return false;
            char buf[4096];
            if (recv(_fd, buf, sizeof(buf), 0) <= 0) return true;
        }
    }

    std::string last_answer;

private:
    bool readable(int timeout_ms) const {
        pollfd p{.fd = _fd, .events = POLLIN, .revents = 0};
        return poll(&p, 1, timeout_ms) > 0;
    }

    int _fd;
    bool _connected = false;
};
