#include "server/game_server.h"

#include <sodium.h>

#include <cstdlib>
#include <regex>
#include <vector>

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

using Method = httplib::Server& (httplib::Server::*)(const std::string&, httplib::Server::Handler);
using Call = void (ApiHandlers::*)(const httplib::Request&, httplib::Response&);

struct ApiRoute {
    const char* method;
    const char* path;  // a regular expression over the whole path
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

bool is_known_path(const std::string& path) {
    static const std::vector<std::regex> patterns = [] {
        std::vector<std::regex> out;
        for (const ApiRoute& route : API_ROUTES) out.emplace_back(route.path);
        return out;
    }();
    for (const std::regex& pattern : patterns) {
        if (std::regex_match(path, pattern)) return true;
    }
    return path == "/terms" || path == "/privacy" || StoreHandlers::is_store_path(path);
}

}  // namespace

GameServer::GameServer(ServerSettings settings) : _settings(std::move(settings)), _http(_settings.threads) {}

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
    _api = std::make_unique<ApiHandlers>(*_auth, *_game);
    if (!start_store()) return false;
    route();

    _http.set_payload_max_length(_settings.max_body_bytes);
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
        Method add = std::string(route.method) == "GET" ? static_cast<Method>(&httplib::Server::Get)
                                                        : static_cast<Method>(&httplib::Server::Post);
        Call call = route.call;
        (_http.*add)(route.path, [this, call](const httplib::Request& req, httplib::Response& res) {
            ((*_api).*call)(req, res);
        });
    }
    _http.Get("/terms", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(LegalPages::terms(), "text/html; charset=utf-8");
    });
    _http.Get("/privacy", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(LegalPages::privacy(), "text/html; charset=utf-8");
    });
    // A body announced larger than the limit is refused before it is read.
    _http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (!req.has_header("Content-Length") ||
            std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10) <= _settings.max_body_bytes) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        res.set_header("Connection", "close");
        ApiHandlers::refuse(res, 413, "payload_too_large");
        return httplib::Server::HandlerResponse::Handled;
    });
    _http.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            on_error(req, res);
            return httplib::Server::HandlerResponse::Handled;
        }));
    _http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
        ServerLog::error("GameServer.route: handler failed on %s %s", req.method.c_str(), req.path.c_str());
        ApiHandlers::refuse(res, 500, "internal");
    });
}

// Answers the refusals that cpp-httplib makes itself with the same JSON shape as the API's.
void GameServer::on_error(const httplib::Request& req, httplib::Response& res) const {
    switch (res.status) {
    case 404:
        if (is_known_path(req.path)) return ApiHandlers::refuse(res, 405, "method_not_allowed");
        return ApiHandlers::refuse(res, 404, "not_found");
    case 413:
        return ApiHandlers::refuse(res, 413, "payload_too_large");
    case 414:
        return ApiHandlers::refuse(res, 414, "uri_too_long");
    default:
        if (res.status >= 500) return ApiHandlers::refuse(res, res.status, "internal");
        return ApiHandlers::refuse(res, res.status, "invalid_input");
    }
}
