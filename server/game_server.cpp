/*
 * Builds the server's parts in order of need, connects them to URL patterns and starts listening
 * last, so no request meets a half-built server. A request goes from the HTTP server through a
 * route's handler to a method of the API, store or test payment object. Those handlers hold plain
 * pointers to objects this class owns, so the objects must stay in place while the server listens.
 * Errors raised by the HTTP side itself pass through one function that gives them the API's JSON
 * form.
 */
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

using Method = HttpServer::Method;
enum class Body { ANY, JSON };  // JSON: a body not declared JSON is answered 415

struct Route {
    Method method;
    const char* pattern;  // segments of "*" match any one segment
    Body body;
    HttpServer::Handler handler;  // empty: not offered as the server is configured
};

// The handler that calls `method` on `part`; empty when there is no such part.
template <typename Part>
HttpServer::Handler call(Part* part, void (Part::*method)(const httplib::Request&, httplib::Response&)) {
    // Tested when the table is built, not per request: an empty handler makes route() leave the
    // path out, so the call below never runs on a null part.
    if (!part) return nullptr;
    // Captures the bare pointer, not ownership; replacing the part after route() would leave this
    // handler pointing at the old one.
    return [part, method](const httplib::Request& req, httplib::Response& res) { (part->*method)(req, res); };
}

HttpServer::Handler html_page(const std::string& (*page)()) {
    // Keeps the function, not its text: `page` is called again for each request.
    return [page](const httplib::Request&, httplib::Response& res) {
        res.set_content(page(), "text/html; charset=utf-8");
    };
}

HttpServer::Limits http_limits(const ServerSettings& settings) {
    // Limits not set here keep the defaults of HttpServer::Limits.
    HttpServer::Limits limits;
    limits.request.body_bytes = settings.max_body_bytes;
    limits.request_timeout = std::chrono::milliseconds(settings.request_timeout_ms);
    limits.idle_timeout = std::chrono::milliseconds(settings.idle_timeout_ms);
    return limits;
}

}  // namespace

// `_http` is built from the member `_settings`, as the parameter has been moved from by then.
// Members are initialized in the order the class declares them, so `_settings` must stay declared
// before `_http`.
GameServer::GameServer(ServerSettings settings)
    : _settings(std::move(settings)), _http(_settings.threads, http_limits(_settings)) {}

// The body of a destructor runs before its members are destroyed, so listening is stopped while
// the parts the handlers point to still exist.
GameServer::~GameServer() { stop(); }

bool GameServer::start() {
    // Comes before any other part is built, since libsodium must be initialized before it is used.
    // A result of 1 means it was initialized already and is no failure; only -1 stops the start.
    if (sodium_init() < 0) {
        ServerLog::error("GameServer.start: libsodium cannot start");
        return false;
    }
    _db = Database::open(_settings.db_path);
    if (!_db) return false;
    // The services take the database by reference, so it is opened first and must outlive them;
    // the API object in turn needs both services.
    _auth = std::make_unique<AuthService>(*_db, _settings);
    _game = std::make_unique<GameService>(*_db, _settings);
    _api = std::make_unique<ApiHandlers>(
        *_auth, *_game,
        WriteLimiter::Limits{.burst = _settings.account_write_burst, .per_second = _settings.account_writes_per_s});
    // Needs `_api`, which the store's handlers are built on, and must come before route(), which
    // reads the pointers it sets.
    if (!start_store()) return false;
    route();

    // The port returned, not the configured one, is kept and logged. 0 means failure, and also
    // marks the server as not running for stop().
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
    // Makes a second call, or a call after a failed start, do nothing; the destructor can
    // therefore call stop() whatever happened before.
    if (_port == 0) return;
    _http.stop_listening();
    _port = 0;
    ServerLog::info("GameServer.stop: stopped");
}

