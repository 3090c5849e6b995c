#include "server/game_server.h"

#include <sodium.h>

#include <chrono>

#include "server/api_handlers.h"
#include "server/auth_service.h"
#include "server/database.h"
#include "server/game_service.h"
#include "server/legal_pages.h"
#include "server/server_log.h"
#include "server/store_handlers.h"
#include "server/store_service.h"
#include "server/test_payment_provider.h"

namespace {

using Call = void (ApiHandlers::*)(const httplib::Request&, httplib::Response&);

struct ApiRoute {
    const char* method;
    const char* path;
    Call call;
};

const ApiRoute API_ROUTES[] = {
    {"POST", "/api/auth/login-or-register", &ApiHandlers::login_or_register},
    {"GET", "/api/auth/get-session", &ApiHandlers::get_session},
    {"POST", "/api/auth/sign-out", &ApiHandlers::sign_out},
    {"GET", "/api/game/profile", &ApiHandlers::profile},
    {"POST", "/api/game/progress", &ApiHandlers::progress},
    {"POST", "/api/game/spend", &ApiHandlers::spend},
    {"GET", "/api/game/leaderboard", &ApiHandlers::leaderboard},
    {"POST", "/api/game/account/delete", &ApiHandlers::delete_account},
};

HttpServer::Limits http_limits(const ServerSettings& settings) {
    HttpServer::Limits limits;
    limits.request.body_bytes = settings.max_body_bytes;
    limits.request_timeout = std::chrono::milliseconds(settings.request_timeout_ms);
    limits.idle_timeout = std::chrono::milliseconds(settings.idle_timeout_ms);
    return limits;
}

}  // namespace

GameServer::GameServer(ServerSettings settings)
    : _settings(std::move(settings)), _http(_settings.threads, http_limits(_settings)) {}

GameServer::~GameServer() {
    stop();
}

bool GameServer::start() {
    if (sodium_init() < 0) {
        ServerLog::error("GameServer.start: libsodium cannot start");
        return false;
    }
    _db = Database::open(_settings.db_path);
    if (!_db) return false;
    _auth = std::make_unique<AuthService>(*_db, _settings);
    _game = std::make_unique<GameService>(*_db, _settings);
    _api = std::make_unique<ApiHandlers>(
        *_auth, *_game,
        WriteLimiter::Limits{.burst = _settings.account_write_burst, .per_second = _settings.account_writes_per_s});
    if (!start_store()) return false;
    route();

    _port = _http.start_listening(_settings.host, _settings.port);
    if (_port == 0) {
        ServerLog::error("GameServer.start: cannot listen on %s:%d", _settings.host.c_str(), _settings.port);
        return false;
    }
    ServerLog::info("GameServer.start: listening on %s:%d, database %s", _settings.host.c_str(), _port,
                    _settings.db_path.c_str());
    return true;
}

void GameServer::stop() {
    if (_port == 0) return;
    _http.stop_listening();
    _port = 0;
    ServerLog::info("GameServer.stop: stopped");
}

bool GameServer::start_store() {
    _store = std::make_unique<StoreService>(*_db);
    if (!_store->ready()) return false;
    std::unique_ptr<PaymentProvider> provider;
    if (_settings.test_payments) {
        ServerLog::info("GameServer.start: TEST PAYMENTS are on: orders are paid on a test page, no money moves");
        provider = std::make_unique<TestPaymentProvider>(*_store);
    }
    std::unique_ptr<AppleJwsVerifier> verifier;
    if (!_settings.apple_key_path.empty()) {
        verifier = AppleJwsVerifier::load(_settings.apple_key_path);
        if (!verifier) return false;
    }
    _store_api = std::make_unique<StoreHandlers>(*_api, *_store, _settings, std::move(provider), std::move(verifier));
    return true;
}

void GameServer::route() {
    _store_api->route(_http);
    for (const ApiRoute& route : API_ROUTES) {
        Call call = route.call;
        HttpServer::Handler handler = [this, call](const httplib::Request& req, httplib::Response& res) {
            ((*_api).*call)(req, res);
        };
        if (std::string(route.method) == "GET") {
            _http.get(route.path, std::move(handler));
        } else {
            _http.post(route.path, ApiHandlers::json_only(std::move(handler)));
        }
    }
    _http.get("/terms", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(LegalPages::terms(), "text/html; charset=utf-8");
    });
    _http.get("/privacy", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(LegalPages::privacy(), "text/html; charset=utf-8");
    });
    _http.set_error_handler([](const httplib::Request&, httplib::Response& res) { on_error(res); });
}

// Answers the refusals that the HTTP side makes itself with the same JSON shape as the API's.
void GameServer::on_error(httplib::Response& res) {
    switch (res.status) {
    case 404: return ApiHandlers::refuse(res, 404, "not_found");
    case 405: return ApiHandlers::refuse(res, 405, "method_not_allowed");
    case 413: return ApiHandlers::refuse(res, 413, "payload_too_large");
    case 414: return ApiHandlers::refuse(res, 414, "uri_too_long");
    case 415: return ApiHandlers::refuse(res, 415, "unsupported_media_type");
    case 431: return ApiHandlers::refuse(res, 431, "header_too_large");
    default:
        if (res.status >= 500) return ApiHandlers::refuse(res, res.status, "internal");
        return ApiHandlers::refuse(res, res.status, "invalid_input");
    }
}
