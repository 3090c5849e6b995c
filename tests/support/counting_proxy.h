#pragma once
// A loopback HTTP proxy in front of the real game server that records every request it
// passes on (method, path, Authorization header), so a test can count what reached the
// server, including the "no request" cases.
//
//   CountingProxy proxy(server->base_url());
//   api->configure(transport, proxy.base_url(), session);
//   EXPECT_TRUE(proxy.seen().empty());

#include <httplib.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

class CountingProxy {
public:
    struct Seen {
        std::string method, path, authorization;
    };

    explicit CountingProxy(std::string target) : _target(std::move(target)) {
        auto forward = [this](const httplib::Request& req, httplib::Response& res) { pass_on(req, res); };
        _server.Get(".*", forward);
        _server.Post(".*", forward);
        _server.set_keep_alive_max_count(1);  // no idle connection keeps it from stopping
        _loop.emplace(_server);
    }

    std::string base_url() const { return _loop->url(""); }
    std::vector<Seen> seen() const {
        std::lock_guard lock(_mutex);
        return _seen;
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const Seen& s : seen()) out.push_back(s.path);
        return out;
    }
    // Requests to `path` are answered 503 and not passed on, as by a failing server.
    void refuse(const std::string& path) {
        std::lock_guard lock(_mutex);
        _refused.push_back(path);
    }
    // Requests to `path` reach the server, but their answers are lost on the way back: the
    // client gets a 502, as from a gateway whose link to the server broke.
    void lose_answers(const std::string& path) {
        std::lock_guard lock(_mutex);
        _lost.push_back(path);
    }
    void clear() {
        std::lock_guard lock(_mutex);
        _seen.clear();
    }

private:
    void pass_on(const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(_mutex);
            _seen.push_back({req.method, req.path, req.get_header_value("Authorization")});
            if (std::find(_refused.begin(), _refused.end(), req.path) != _refused.end()) {
                res.status = 503;
                return;
            }
        }
        httplib::Headers headers;
        for (const auto& [name, value] : req.headers)
            if (name == "Authorization" || name == "Content-Type") headers.emplace(name, value);
        httplib::Client client(_target);
        const std::string target = httplib::append_query_params(req.path, req.params);  // the query too
        httplib::Result answer = req.method == "POST"
                                     ? client.Post(target, headers, req.body, req.get_header_value("Content-Type"))
                                     : client.Get(target, headers);
        const bool lost = [&] {
            std::lock_guard lock(_mutex);
            return std::find(_lost.begin(), _lost.end(), req.path) != _lost.end();
        }();
        if (!answer || lost) {
            res.status = 502;
            return;
        }
        res.status = answer->status;
        for (const auto& [name, value] : answer->headers)
            if (name != "Content-Length" && name != "Transfer-Encoding" && name != "Content-Type")
                res.set_header(name, value);
        res.set_content(answer->body, answer->get_header_value("Content-Type"));
    }

    std::string _target;
    httplib::Server _server;
    mutable std::mutex _mutex;
    std::vector<Seen> _seen;
    std::vector<std::string> _refused;
    std::vector<std::string> _lost;
    // Last, so it goes first: its thread answers every request it took before the record
    // and the mutex its handler writes to are freed.
    std::optional<LoopbackServer> _loop;
};
