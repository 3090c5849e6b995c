#pragma once
// The replaceable transport under the server client: one request in, one answer out.
// This base answers status 0 without sending anything; RealTransport talks HTTP, and
// tests put in one that answers from a queue.

#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/task.h"
#include "scripts/net/http_response.h"

class HttpTransport : public engine::Node {
public:
    // `headers` are "Name: value" lines; `body` is "" for none. Suspends until the answer.
    virtual engine::Task<HttpResponse> request_async(std::string method, std::string url,
                                                     std::vector<std::string> headers, std::string body);
};
