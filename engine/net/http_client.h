#pragma once
// Asynchronous HTTP(S) requests over libcurl's multi interface, driven from the frame
// loop: no threads. Certificates are checked; every request has connect and total time
// limits and a cap on the size of the answer's body, and ends as a transport failure
// (status 0) when one runs out.
//
//   engine::HttpClient http;
//   http.start({.method = "POST", .url = url, .headers = {"Content-Type: application/json"},
//               .body = "{}"},
//              [](engine::HttpAnswer answer) { ... });
//   http.poll();   // once per frame; callbacks run from here

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

typedef void CURLM;
typedef void CURL;

namespace engine {

struct HttpRequest {
    static constexpr size_t DEFAULT_MAX_BODY_BYTES = 4 << 20;  // 4 MiB: far above any API answer

    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::vector<std::string> headers;                // "Name: value" lines
    std::string body;                                // sent with POST
    double connect_timeout = 15.0;                   // seconds
    double total_timeout = 60.0;                     // seconds, the whole exchange
    size_t max_body_bytes = DEFAULT_MAX_BODY_BYTES;  // a longer body fails the request
};

struct HttpAnswer {
    int status = 0;                         // 0: no answer (refused, timed out, bad TLS ...)
    std::vector<std::string> header_lines;  // raw "Name: value" lines of the final answer
    std::string body;                       // bytes as received
    std::string error;                      // why status is 0, for logs
    int result = 0;                         // the transport's result number (libcurl's code): 0 when answered
};

class HttpClient {
public:
    using Callback = std::function<void(HttpAnswer)>;
    using RequestId = uint64_t;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a request; 0 when it cannot start (the callback is then never called).
    RequestId start(const HttpRequest& request, Callback on_done);
    // Drops a request in flight; its callback is not called.
    void cancel(RequestId id);
    // Moves transfers forward and calls the callbacks of finished ones.
    void poll();
    size_t in_flight() const { return _transfers.size(); }

private:
    struct Transfer;
    void finish(CURL* easy, int curl_code);

    CURLM* _multi = nullptr;
    RequestId _next_id = 1;
    std::map<RequestId, Transfer*> _transfers;
};

}  // namespace engine
