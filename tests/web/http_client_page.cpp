// The web build's HttpClient in a real browser, driven by http_client_test.mjs beside it: a
// page program that sends a table of requests to the test's server (its origin is the first
// argument) and prints each answer as one JSON line, then "done".

#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/http_client.h"

namespace {

engine::HttpClient client;
int open_requests = 0;

void send(const std::string& name, engine::HttpRequest request) {
    ++open_requests;
    client.start(request, [name](engine::HttpAnswer answer) {
        nlohmann::json line = {{"name", name},        {"status", answer.status},        {"result", answer.result},
                               {"body", answer.body}, {"headers", answer.header_lines}, {"error", answer.error}};
        std::printf("%s\n", line.dump().c_str());
        if (--open_requests == 0) std::printf("done\n");
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::string origin = argc > 1 ? argv[1] : "";
    send("get", {.url = origin + "/echo", .headers = {"X-Probe: 7"}});
    send("post", {.method = "POST", .url = origin + "/echo", .headers = {"Content-Type: text/plain"}, .body = "hello"});
    send("not found", {.url = origin + "/missing"});
    send("no answer", {.url = origin + "/stall", .connect_timeout = 0.5, .total_timeout = 30});
    send("slow body", {.url = origin + "/slow", .connect_timeout = 5, .total_timeout = 1});
    send("over the cap", {.url = origin + "/big", .max_body_bytes = 1000});
    send("refused", {.url = "http://127.0.0.1:9/"});
    // Cancelled at once: its callback never comes (the line count tells).
    ++open_requests;
    const engine::HttpClient::RequestId cancelled =
        client.start({.url = origin + "/echo"}, [](engine::HttpAnswer) { std::printf("{\"name\":\"cancelled\"}\n"); });
    client.cancel(cancelled);
    --open_requests;
    emscripten_set_main_loop([] { client.poll(); }, 0, true);
    return 0;
}
