// HTTP in the web build, over the browser's fetch: libcurl has no wasm build. Same contract
// as on desktop: asynchronous, callbacks only from poll(), a connect limit (until the answer's
// head arrives), a total limit and a cap on the body, each ending as a transport failure.
// The page keeps each transfer's state under its id until poll() takes the finished ones.

#include <emscripten.h>

#include <vector>

#include "engine/base/log.h"
#include "engine/net/http_client.h"

namespace engine {

namespace {

// The transport's result numbers are libcurl's, so callers read them the same on both builds:
// 7 no connection, 23 the body passed its cap (a write error), 28 a time limit ran out.
constexpr int RESULT_WRITE_ERROR = 23;

// The bodies are JavaScript, not for the C++ formatter.
// clang-format off
EM_JS(void, fetch_start, (int id, const char* method, const char* url, const char* headers, const char* body,
                          int body_length, double connect_ms, double total_ms, double max_body_bytes), {
  const transfers = Module.httpTransfers || (Module.httpTransfers = new Map());
  const t = { done: false, status: 0, result: 0, error: "", headers: "", body: new Uint8Array(0),
              controller: new AbortController(), why: "" };
  transfers.set(id, t);
  const init = { method: UTF8ToString(method), headers: [], signal: t.controller.signal, credentials: 'omit' };
  for (const line of UTF8ToString(headers).split('\n')) {
    const colon = line.indexOf(':');
    if (colon > 0) init.headers.push([line.slice(0, colon).trim(), line.slice(colon + 1).trim()]);
  }
  if (init.method === 'POST') init.body = HEAPU8.slice(body, body + body_length);
  const stop = (why) => { if (!t.why) t.why = why; t.controller.abort(); };
  const connectTimer = setTimeout(() => stop('connect'), connect_ms);
  const totalTimer = setTimeout(() => stop('total'), total_ms);
  (async () => {
    try {
      const response = await fetch(UTF8ToString(url), init);
      clearTimeout(connectTimer);
      const over = () => { stop('cap'); throw new Error('cap'); };  // a body already in hand ends too
      if (Number(response.headers.get('content-length') || 0) > max_body_bytes) over();
      const lines = [];
      response.headers.forEach((value, name) => lines.push(name + ': ' + value));
      const reader = response.body.getReader();
      const chunks = [];
      let size = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        size += value.length;
        if (size > max_body_bytes) over();
        chunks.push(value);
      }
      const bytes = new Uint8Array(size);
      let at = 0;
      for (const chunk of chunks) { bytes.set(chunk, at); at += chunk.length; }
      Object.assign(t, { status: response.status, headers: lines.join('\n'), body: bytes });
    } catch (e) {
      t.error = t.why === 'connect' ? 'no answer within the connect limit'
              : t.why === 'total' ? 'the exchange passed its time limit'
              : t.why === 'cap' ? "the body passed its cap of " + max_body_bytes + " bytes"
              : String((e && e.message) || e);
      t.result = t.why === 'cap' ? 23 : t.why ? 28 : 7;
    } finally {
      clearTimeout(connectTimer);
      clearTimeout(totalTimer);
      t.done = true;
    }
  })();
});

EM_JS(int, fetch_done, (int id), {
  const t = Module.httpTransfers.get(id);
  return t && t.done ? 1 : 0;
});

EM_JS(int, fetch_result, (int id), { return Module.httpTransfers.get(id).result; });
EM_JS(int, fetch_status, (int id), { return Module.httpTransfers.get(id).status; });

// Part 0: the header lines, 1: the body, 2: the error, each as bytes.
EM_JS(int, fetch_part_size, (int id, int part), {
  const t = Module.httpTransfers.get(id);
  if (part == 1) return t.body.length;
  return lengthBytesUTF8(part == 0 ? t.headers : t.error);
});

EM_JS(void, fetch_copy_part, (int id, int part, char* out, int size), {
  const t = Module.httpTransfers.get(id);
  if (part == 1) HEAPU8.set(t.body, out);
  else stringToUTF8(part == 0 ? t.headers : t.error, out, size + 1);
});

EM_JS(void, fetch_forget, (int id, int abort), {
  const t = Module.httpTransfers.get(id);
  if (!t) return;
  if (abort && !t.done) t.controller.abort();
  Module.httpTransfers.delete(id);
});
// clang-format on

std::string take_part(int id, int part) {
    std::string text(size_t(fetch_part_size(id, part)), '\0');
    std::vector<char> buffer(text.size() + 1);
    fetch_copy_part(id, part, buffer.data(), int(text.size()));
    text.assign(buffer.data(), text.size());
    return text;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

}  // namespace

struct HttpClient::Transfer {
    std::string url;
    Callback on_done;
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    for (auto& [id, t] : _transfers) {
        fetch_forget(int(id), 1);
        delete t;
    }
}

HttpClient::RequestId HttpClient::start(const HttpRequest& request, Callback on_done) {
    if (request.url.rfind("http://", 0) != 0 && request.url.rfind("https://", 0) != 0) {
        log_error("HttpClient: only http and https addresses are requested, not %s", request.url.c_str());
        return 0;
    }
    std::string headers;
    for (const std::string& h : request.headers) headers += h + "\n";
    const RequestId id = _next_id++;
    fetch_start(int(id), request.method.c_str(), request.url.c_str(), headers.c_str(), request.body.data(),
                int(request.body.size()), request.connect_timeout * 1000, request.total_timeout * 1000,
                double(request.max_body_bytes));
    _transfers[id] = new Transfer{request.url, std::move(on_done)};
    return id;
}

void HttpClient::cancel(RequestId id) {
    auto it = _transfers.find(id);
    if (it == _transfers.end()) return;
    fetch_forget(int(id), 1);
    delete it->second;
    _transfers.erase(it);
}

void HttpClient::poll() {
    std::vector<RequestId> done;
    for (const auto& [id, t] : _transfers)
        if (fetch_done(int(id))) done.push_back(id);
    for (RequestId id : done) {
        auto it = _transfers.find(id);
        if (it == _transfers.end()) continue;  // an earlier callback cancelled it
        std::unique_ptr<Transfer> t(it->second);
        _transfers.erase(it);
        HttpAnswer answer;
        answer.result = fetch_result(int(id));
        if (answer.result == 0) {
            answer.status = fetch_status(int(id));
            answer.header_lines = split_lines(take_part(int(id), 0));
            answer.body = take_part(int(id), 1);
        } else {
            answer.error = take_part(int(id), 2);
            if (answer.result == RESULT_WRITE_ERROR)
                log_warning("HttpClient: %s for %s", answer.error.c_str(), t->url.c_str());
        }
        fetch_forget(int(id), 0);
        // The callback may start or cancel other requests; this transfer is already gone.
        if (t->on_done) t->on_done(std::move(answer));
    }
}

}  // namespace engine
