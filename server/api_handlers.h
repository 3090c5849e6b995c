#pragma once
// One handler per server call: reads the request (bearer token, JSON body), asks the account
// or game service, and writes the JSON answer with its status and error code. Every refusal
// is a 4xx (or 501/503) with a body {"code": ...}; nothing here throws.

#include <httplib.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/auth_service.h"
#include "server/game_service.h"
#include "server/http_server.h"
#include "server/write_limiter.h"

class ApiHandlers {
public:
    static constexpr const char* TOKEN_HEADER = "set-auth-token";

    ApiHandlers(AuthService& auth, GameService& game, WriteLimiter::Limits write_limits)
        : _auth(auth), _game(game), _writes(write_limits) {}

    void login_or_register(const httplib::Request& req, httplib::Response& res);
    void get_session(const httplib::Request& req, httplib::Response& res);
    void sign_out(const httplib::Request& req, httplib::Response& res);
    void profile(const httplib::Request& req, httplib::Response& res);
    void progress(const httplib::Request& req, httplib::Response& res);
    void spend(const httplib::Request& req, httplib::Response& res);
    void leaderboard(const httplib::Request& req, httplib::Response& res);
    void delete_account(const httplib::Request& req, httplib::Response& res);

    // The handler behind a check that the body is declared JSON ("application/json", with or
    // without parameters); anything else is answered 415. A page of another site may have a
    // browser post text/plain here unasked, but JSON only after a preflight, which is refused.
    static HttpServer::Handler json_only(HttpServer::Handler handler);

    static void reply(httplib::Response& res, int status, const nlohmann::json& body);
    static void refuse(httplib::Response& res, int status, const char* code);
    // The token of an "Authorization: Bearer" header; empty when there is none.
    static std::optional<std::string> bearer(const httplib::Request& req);
    // The caller's account; otherwise answers 401 "unauthorized" (503 when the check itself
    // failed) and gives empty.
    std::optional<AuthUser> caller(const httplib::Request& req, httplib::Response& res);
    // The caller's account when it may write now; otherwise answers as caller() does, or 429
    // "TOO_MANY_ATTEMPTS" with the seconds to wait (header Retry-After and the body's
    // "retryAfterSeconds"), and gives empty.
    std::optional<AuthUser> writer(const httplib::Request& req, httplib::Response& res);

private:
    AuthService& _auth;
    GameService& _game;
    WriteLimiter _writes;
};
