/*
 * Talks to the game server: methods build a path and a JSON body, send() performs the request, and
 * data_result() or the stricter server_result() turns the response into an ApiResult. The shared
 * state is `token`, the bearer used when a call brings none of its own; configure() loads it from
 * the session store, authenticate() replaces it and sign_out() clears it. The Api may be destroyed
 * while a request is under way, so coroutines that touch members after a co_await check a Ref to
 * it first.
 */
#include "scripts/net/api.h"
#include "scripts/net/api_error.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/uri.h"
#include "scripts/net/api_shape.h"
#include "scripts/net/session_store.h"

namespace {

ApiResult data_result(const HttpResponse& resp) {
    // Status 0 stands for no HTTP answer at all, so there is no body to look at for an error code.
    if (resp.status == 0) return ApiResult::failure(ApiError::NETWORK);
    if (!resp.ok()) {
        ApiResult result = ApiResult::failure(ApiShape::error_code(resp));
        // atoll gives 0 for text that does not start with a number, and the floor makes that 1, so
        // a rate-limited caller waits at least a second. "30" stays 30.
        if (resp.status == 429)
            result.retry_after_s = std::max<int64_t>(1, std::atoll(resp.header("retry-after").c_str()));
        return result;
    }
    return ApiResult::success(ApiShape::dict_of(resp.json()));
}

// For the answers that cost the device a session, a profile or a spend report: only the
// game server's own words count. A success that is no JSON object (a captive portal's page) and a 401 without
// the server's refusal (a proxy's) say nothing about the account, so they count as no answer.
ApiResult server_result(const HttpResponse& resp) {
    // Tested first, because the check further down turns every other UNAUTHORIZED into NETWORK.
    const bool refused = resp.status == 401 && ApiShape::str_field(resp.json(), "code", "") == ApiError::UNAUTHORIZED;
    if (refused) return ApiResult::failure(ApiError::UNAUTHORIZED);
    ApiResult result = data_result(resp);
    // A 200 with an HTML page becomes NETWORK, as does a 401 lacking the server's own code. Other
    // failures, such as a 429 with its waiting time, pass through unchanged.
    const bool not_the_servers = result.ok ? !resp.json().is_object() : result.code == ApiError::UNAUTHORIZED;
    return not_the_servers ? ApiResult::failure(ApiError::NETWORK) : result;
}

}  // namespace

// Trailing slashes are cut from the base because each path starts with one. The store must be
// loaded before its active token is read; without a store, `token` keeps its value.
void Api::configure(HttpTransport* transport, std::string base_url, std::shared_ptr<SessionStore> store) {
    _transport = transport;
    while (!base_url.empty() && base_url.back() == '/') base_url.pop_back();
    _base_url = std::move(base_url);
    _store = std::move(store);
    if (_store) {
        _store->load();
        token = _store->active_token();
    }
}

// A null body means GET and any other body POST, so an empty object still posts. The parameters
// are taken by value because a coroutine outlives the caller's temporaries.
engine::Task<HttpResponse> Api::send(std::string path, nlohmann::json body, std::string bearer) {
    HttpTransport* transport = _transport.get();
    if (!transport) co_return HttpResponse{};
    bool post = !body.is_null();
    std::string text = post ? body.dump() : "";
    // Watches for this Api being destroyed during the wait; the caller then gets an empty response
    // in place of the real one.
    engine::Ref<Api> self(this);
    HttpResponse resp = co_await transport->request_async(post ? "POST" : "GET", _base_url + path,
                                                          ApiShape::json_headers(bearer), text);
    if (!self) co_return HttpResponse{};
    co_return resp;
}

// The bearer is settled before the request goes out, so a later change of `token` does not affect
// it. Only a missing bearer falls back to `token`; an empty string is used as it is. Nothing after
// the wait touches a member, so no Ref is needed.
engine::Task<ApiResult> Api::data_call(std::string path, nlohmann::json body, std::optional<std::string> bearer) {
    HttpResponse resp = co_await send(std::move(path), std::move(body), bearer.value_or(token));
    co_return data_result(resp);
}