bool GameServer::start_store() {
    _store = std::make_unique<StoreService>(*_db);
    if (!_store->ready()) return false;
    if (_settings.test_payments) {
        ServerLog::info("GameServer.start: TEST PAYMENTS are on: orders are paid on a test page, no money moves");
        // Left null when test payments are off, which is what keeps the "/pay/test" paths out of
        // the route table.
        _test_payments = std::make_unique<TestPaymentProvider>(*_store);
    }
    std::unique_ptr<AppleJwsVerifier> verifier;
    // No key path is a valid setup and leaves the verifier null; a path whose key does not load
    // stops the start instead of running without it. The Apple route is registered in both cases
    // that go on.
    if (!_settings.apple_key_path.empty()) {
        verifier = AppleJwsVerifier::load(_settings.apple_key_path);
        if (!verifier) return false;
    }
    // Ownership of the verifier moves to the handlers, while the test provider stays owned here
    // and is only lent.
    _store_api = std::make_unique<StoreHandlers>(*_api, *_store, _settings, _test_payments.get(), std::move(verifier));
    return true;
}

// Every call and page the server answers, in one table.
void GameServer::route() {
    ApiHandlers* api = _api.get();
    StoreHandlers* store = _store_api.get();
    TestPaymentProvider* test_payments = _test_payments.get();
    const Route routes[] = {
        {Method::POST, "/api/auth/login-or-register", Body::JSON, call(api, &ApiHandlers::login_or_register)},
        {Method::GET, "/api/auth/get-session", Body::ANY, call(api, &ApiHandlers::get_session)},
        {Method::POST, "/api/auth/sign-out", Body::JSON, call(api, &ApiHandlers::sign_out)},
        {Method::GET, "/api/game/profile", Body::ANY, call(api, &ApiHandlers::profile)},
        {Method::POST, "/api/game/progress", Body::JSON, call(api, &ApiHandlers::progress)},
        {Method::POST, "/api/game/spend", Body::JSON, call(api, &ApiHandlers::spend)},
        {Method::GET, "/api/game/leaderboard", Body::ANY, call(api, &ApiHandlers::leaderboard)},
        {Method::POST, "/api/game/account/delete", Body::JSON, call(api, &ApiHandlers::delete_account)},
        {Method::GET, "/api/game/packs", Body::ANY, call(store, &StoreHandlers::packs)},
        {Method::POST, "/api/game/checkout", Body::JSON, call(store, &StoreHandlers::checkout)},
        {Method::GET, "/api/game/orders/*", Body::ANY, call(store, &StoreHandlers::order)},
        {Method::POST, "/api/game/iap/apple/verify", Body::JSON, call(store, &StoreHandlers::verify_apple)},
        // The test payment pages: the page's buttons post forms, not JSON.
        {Method::GET, "/pay/test/*", Body::ANY, call(test_payments, &TestPaymentProvider::page)},
        {Method::POST, "/pay/test/*/pay", Body::ANY, call(test_payments, &TestPaymentProvider::pay)},
        {Method::POST, "/pay/test/*/cancel", Body::ANY, call(test_payments, &TestPaymentProvider::cancel)},
        {Method::GET, "/terms", Body::ANY, html_page(&LegalPages::terms)},
        {Method::GET, "/privacy", Body::ANY, html_page(&LegalPages::privacy)},
    };
    // The table lives only for this call; what lasts is what add_route is given. JSON routes are
    // wrapped here, once, so the handlers in the table stay free of the content type check.
    for (const Route& route : routes) {
        if (!route.handler) continue;
        _http.add_route(route.method, route.pattern,
                        route.body == Body::JSON ? ApiHandlers::json_only(route.handler) : route.handler);
    }
    _http.set_error_handler(on_error);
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
            // The status is kept and only the error name is chosen: 503 stays 503 with "internal",
            // while a 400 or another status below 500 without a case above gets "invalid_input".
            if (res.status >= 500) return ApiHandlers::refuse(res, res.status, "internal");
            return ApiHandlers::refuse(res, res.status, "invalid_input");
    }
}
