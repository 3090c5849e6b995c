/*
 * Translates HTTP requests into calls on the account and game services, and their outcomes into
 * JSON answers. Handlers that need the account behind a token get it from caller() or writer();
 * when those come back empty the refusal is already written, so the handler must return without
 * touching the response. Body fields are read first and judged afterwards through the body's ok(),
 * before a service sees them. A service that could not do its work ends as 503 "unavailable", kept
 * apart from refusals the client caused.
 */
#include "server/api_handlers.h"

#include <strings.h>

#include <string_view>

#include "server/json_request.h"
#include "server/utf8_text.h"

namespace {

// Inclusive upper bounds for a progress push: level 10,000,000 passes and 10,000,001 is answered
// 400. MAX_FISH lies below 2^53, so a JSON reader that keeps numbers as doubles still holds it
// exactly.
constexpr std::int64_t MAX_LEVEL = 10'000'000;
constexpr std::int64_t MAX_FISH = 1'000'000'000'000'000;
constexpr std::int64_t MAX_AVATAR = 63;
constexpr std::size_t MAX_KEY_BYTES = 128;
constexpr const char* DELETE_CONFIRMATION = "DELETE";

// Shared by profile() and progress(), so the client reads the same shape after fetching and after
// pushing.
nlohmann::json profile_json(const Profile& p) {
    return {{"name", p.name},
            {"avatarIndex", p.avatar_index},
            {"currentLevel", p.current_level},
            {"totalFish", p.total_fish},
            {"coinBalance", p.coins}};
}

// The id goes out as a string because a JSON reader that keeps numbers as doubles would round ids
// above 2^53.
nlohmann::json user_json(const AuthUser& user) { return {{"id", std::to_string(user.id)}, {"email", user.email}}; }

// An absent value passes, since a progress update may leave out any field; a present one must lie
// in 0..max, both ends included.
bool in_range(const std::optional<std::int64_t>& value, std::int64_t max) {
    return !value || (*value >= 0 && *value <= max);
}

// A name as players may set it: clean text, without the invisible characters that would
// reorder or hide what other players see around it, then 1 to MAX_NAME_CHARS characters, not
// blank. Empty when the name sent is not fit.
std::optional<std::string> display_name(const std::string& sent) {
    if (!Utf8Text::is_clean(sent)) return std::nullopt;
    std::string name = Utf8Text::without_invisible_controls(sent);
    // Counted after the removal, so a name made up only of removed characters counts 0 and is
    // refused. The limit is in characters, not bytes.
    std::size_t count = Utf8Text::char_count(name);
    if (count < 1 || count > AuthService::MAX_NAME_CHARS || name.find_first_not_of(' ') == std::string::npos) {
        return std::nullopt;
    }
    return name;
}

// Compares the media type without its parameters and regardless of case: "Application/JSON ;
// charset=utf-8" is cut at the semicolon, trimmed to 16 characters and matches. With no semicolon,
// find() gives npos and substr() keeps the whole text. An empty header does not match.
bool is_json(const std::string& content_type) {
    static constexpr std::string_view JSON = "application/json";
    std::string_view type = std::string_view(content_type).substr(0, content_type.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
    // The sizes are compared first because the view is not NUL-terminated at its end; strncasecmp
    // then stays inside it.
    return type.size() == JSON.size() && strncasecmp(type.data(), JSON.data(), JSON.size()) == 0;
}

// Accepts 1 to 128 printable ASCII characters without spaces. Bytes above 0x7E fail whether char
// is signed or not: they are either negative, so below '!', or greater than '~'.
bool valid_key(const std::string& key) {
    if (key.empty() || key.size() > MAX_KEY_BYTES) return false;
    for (char c : key) {
        if (c < '!' || c > '~') return false;
    }
    return true;
}

}  // namespace

// The handler is moved into the returned closure, which keeps it alive as long as the wrapper. A
// request without a Content-Type reads as an empty type and gets the 415 too.
HttpServer::Handler ApiHandlers::json_only(HttpServer::Handler handler) {
    return [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        if (!is_json(req.get_header_value("Content-Type"))) return refuse(res, 415, "unsupported_media_type");
        handler(req, res);
    };
}

void ApiHandlers::reply(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    // The replace mode swaps invalid UTF-8 for the replacement character; the default mode would
    // throw from dump() instead. The -1 keeps the body on one line.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void ApiHandlers::refuse(httplib::Response& res, int status, const char* code) { reply(res, status, {{"code", code}}); }

// Callers can tell three cases apart: no header gives nullopt, a header with another scheme or no
// token gives an empty string, and otherwise the token comes back. leaderboard() relies on the
// difference between the first two.
std::optional<std::string> ApiHandlers::bearer(const httplib::Request& req) {
    static constexpr char SCHEME[] = "Bearer ";
    static constexpr std::size_t SCHEME_LEN = sizeof(SCHEME) - 1;
    if (!req.has_header("Authorization")) return std::nullopt;
    std::string value = req.get_header_value("Authorization");
    if (value.size() < SCHEME_LEN || strncasecmp(value.c_str(), SCHEME, SCHEME_LEN) != 0) return std::string();
    // Skips extra spaces: in "Bearer   abc" the search starts at 7 and finds the token at 9. The
    // scheme name matches in either case.
    std::size_t begin = value.find_first_not_of(' ', SCHEME_LEN);
    return begin == std::string::npos ? std::string() : value.substr(begin);
}

std::optional<AuthUser> ApiHandlers::caller(const httplib::Request& req, httplib::Response& res) {
    std::optional<std::string> token = bearer(req);
    AuthUser user;
    // A missing header is treated like an unknown token, and an empty token is turned down by
    // user_for_token() before it reaches the database.
    Lookup found = token ? _auth.user_for_token(*token, user) : Lookup::MISSING;
    if (found == Lookup::FOUND) return user;
    // The game forgets a session answered 401: a fault of ours must not read as one.
    if (found == Lookup::FAILED) {
        refuse(res, 503, "unavailable");
    } else {
        refuse(res, 401, "unauthorized");
    }
    return std::nullopt;
}

std::optional<AuthUser> ApiHandlers::writer(const httplib::Request& req, httplib::Response& res) {
    std::optional<AuthUser> user = caller(req, res);
    if (!user) return std::nullopt;
    // Asked only once the account is known, because the allowance is kept per account id. Zero
    // means the write may go ahead; another value is the number of seconds to wait.
    std::int64_t wait_s = _writes.take(user->id);
    if (wait_s == 0) return user;
    res.set_header("Retry-After", std::to_string(wait_s));
    reply(res, 429, {{"code", "TOO_MANY_ATTEMPTS"}, {"retryAfterSeconds", wait_s}});
    return std::nullopt;
}

void ApiHandlers::login_or_register(const httplib::Request& req, httplib::Response& res) {
    JsonRequest body(req.body);
    std::optional<std::string> email = body.text("email");
    std::optional<std::string> password = body.text("password");
    if (!body.ok() || !email || !password) return refuse(res, 400, "invalid_input");

    // The peer address goes along as the client, which the service uses as a key for its counts of
    // failed guesses and new accounts.
    AuthService::SignIn result = _auth.login_or_register(*email, *password, req.remote_addr);
    switch (result.outcome) {
        case AuthService::Outcome::SIGNED_IN:
            // The token travels in this header and not in the body, and no-store keeps caches from
            // holding on to the response that carries it.
            res.set_header(TOKEN_HEADER, result.token);
            res.set_header("Cache-Control", "no-store");
            return reply(res, 200, {{"user", user_json(result.user)}, {"registered", result.registered}});
        case AuthService::Outcome::BAD_EMAIL: return refuse(res, 400, "INVALID_EMAIL");
        case AuthService::Outcome::BAD_PASSWORD: return refuse(res, 400, "invalid_input");
        case AuthService::Outcome::PASSWORD_TOO_SHORT: return refuse(res, 422, "PASSWORD_TOO_SHORT");
        case AuthService::Outcome::WRONG_PASSWORD: return refuse(res, 401, "INVALID_EMAIL_OR_PASSWORD");
        case AuthService::Outcome::LOCKED:
            res.set_header("Retry-After", std::to_string(result.retry_after_s));
            return reply(res, 429, {{"code", "TOO_MANY_ATTEMPTS"}, {"retryAfterSeconds", result.retry_after_s}});
        case AuthService::Outcome::BUSY:
            res.set_header("Retry-After", std::to_string(result.retry_after_s));
            return reply(res, 503, {{"code", "unavailable"}, {"retryAfterSeconds", result.retry_after_s}});
        // Leaves the switch for the shared 503 below, which also covers a value that matches no
        // case.
        case AuthService::Outcome::UNAVAILABLE: break;
    }
    refuse(res, 503, "unavailable");
}

void ApiHandlers::get_session(const httplib::Request& req, httplib::Response& res) {
    std::optional<AuthUser> user = caller(req, res);
    if (!user) return;
    reply(res, 200, {{"user", user_json(*user)}, {"session", {{"expiresAt", user->expires_at}}}});
}

// Works on the token directly instead of through caller(), as the deletion itself tells whether a
// session existed. Signing out twice therefore gives 200, then 401. An expired session whose row
// is still stored also gives 200, because the deletion does not look at the expiry.
void ApiHandlers::sign_out(const httplib::Request& req, httplib::Response& res) {
    std::optional<std::string> token = bearer(req);
    Lookup revoked = token ? _auth.sign_out(*token) : Lookup::MISSING;
    if (revoked == Lookup::FAILED) return refuse(res, 503, "unavailable");
    if (revoked == Lookup::MISSING) return refuse(res, 401, "unauthorized");
    reply(res, 200, nlohmann::json::object());
}

void ApiHandlers::profile(const httplib::Request& req, httplib::Response& res) {
    std::optional<AuthUser> user = caller(req, res);
    if (!user) return;
    std::optional<Profile> p = _game.profile(user->id);
    if (!p) return refuse(res, 503, "unavailable");
    reply(res, 200, profile_json(*p));
}

// The limiter is asked before the body is parsed, so a request with a bad body has passed through
// it as well. The answer carries the profile returned by the service, not the values sent.
void ApiHandlers::progress(const httplib::Request& req, httplib::Response& res) {
    std::optional<AuthUser> user = writer(req, res);
    if (!user) return;
    JsonRequest body(req.body);
    std::optional<std::string> sent_name = body.text("name");
    ProgressUpdate update{.current_level = body.integer("currentLevel"),
                          .total_fish = body.integer("totalFish"),
                          .name = sent_name ? display_name(*sent_name) : std::nullopt,
                          .avatar_index = body.integer("avatarIndex")};
    // display_name() gives empty for an unfit name, which alone would look like no name sent.
    // Comparing the two has_value() results turns that case into a 400 instead of dropping the
    // name silently.
    if (!body.ok() || !in_range(update.current_level, MAX_LEVEL) || !in_range(update.total_fish, MAX_FISH) ||
        !in_range(update.avatar_index, MAX_AVATAR) || sent_name.has_value() != update.name.has_value()) {
        return refuse(res, 400, "invalid_input");
    }
    std::optional<Profile> p = _game.push_progress(user->id, update);
    if (!p) return refuse(res, 503, "unavailable");
    reply(res, 200, profile_json(*p));
}

// The client names the sink and a key but no price; the cost and balance in the answer come from
// the service. A refusal for too few coins also carries the balance, so the client can correct
// what it shows.
void ApiHandlers::spend(const httplib::Request& req, httplib::Response& res) {
    std::optional<AuthUser> user = writer(req, res);
    if (!user) return;
    JsonRequest body(req.body);
    std::optional<std::string> sink = body.text("sinkKey");
    std::optional<std::string> key = body.text("idempotencyKey");
    if (!body.ok() || !sink || !key || !valid_key(*key)) return refuse(res, 400, "invalid_input");

    GameService::Spend result = _game.spend(user->id, *sink, *key);
    switch (result.outcome) {
        case GameService::SpendOutcome::DEBITED:
            return reply(res, 200,
                         {{"coinBalance", result.balance}, {"spent", result.cost}, {"replayed", result.replayed}});
        case GameService::SpendOutcome::INSUFFICIENT:
            return reply(res, 409, {{"code", "insufficient_coins"}, {"coinBalance", result.balance}});
        case GameService::SpendOutcome::UNKNOWN_SINK: return refuse(res, 400, "unknown_sink");
        case GameService::SpendOutcome::KEY_REUSED: return refuse(res, 422, "idempotency_key_reused");
        case GameService::SpendOutcome::UNAVAILABLE: break;
    }
    refuse(res, 503, "unavailable");
}

void ApiHandlers::leaderboard(const httplib::Request& req, httplib::Response& res) {
    std::optional<std::int64_t> me;
    // Signing in is optional here: without an Authorization header the table is read with no
    // account marked. A header that is present must hold up, so a stale token gets 401 rather than
    // an anonymous table.
    if (bearer(req)) {
        std::optional<AuthUser> user = caller(req, res);
        if (!user) return;
        me = user->id;
    }
    std::optional<std::vector<LeaderEntry>> rows = _game.leaderboard(me);
    if (!rows) return refuse(res, 503, "unavailable");
    // Made an array explicitly, so an empty table is sent as [] and not as null.
    nlohmann::json entries = nlohmann::json::array();
    for (const LeaderEntry& row : *rows) {
        entries.push_back({{"name", row.name},
                           {"currentLevel", row.current_level},
                           {"totalFish", row.total_fish},
                           {"isMe", row.is_me}});
    }
    reply(res, 200, {{"entries", entries}});
}

void ApiHandlers::delete_account(const httplib::Request& req, httplib::Response& res) {
    std::optional<AuthUser> user = caller(req, res);
    if (!user) return;
    JsonRequest body(req.body);
    std::optional<std::string> confirm = body.text("confirm");
    if (!body.ok()) return refuse(res, 400, "invalid_input");
    // An empty optional is unequal to the constant, so a missing field is refused here just like a
    // wrong word. The match is exact: "delete" is not enough.
    if (confirm != DELETE_CONFIRMATION) return refuse(res, 400, "confirm_required");
    if (!_auth.delete_account(user->id)) return refuse(res, 503, "unavailable");
    reply(res, 200, {{"deleted", true}});
}
