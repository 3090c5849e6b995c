#pragma once
// The transport over the engine's HTTP requests: one request child per call, freed when
// the answer is in. A transport failure (no connection, bad TLS, time limit) is status 0.

#include "scripts/net/http_transport.h"

class RealTransport : public HttpTransport {
public:
    // Generous limits so a dead network ends a request instead of hanging it (seconds).
    double connect_timeout_s = 15.0;
    double total_timeout_s = 45.0;

    engine::Task<HttpResponse> request_async(std::string method, std::string url, std::vector<std::string> headers,
                                             std::string body) override;
};
