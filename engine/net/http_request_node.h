#pragma once
// One HTTP request as a node, awaitable from a task. While in the tree it drives the
// process-wide HttpClient every frame; freed before the answer, it cancels the request
// (and a task awaiting `request_completed` is cancelled with it).
//
//   auto& req = add_child(std::make_unique<engine::HttpRequestNode>());
//   if (req.request({.url = url})) {
//       engine::HttpAnswer answer = co_await req.request_completed;
//   }

#include "engine/net/http_client.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace engine {

class HttpRequestNode : public Node {
public:
    ~HttpRequestNode() override;

    // The client every request node shares.
    static HttpClient& client();

    // Starts the request; false when it cannot start or one is already in flight.
    bool request(const HttpRequest& request);
    void cancel();
    bool is_busy() const { return _id != 0; }

    Signal<HttpAnswer> request_completed;

protected:
    void process(double delta) override;

private:
    HttpClient::RequestId _id = 0;
};

}  // namespace engine
