/*
 * Each call owns a temporary request child, so several calls can wait at once without sharing
 * state. The child is added, started, awaited and queued for freeing. A call that cannot start and
 * an answer with status 0 both come back as a default HttpResponse.
 */
#include "scripts/net/real_transport.h"

#include "engine/net/http_request_node.h"

engine::Task<HttpResponse> RealTransport::request_async(std::string method, std::string url,
                                                        std::vector<std::string> headers, std::string body) {
    if (!is_inside_tree()) co_return HttpResponse{};
    auto& child = add_child(std::make_unique<engine::HttpRequestNode>());
    engine::Ref<engine::HttpRequestNode> request(&child);
    // Whatever is not exactly "POST" goes out as a GET.
    bool started = child.request({.method = method == "POST" ? "POST" : "GET",
                                  .url = url,
                                  .headers = std::move(headers),
                                  .body = std::move(body),
                                  .connect_timeout = connect_timeout_s,
                                  .total_timeout = total_timeout_s});
    if (!started) {
        child.queue_free();
        co_return HttpResponse{};
    }
    // Freeing this transport frees the child, which cancels this task with it.
    engine::HttpAnswer answer = co_await child.request_completed;
    // The handle is asked instead of `child`, since a plain reference would dangle if the node
    // were gone after the wait.
    if (engine::HttpRequestNode* done = request.get()) done->queue_free();
    if (answer.status == 0) co_return HttpResponse{};
    co_return HttpResponse(answer.status, HttpResponse::parse_header_lines(answer.header_lines),
                           std::move(answer.body));
}