engine::Task<ApiResult> Api::authenticate(std::string email, std::string password) {
    engine::Ref<Api> self(this);
    nlohmann::json body = {{"email", email}, {"password", password}};
    // Sent with an empty bearer, so that a session still held in `token` plays no part in the
    // login.
    HttpResponse resp = co_await send(std::string("/api/auth/login-or-register"), std::move(body), std::string());
    ApiResult result = data_result(resp);
    // If the Api is gone, the caller still gets the server's answer, but no session is stored.
    if (!self || !result.ok) co_return result;
    std::string bearer = ApiShape::bearer_from(resp);
    if (!bearer.empty()) {
        token = bearer;
        if (_store) _store->set_session(email, bearer);
    }
    co_return result;
}

engine::Task<ApiResult> Api::get_session() {
    HttpResponse resp = co_await send(std::string("/api/auth/get-session"), nullptr, token);
    ApiResult result = server_result(resp);
    if (!result.ok) co_return result;
    // The server names the session's user; an answer without one is not the server's.
    if (ApiShape::str_field(result.data.value("user", nlohmann::json()), "id", "").empty())
        co_return ApiResult::failure(ApiError::NETWORK);
    co_return result;
}

engine::Task<ApiResult> Api::sign_out() {
    engine::Ref<Api> self(this);
    HttpResponse resp = co_await send(std::string("/api/auth/sign-out"), nlohmann::json::object(), token);
    // The local session is dropped whatever the server answered, so signing out also works
    // offline. The result reports only the server's side: a failure does not mean the session is
    // still here.
    if (self) {
        token.clear();
        if (_store) _store->remove(_store->active_email());
    }
    if (resp.ok()) co_return ApiResult::success(nlohmann::json::object());
    co_return ApiResult::failure(ApiShape::error_code(resp));
}

engine::Task<ApiResult> Api::fetch_profile(std::optional<std::string> bearer) {
    return data_call(std::string("/api/game/profile"), nullptr, std::move(bearer));
}

// Returns the inner task directly; the path and body are copied or moved into data_call's own
// parameters, so nothing refers back to this call.
engine::Task<ApiResult> Api::push_progress(nlohmann::json fields) {
    return data_call(std::string("/api/game/progress"), ApiShape::dict_of(fields));
}

engine::Task<ApiResult> Api::list_packs(std::string currency) {
    std::string path = "/api/game/packs";
    // Encoded so that the value stays one query parameter. An empty currency leaves the query off
    // and the choice to the server.
    if (!currency.empty()) path += "?currency=" + engine::uri_encode(currency);
    return data_call(path);
}

engine::Task<ApiResult> Api::fetch_leaderboard() { return data_call(std::string("/api/game/leaderboard")); }

engine::Task<ApiResult> Api::start_checkout(std::string pack_id) {
    return data_call(std::string("/api/game/checkout"), {{"packId", pack_id}});
}

// Posts to the same path as start_checkout(); the key in the body tells an amount from a pack.
engine::Task<ApiResult> Api::start_checkout_amount(int64_t amount_minor) {
    return data_call(std::string("/api/game/checkout"), {{"amountMinor", amount_minor}});
}

// The id comes from the server, but it lands in our path: encode it so it can only ever
// name an order.
engine::Task<ApiResult> Api::poll_order(std::string order_id) {
    return data_call(std::string("/api/game/orders/") + engine::uri_encode(order_id));
}

// The caller supplies the idempotency key, so a retry after NETWORK can repeat the same key and
// let the server recognise the spend. A new key would make it a new spend.
engine::Task<ApiResult> Api::spend_coins(std::string sink_key, std::string idempotency_key,
                                         std::optional<std::string> bearer) {
    nlohmann::json body = {{"sinkKey", sink_key}, {"idempotencyKey", idempotency_key}};
    HttpResponse resp = co_await send(std::string("/api/game/spend"), std::move(body), bearer.value_or(token));
    co_return server_result(resp);  // a success ends the report for good
}

// An explicit bearer lets a purchase be verified under a session other than the one in `token`.
engine::Task<ApiResult> Api::verify_apple(std::string jws, std::optional<std::string> bearer) {
    nlohmann::json body = {{"jws", jws}};
    HttpResponse resp =
        co_await send(std::string("/api/game/iap/apple/verify"), std::move(body), bearer.value_or(token));
    co_return data_result(resp);
}

// Changes neither `token` nor the store, unlike sign_out(); clearing the local session after a
// success is left to the caller.
engine::Task<ApiResult> Api::delete_account() {
    nlohmann::json body = {{"confirm", "DELETE"}};
    HttpResponse resp = co_await send(std::string("/api/game/account/delete"), std::move(body), token);
    co_return server_result(resp);  // a success removes the profile and its session
}
