/*
 * Ignores its arguments and returns a default HttpResponse, whose status is 0.
 */
#include "scripts/net/http_transport.h"

engine::Task<HttpResponse> HttpTransport::request_async(std::string, std::string, std::vector<std::string>,
                                                        std::string) {
    co_return HttpResponse{};
}
