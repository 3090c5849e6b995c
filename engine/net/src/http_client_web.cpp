// HTTP in the web build, where libcurl has no wasm build. The browser's fetch is to carry the
// requests; until it does, no request starts (said once in the log) and every caller sees
// the transport fail, as it does without a network.

#include "engine/net/http_client.h"

#include "engine/base/log.h"

namespace engine {

struct HttpClient::Transfer {};

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

HttpClient::RequestId HttpClient::start(const HttpRequest& request, Callback) {
    static bool told = false;
    if (!told) log_warning("HttpClient: HTTP over fetch is not built yet; %s is not requested", request.url.c_str());
    told = true;
    return 0;
}

void HttpClient::cancel(RequestId) {}

void HttpClient::poll() {}

}  // namespace engine
