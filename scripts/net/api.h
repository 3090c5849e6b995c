#pragma once
// The game server's API: one operation per server call, each suspending until its
// ApiResult is ready. The bearer token comes from and goes to the session store.
//
//   api.configure(&transport, ServerConfig::base_url(), session);
//   ApiResult r = co_await api.authenticate(email, password);
//   if (!r.ok) show(ApiShape::error_message(r.code));

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "scripts/net/api_result.h"
#include "scripts/net/http_transport.h"

class SessionStore;

class Api : public engine::Node {
public:
    std::string token;  // the bearer; "" sends none

    void configure(HttpTransport* transport, std::string base_url, std::shared_ptr<SessionStore> store);
    void use_token(std::string t) { token = std::move(t); }
    const std::string& base_url() const { return _base_url; }

    engine::Task<ApiResult> authenticate(std::string email, std::string password);
    // ApiError::UNAUTHORIZED only when the server refuses the session (401 with its own error
    // body): any answer that is not the server's (a captive portal's page) counts as NETWORK.
    engine::Task<ApiResult> get_session();
    engine::Task<ApiResult> sign_out();
    // `bearer`, here and for spend_coins, sends with that token instead of the current one
    // (a queued spend keeps the session of the profile that spent).
    engine::Task<ApiResult> fetch_profile(std::optional<std::string> bearer = std::nullopt);
    engine::Task<ApiResult> push_progress(nlohmann::json fields);
    engine::Task<ApiResult> list_packs(std::string currency = "");
    engine::Task<ApiResult> fetch_leaderboard();
    engine::Task<ApiResult> start_checkout(std::string pack_id);
    engine::Task<ApiResult> start_checkout_amount(int64_t amount_minor);
    std::string checkout_endpoint() const { return _base_url + "/api/game/checkout"; }
    engine::Task<ApiResult> poll_order(std::string order_id);
    // Ok only on the server's own success answer, a JSON object.
    engine::Task<ApiResult> spend_coins(std::string sink_key, std::string idempotency_key,
                                        std::optional<std::string> bearer = std::nullopt);
    // With `bearer`, verified under that session (the profile being credited).
    engine::Task<ApiResult> verify_apple(std::string jws, std::optional<std::string> bearer = std::nullopt);
    // Ok only on the server's own success answer, a JSON object.
    engine::Task<ApiResult> delete_account();

private:
    // Sends one request; `body` null means GET. Status 0 when there is no transport or
    // the API is freed meanwhile.
    engine::Task<HttpResponse> send(std::string path, nlohmann::json body, std::string bearer);
    engine::Task<ApiResult> data_call(std::string path, nlohmann::json body = nullptr,
                                      std::optional<std::string> bearer = std::nullopt);

    engine::Ref<HttpTransport> _transport;
    std::string _base_url;
    std::shared_ptr<SessionStore> _store;
};
