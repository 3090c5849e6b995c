#pragma once
// Test doubles for the server client: a transport that answers from a queue and records
// every request, and helpers to run tasks on a real scene tree.

#include <deque>
#include <optional>

#include "engine/core/scene_tree.h"
#include "engine/core/task.h"
#include "scripts/net/http_transport.h"

struct SentRequest {
    std::string method, url, body;
    std::vector<std::string> headers;

    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
    bool has_header(const std::string& line) const {
        return std::find(headers.begin(), headers.end(), line) != headers.end();
    }
};

class QueueTransport : public HttpTransport {
public:
    std::deque<HttpResponse> answers;  // an empty queue answers status 0
    std::vector<SentRequest> sent;
    int frames_per_answer = 1;  // answers arrive a frame or more later, as over a network

    engine::Task<HttpResponse> request_async(std::string method, std::string url, std::vector<std::string> headers,
                                             std::string body) override {
        sent.push_back({method, url, body, headers});
        for (int i = 0; i < frames_per_answer; ++i) co_await engine::next_frame();
        if (answers.empty()) co_return HttpResponse{};
        HttpResponse r = answers.front();
        answers.pop_front();
        co_return r;
    }

    void answer(int status, const std::string& body, std::map<std::string, std::string> headers = {}) {
        answers.emplace_back(status, std::move(headers), body);
    }
};

template <class T>
engine::Task<> capture(engine::Task<T> task, std::optional<T>& out) {
    out = co_await task;
}

// Runs frames until `done` holds or the frame budget is spent.
template <class Pred>
bool pump(engine::SceneTree& tree, Pred done, int max_frames = 600) {
    for (int i = 0; i < max_frames && !done(); ++i) tree.update(1.0 / 60);
    return done();
}

template <class T>
std::optional<T> run_task(engine::SceneTree& tree, engine::Task<T> task, int max_frames = 600) {
    std::optional<T> out;
    auto runner = capture(std::move(task), out);
    pump(
        tree, [&] { return out.has_value(); }, max_frames);
    return out;
}
