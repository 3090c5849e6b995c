/*
 * Runs HTTP requests on one libcurl multi handle without threads. Starting a request builds a
 * heap-allocated transfer that owns the easy handle and all the buffers libcurl writes to or reads
 * from, and records it under its id. Polling moves the transfers on; the write callbacks fill the
 * buffers meanwhile, and each finished transfer is taken out of the map, turned into an answer and
 * handed to its callback. A transfer leaves the multi handle before it is deleted, whether it
 * finishes, is cancelled or is dropped with the client.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <memory>

#include "engine/base/log.h"

namespace engine {

namespace {

// The answer's body as it arrives, refused past its cap: a hostile or broken server could
// otherwise fill the memory with an endless one.
struct BodySink {
    std::string bytes;
    size_t cap = 0;
    bool over_cap = false;
};

size_t write_body(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t n = size * count;
    // The stored size never exceeds the cap, so the subtraction cannot wrap. With a cap of 10 and
    // 8 bytes held, a chunk of 2 is taken and a chunk of 3 is refused whole.
    if (n > sink->cap - sink->bytes.size()) {
        sink->over_cap = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    sink->bytes.append(data, n);
    return n;
}

// Header lines arrive one by one, for every answer of the exchange (redirects, 100
// Continue): a status line starts a new set, so only the final answer's lines remain.
size_t write_header(char* data, size_t size, size_t count, void* user) {
    auto* answer = static_cast<HttpAnswer*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // The blank line that ends a header block is empty after trimming and is dropped.
    if (line.rfind("HTTP/", 0) == 0) answer->header_lines.clear();
    else if (!line.empty()) answer->header_lines.push_back(line);
    return size * count;
}

bool global_init() {
    // Runs once per process, on first use; later clients reuse the stored result.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

}  // namespace

// libcurl keeps pointers to body_in, answer, body_out and the transfer itself, so a transfer must
// not move or be copied while in flight. The map therefore holds plain owning pointers.
struct HttpClient::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    std::string url;
    std::string body_out;
    BodySink body_in;
    HttpAnswer answer;
    Callback on_done;

    ~Transfer() {
        if (header_list) curl_slist_free_all(header_list);
        if (easy) curl_easy_cleanup(easy);
    }
};

HttpClient::HttpClient() {
    if (global_init()) _multi = curl_multi_init();
    if (!_multi) log_error("HttpClient: cannot initialise libcurl");
}

HttpClient::~HttpClient() {
    // Requests still in flight end here without their callbacks being called.
    for (auto& [id, t] : _transfers) {
        curl_multi_remove_handle(_multi, t->easy);
        delete t;
    }
    if (_multi) curl_multi_cleanup(_multi);
}

HttpClient::RequestId HttpClient::start(const HttpRequest& request, Callback on_done) {
    // Each early return gives 0, an id never handed out because numbering starts at 1. Until the
    // release below, the unique_ptr frees the handle and header list on failure.
    if (!_multi) return 0;
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) return 0;
    t->id = _next_id++;
    t->on_done = std::move(on_done);
    t->url = request.url;
    t->body_out = request.body;
    t->body_in.cap = request.max_body_bytes;
    for (const std::string& h : request.headers) t->header_list = curl_slist_append(t->header_list, h.c_str());
    // No "Expect: 100-continue" round trip for small JSON bodies.
    t->header_list = curl_slist_append(t->header_list, "Expect:");

    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    // Keeps libcurl's other schemes, such as file, out of reach of a request's URL.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->header_list);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->body_in);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, write_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t->answer);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout * 1000));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_timeout * 1000));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Lets finish get from the easy handle back to its transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (request.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // libcurl does not copy this data, so it must point at the transfer's own body and not the
        // caller's request. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body_out.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->body_out.size()));
    }
    if (curl_multi_add_handle(_multi, e) != CURLM_OK) return 0;
    RequestId id = t->id;
    _transfers[id] = t.release();
    return id;
}

void HttpClient::cancel(RequestId id) {
    auto it = _transfers.find(id);
    if (it == _transfers.end()) return;
    curl_multi_remove_handle(_multi, it->second->easy);
    delete it->second;
    _transfers.erase(it);
}

void HttpClient::poll() {
    if (!_multi || _transfers.empty()) return;
    int running = 0;
    curl_multi_perform(_multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(_multi, &left))
        if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
}

void HttpClient::finish(CURL* easy, int curl_code) {
    Transfer* raw = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
    curl_multi_remove_handle(_multi, easy);
    // Takes over ownership from the map, so the easy handle stays usable for the status query and
    // everything is freed on return, after the callback.
    std::unique_ptr<Transfer> t(raw);
    _transfers.erase(t->id);
    // Success means that an answer arrived, whatever its status: a 404 comes through here with its
    // body.
    if (curl_code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        t->answer.status = static_cast<int>(status);
        t->answer.body = std::move(t->body_in.bytes);
    } else {
        // Drops headers and any partial body, which leaves status at 0. A body over its cap gets
        // its own message, since libcurl would report just a write error.
        t->answer = {};
        t->answer.error = t->body_in.over_cap ? format("the answer's body passed its cap of %zu bytes", t->body_in.cap)
                                              : std::string(curl_easy_strerror(static_cast<CURLcode>(curl_code)));
        t->answer.result = curl_code;
        if (t->body_in.over_cap) log_warning("HttpClient: %s for %s", t->answer.error.c_str(), t->url.c_str());
    }
    // The callback may start or cancel other requests; this transfer is already gone.
    if (t->on_done) t->on_done(std::move(t->answer));
}

}  // namespace engine
