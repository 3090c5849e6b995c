/*
 * These tests send refused requests to a running server and check both the answer and that nothing
 * changed behind it. Each test builds its own ServerHarness, so account, coin balance and tables
 * start fresh and the totals checked at the end belong to that test alone. Well-formed HTTP goes
 * through the httplib client; bytes that a client library would not produce go through raw_status
 * or RawSocket. The table-driven tests sign in first, run all their cases against that one
 * account, then read the balance, so a single request wrongly accepted along the way shows up in
 * the final count.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/server/raw_socket.h"
#include "tests/server/server_harness.h"

namespace {

using nlohmann::json;

// Selects which Authorization header a case sends. Keeping the kind rather than the header text
// lets the case table be written without repeating the token, which exists only once sign_in has
// run.
enum class Token { NONE, VALID, FORGED, MALFORMED, WRONG_SCHEME, EMPTY_BEARER };

// One row of the refusal table. `name` serves only to label failures, `body` is ignored for GET,
// and `code` is compared with the error code found in the answer.
struct Case {
    const char* name;
    const char* method;
    std::string path;
    std::string body;
    Token token;
    int status;
    const char* code;
};

// Turns a Token kind into request headers. `valid` matters only to VALID and WRONG_SCHEME; the
// latter sends the real token under Basic, so a refusal there can come only from the scheme. NONE
// sends no Authorization header at all, unlike EMPTY_BEARER, which sends the scheme with nothing
// after it.
httplib::Headers headers_for(Token kind, const std::string& valid) {
    switch (kind) {
        case Token::NONE: return {};
        case Token::VALID: return {{"Authorization", "Bearer " + valid}};
        case Token::FORGED: return {{"Authorization", "Bearer " + std::string(64, 'f')}};
        case Token::MALFORMED: return {{"Authorization", "Bearer '; DROP TABLE users; --"}};
        case Token::WRONG_SCHEME: return {{"Authorization", "Basic " + valid}};
        case Token::EMPTY_BEARER: return {{"Authorization", "Bearer "}};
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new Token kind. This return covers the path after the switch.
    return {};
}

// Sends raw bytes and returns the status of the answer's first line; 0 when none came.
int raw_status(int port, const std::string& bytes) {
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int status = 0;
    // The answer is read only if the connection succeeded and the whole request went out in one
    // send. Otherwise status stays 0, which fails the callers' check for at least 400.
    if (connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        send(sock, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size())) {
        // Zero-filled and read one byte short, so the buffer always ends in a zero byte and atoi
        // cannot run past it.
        char buf[256] = {};
        // The status starts after "HTTP/1.1 ", which is 9 characters, and ends at character 12.
        // For "HTTP/1.1 400 Bad Request", buf + 9 points to "400 Bad Request" and atoi stops at
        // the space, giving 400. An answer of 12 bytes or fewer leaves 0.
        if (recv(sock, buf, sizeof(buf) - 1, 0) > 12) status = std::atoi(buf + 9);
    }
    close(sock);
    return status;
}

std::string gzip_of(const std::string& data) { return RawSocket::compressed(ContentCoding::Coding::GZIP, data); }

// A header line per piece of padding, each of `line_bytes`.
std::string padding_headers(int lines, std::size_t line_bytes) {
    std::string out;
    // The index keeps the header names distinct, and `line_bytes` counts only the value. With 300
    // lines of 60, the name, separator and line end bring the total to 21790 bytes. The blank line
    // that ends the head is left to the caller.
    for (int i = 0; i < lines; ++i) out += "X-Pad-" + std::to_string(i) + ": " + std::string(line_bytes, 'p') + "\r\n";
    return out;
}

}  // namespace

// Runs the table through the ordinary client, then checks the balance and the tables once for all
// rows. The rows share one account and one server, so their order must not matter: none of them
// may succeed.
TEST(BadInput, EveryRefusalIsA4xxWithACodeAndChangesNothing) {
    ServerHarness h;
    std::string token = h.sign_in("victim@example.com");
    // With an empty token the VALID rows would be refused for lack of sign-in, and the test would
    // no longer reach the checks on the body.
    ASSERT_FALSE(token.empty());
    // A spend that is correct in itself, so the rows using it can be refused only because of their
    // token.
    const std::string spend_ok = R"({"sinkKey":"reroll","idempotencyKey":"k1"})";
    // Rows also fix which check wins. The 16000-byte nesting case must give 400, not 413, so it
    // has to fit the body limit and fail in parsing, while the 20000-byte padding must give 413.
    // Checkout answers 501 for a good request, but 401 without a token and 400 when both packId
    // and amountMinor are given, so those checks come before the store answer.
    const Case cases[] = {
        {"malformed json", "POST", "/api/game/spend", "{\"sinkKey\":", Token::VALID, 400, "invalid_input"},
        {"deep nesting", "POST", "/api/game/spend", std::string(8000, '[') + std::string(8000, ']'), Token::VALID, 400,
         "invalid_input"},
        {"json array", "POST", "/api/game/spend", "[1,2]", Token::VALID, 400, "invalid_input"},
        {"json string", "POST", "/api/game/spend", "\"reroll\"", Token::VALID, 400, "invalid_input"},
        {"empty body", "POST", "/api/game/spend", "", Token::VALID, 400, "invalid_input"},
        {"missing key", "POST", "/api/game/spend", R"({"sinkKey":"reroll"})", Token::VALID, 400, "invalid_input"},
        {"number sink", "POST", "/api/game/spend", R"({"sinkKey":1,"idempotencyKey":"k"})", Token::VALID, 400,
         "invalid_input"},
        {"object key", "POST", "/api/game/spend", R"({"sinkKey":"reroll","idempotencyKey":{}})", Token::VALID, 400,
         "invalid_input"},
        {"empty key", "POST", "/api/game/spend", R"({"sinkKey":"reroll","idempotencyKey":""})", Token::VALID, 400,
         "invalid_input"},
        {"long key", "POST", "/api/game/spend",
         json{{"sinkKey", "reroll"}, {"idempotencyKey", std::string(129, 'k')}}.dump(), Token::VALID, 400,
         "invalid_input"},
        {"unknown sink", "POST", "/api/game/spend", R"({"sinkKey":"free_coins","idempotencyKey":"k"})", Token::VALID,
         400, "unknown_sink"},
        {"oversized body", "POST", "/api/game/spend",
         json{{"sinkKey", "reroll"}, {"idempotencyKey", "k"}, {"pad", std::string(20000, 'x')}}.dump(), Token::VALID,
         413, "payload_too_large"},
        {"no token", "POST", "/api/game/spend", spend_ok, Token::NONE, 401, "unauthorized"},
        {"forged token", "POST", "/api/game/spend", spend_ok, Token::FORGED, 401, "unauthorized"},
        {"malformed token", "POST", "/api/game/spend", spend_ok, Token::MALFORMED, 401, "unauthorized"},
        {"wrong scheme", "POST", "/api/game/spend", spend_ok, Token::WRONG_SCHEME, 401, "unauthorized"},
        {"empty bearer", "GET", "/api/game/profile", "", Token::EMPTY_BEARER, 401, "unauthorized"},
        {"forged session", "GET", "/api/auth/get-session", "", Token::FORGED, 401, "unauthorized"},
        {"forged sign-out", "POST", "/api/auth/sign-out", "{}", Token::FORGED, 401, "unauthorized"},
        {"forged delete", "POST", "/api/game/account/delete", R"({"confirm":"DELETE"})", Token::FORGED, 401,
         "unauthorized"},
        {"delete wrong type", "POST", "/api/game/account/delete", R"({"confirm":true})", Token::VALID, 400,
         "invalid_input"},
        {"login malformed", "POST", "/api/auth/login-or-register", "{email}", Token::NONE, 400, "invalid_input"},
        {"login no password", "POST", "/api/auth/login-or-register", R"({"email":"a@example.com"})", Token::NONE, 400,
         "invalid_input"},
        {"login number password", "POST", "/api/auth/login-or-register",
         R"({"email":"a@example.com","password":12345678})", Token::NONE, 400, "invalid_input"},
        {"login huge password", "POST", "/api/auth/login-or-register",
         json{{"email", "a@example.com"}, {"password", std::string(600, 'p')}}.dump(), Token::NONE, 400,
         "invalid_input"},
        {"login injection", "POST", "/api/auth/login-or-register",
         R"({"email":"x' OR '1'='1@example.com","password":"whatever1"})", Token::NONE, 400, "INVALID_EMAIL"},
        {"progress wrong type", "POST", "/api/game/progress", R"({"currentLevel":"99"})", Token::VALID, 400,
         "invalid_input"},
        {"unknown path", "GET", "/api/game/free-coins", "", Token::VALID, 404, "not_found"},
        {"unknown root", "GET", "/", "", Token::NONE, 404, "not_found"},
        {"wrong method", "GET", "/api/game/spend", "", Token::VALID, 405, "method_not_allowed"},
        {"wrong method login", "GET", "/api/auth/login-or-register", "", Token::NONE, 405, "method_not_allowed"},
        {"checkout", "POST", "/api/game/checkout", R"({"packId":"rub_100"})", Token::VALID, 501, "store_unavailable"},
        {"checkout amount", "POST", "/api/game/checkout", R"({"amountMinor":35000})", Token::VALID, 501,
         "store_unavailable"},
        {"checkout both", "POST", "/api/game/checkout", R"({"packId":"rub_100","amountMinor":35000})", Token::VALID,
         400, "invalid_input"},
        {"checkout no token", "POST", "/api/game/checkout", R"({"packId":"rub_100"})", Token::NONE, 401,
         "unauthorized"},
        {"order", "GET", "/api/game/orders/ord_123", "", Token::VALID, 404, "not_found"},
        {"apple", "POST", "/api/game/iap/apple/verify", R"({"jws":"abc"})", Token::VALID, 501, "store_unavailable"},
    };
    auto client = h.client();
    for (const Case& c : cases) {
        httplib::Headers headers = headers_for(c.token, token);
        // Only the exact text "GET" selects Get; any other method in a row is sent as POST. A row
        // for another method needs a new branch here.
        httplib::Result res = std::string(c.method) == "GET"
                                  ? client->Get(c.path.c_str(), headers)
                                  : client->Post(c.path.c_str(), headers, c.body, "application/json");
        // Must be an ASSERT: the lines below dereference the result, which holds no response when
        // the request itself failed.
        ASSERT_TRUE(res) << c.name;
        EXPECT_EQ(res->status, c.status) << c.name << ": " << res->body;
        EXPECT_EQ(ServerHarness::code_of(*res), c.code) << c.name;
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/json") << c.name;
    }
    // 50 is the untouched balance of a new account; a spend that got through would have lowered
    // it.
    EXPECT_EQ(h.coins(token), 50);
    // The one user is the account signed in above. The login rows use other addresses, so a
    // refused login that still registered its address would raise this count.
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM users"), "1");
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM spends"), "0");
}

// Sends requests that are broken at the HTTP level, below the JSON checks, and then uses the same
// server again to show that it survived them.
TEST(BadInput, BrokenRequestsAreRefusedAndTheServerGoesOn) {
    ServerHarness h;
    // Several of these never finish what they announce: the second promises 99999999 bytes and
    // sends none. raw_status sends nothing more and waits for an answer, so the server has to
    // refuse on the head alone.
    const std::string broken[] = {
        "GARBAGE\r\n\r\n",
        "POST /api/game/spend HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\n",
        "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
        // One request of a path this long once overflowed the stack of a regular expression.
        "GET /api/game/orders/" + std::string(7000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /terms HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(9000, 'h') + "\r\n\r\n",
        "GET /terms HTTP/1.1\r\nHost: x\r\n" + padding_headers(300, 60) + "\r\n",
        "POST /api/game/spend HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n{}",
        "POST /api/game/spend HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
    };
    for (const std::string& bytes : broken) {
        int status = raw_status(h.server().port(), bytes);
        // Any 4xx will do, since the fitting code differs by kind of breakage. A connection
        // dropped without an answer gives 0 and fails here. Only the first 40 bytes are printed
        // because some requests run to thousands.
        EXPECT_GE(status, 400) << bytes.substr(0, 40);
        EXPECT_LT(status, 500) << bytes.substr(0, 40);
    }
    // A fresh sign-in needs the server to parse, store and answer normally after all the broken
    // requests.
    EXPECT_FALSE(h.sign_in("still@example.com").empty());
}

TEST(LegalPages, TermsAndPrivacyAreHtml) {
    ServerHarness h;
    for (const char* path : {"/terms", "/privacy"}) {
        httplib::Result res = h.get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        // rfind with position 0 matches only at the start, so this is a prefix test: "text/html;
        // charset=utf-8" passes too.
        EXPECT_EQ(res->get_header_value("Content-Type").rfind("text/html", 0), 0u) << path;
        EXPECT_NE(res->body.find("<h1>"), std::string::npos) << path;
    }
}

// The body limit holds however the body comes: announced, chunked or compressed. Each case
// streams its pieces and stops as soon as the server has answered.
TEST(BadInput, OversizedBodiesAreRefusedWhateverTheirEncoding) {
    ServerHarness h;
    std::string token = h.sign_in("victim@example.com");
    ASSERT_FALSE(token.empty());
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    const std::string last_chunk = "0\r\n\r\n";
    // Content-Length must count the compressed bytes, as those are what travels, so this takes the
    // already compressed body.
    auto gzip_length = [](const std::string& body) {
        return "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    };
    // Ten MiB of one repeated byte compresses to a small fraction of its size, so the size that
    // breaks the limit appears only on decompression.
    const std::string bomb = gzip_of(std::string(10 * 1024 * 1024, '\0'));
    // Keeps the case meaningful: if the compressed form were itself over the limit, a 413 would
    // say nothing about the decompressed size.
    ASSERT_LT(bomb.size(), 16u * 1024);
    const std::string spend = gzip_of(R"({"sinkKey":"reroll","idempotencyKey":"k-2"})");
    // Hides the outer Case within this test. The request body is `piece` sent `pieces` times and
    // then `end`, with chunk framing already applied to both. `headers` must end in a line break,
    // because the sender adds only the blank line. An empty `code` marks a request that should
    // succeed.
    struct Case {
        const char* name;
        std::string headers;
        std::string piece;
        int pieces;
        std::string end;
        int status;
        const char* code;
    };
    // The second case sends 17 chunks of 1024 bytes, 17408 in all, so each chunk is small and only
    // the running total goes over. The first sends up to 1024 chunks of 64 KiB, which is 64 MiB if
    // the server never answers early.
    const Case cases[] = {
        {"chunked, 64 MB", chunked, RawSocket::chunk(std::string(64 * 1024, 'x')), 1024, last_chunk, 413,
         "payload_too_large"},
        {"chunked, just over", chunked, RawSocket::chunk(std::string(1024, ' ')), 17, last_chunk, 413,
         "payload_too_large"},
        {"gzip, 10 KB to 10 MB", gzip_length(bomb), bomb, 1, "", 413, "payload_too_large"},
        {"gzip and chunked, 10 MB", "Content-Encoding: gzip\r\n" + chunked, RawSocket::chunk(bomb), 1, last_chunk, 413,
         "payload_too_large"},
        {"unknown encoding", "Content-Encoding: zstd\r\nContent-Length: 4\r\n", "abcd", 1, "", 415,
         "unsupported_media_type"},
        // Within the limit both codings are still read.
        {"chunked spend", chunked, RawSocket::chunk(R"({"sinkKey":"reroll","idempotencyKey":"k-1"})"), 1, last_chunk,
         200, ""},
        {"gzip spend", gzip_length(spend), spend, 1, "", 200, ""},
    };
    for (const Case& c : cases) {
        // A new connection per case, since a refusal may leave part of a body unread and the
        // stream unusable for another request.
        RawSocket s(h.server().port());
        ASSERT_TRUE(s.connected()) << c.name;
        ASSERT_TRUE(s.send_all("POST /api/game/spend HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                               "\r\nContent-Type: application/json\r\n" + c.headers + "\r\n"))
            << c.name;
        bool all_sent = true;
        for (int i = 0; i < c.pieces && all_sent; ++i) all_sent = s.send_unless_answered(c.piece);
        // The closing chunk is sent only when the whole body went out; after an early answer there
        // is nothing left to finish.
        if (all_sent) s.send_all(c.end);
        EXPECT_EQ(s.read_status(10000), c.status) << c.name;
        std::size_t split = s.last_answer.find("\r\n\r\n");
        std::string body = split == std::string::npos ? "" : s.last_answer.substr(split + 4);
        // The two accepted spends carry an empty code, so for them the status alone is checked.
        if (*c.code) {
            EXPECT_EQ(json::parse(body, nullptr, false).value("code", ""), c.code) << c.name << ": " << body;
        }
    }
    // The two accepted spends cost one coin each: 50 - 2 = 48. They use different idempotency
    // keys, k-1 and k-2, so the second counts as a spend of its own. Any oversized request taken
    // as a spend would alter the total.
    EXPECT_EQ(h.coins(token), 48);
}

// A head that a proxy in front could frame as other requests than the server does is refused
// whole, and its connection closed: nothing in it is answered or done.
TEST(BadInput, HeadsThatCanBeFramedTwoWaysAreRefused) {
    using namespace std::string_literals;
    ServerHarness h;
    std::string token = h.sign_in("victim@example.com");
    ASSERT_FALSE(token.empty());
    const std::string body = R"({"sinkKey":"reroll","idempotencyKey":"hidden"})";
    // A complete, authorized spend. Placed after a head ended by bare line feeds, it would run as
    // a second request if the server accepted "\n\n" as the end of the first.
    const std::string hidden_spend =
        "POST /api/game/spend HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // Each entry breaks one rule: bare LF, bare CR, a NUL byte, a missing Host or two of them. The
    // NUL entry needs the s suffix, since a plain literal would be cut at the NUL when turned into
    // a std::string.
    const std::string heads[] = {
        "GET /terms HTTP/1.1\r\nHost: x\nX-A: 1\r\n\r\n",
        "GET /terms HTTP/1.1\r\nHost: x\n\n" + hidden_spend,
        "GET /terms HTTP/1.1\nHost: x\r\n\r\n",
        "GET /terms HTTP/1.1\r\nHost: x\rX-A: 1\r\n\r\n",
        "GET /terms HTTP/1.1\r\nHost: x\r\nX-A: 1\0\r\n\r\n"s,
        "GET /terms HTTP/1.1\r\nX-A: 1\r\n\r\n",
        "GET /terms HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n",
    };
    for (const std::string& head : heads) {
        RawSocket s(h.server().port());
        ASSERT_TRUE(s.send_all(head));
        // Dumping the head as JSON escapes its control characters, so a failure message shows \r,
        // \n and the NUL instead of printing them raw.
        EXPECT_EQ(s.read_status(5000), 400) << json(head).dump();
        // The search starts at index 1 to pass over the status line at the start of the answer; a
        // further "HTTP/1.1" would mean that a second request was answered.
        EXPECT_EQ(s.last_answer.find("HTTP/1.1", 1), std::string::npos) << json(head).dump();
        EXPECT_TRUE(s.closed_within(5000)) << json(head).dump();
    }
    // Shows that the hidden spend was not carried out, even without a visible answer.
    EXPECT_EQ(h.coins(token), 50);
    // HTTP/1.0 needs no Host.
    RawSocket old(h.server().port());
    ASSERT_TRUE(old.send_all("GET /terms HTTP/1.0\r\n\r\n"));
    EXPECT_EQ(old.read_status(5000), 200);
}

// A page of another site can have the player's browser post text/plain or a form here
// without asking first; JSON only after a preflight. So the calls take JSON only when it is
// declared JSON, and a cross-site flood of wrong passwords locks no one out.
TEST(BadInput, JsonCallsTakeOnlyBodiesDeclaredJson) {
    ServerSettings settings = ServerHarness::test_settings();
    // Set low so that this test would trip it: the login call is posted once per refused type,
    // seven wrong passwords against a threshold of 3. The 60-second lock would then still hold
    // when the right password is tried at the end.
    settings.login_free_failures = 3;
    settings.login_base_lock_s = 60;
    ServerHarness h(settings);
    const std::string email = "victim@example.com";
    std::string token = h.sign_in(email, "the real one");
    ASSERT_FALSE(token.empty());
    struct Call {
        const char* path;
        std::string body;
    };
    // Each body is well-formed for its path and is sent with a real token, so the declared type is
    // what must cause the refusal. Several would leave a trace if taken: a spent coin, a raised
    // level, an ended session or a deleted account.
    const Call calls[] = {
        {"/api/auth/login-or-register", json{{"email", email}, {"password", "a wrong guess"}}.dump()},
        {"/api/auth/sign-out", "{}"},
        {"/api/game/progress", R"({"currentLevel":5})"},
        {"/api/game/spend", R"({"sinkKey":"reroll","idempotencyKey":"cross-site"})"},
        {"/api/game/account/delete", R"({"confirm":"DELETE"})"},
        {"/api/game/checkout", R"({"packId":"rub_100"})"},
        {"/api/game/iap/apple/verify", R"({"jws":"abc"})"},
    };
    // "application/jsonx" catches a check that compares only the beginning of the type, and
    // "text/json" one that merely looks for the word json.
    const char* refused_types[] = {"text/plain",
                                   "text/plain; charset=utf-8",
                                   "application/x-www-form-urlencoded",
                                   "multipart/form-data; boundary=x",
                                   "application/jsonx",
                                   "text/json",
                                   ""};
    auto client = h.client();
    for (const Call& call : calls) {
        for (const char* type : refused_types) {
            httplib::Result res = client->Post(call.path, {{"Authorization", "Bearer " + token}}, call.body, type);
            ASSERT_TRUE(res) << call.path << " as " << type;
            EXPECT_EQ(res->status, 415) << call.path << " as " << type;
            EXPECT_EQ(ServerHarness::code_of(*res), "unsupported_media_type") << call.path << " as " << type;
        }
    }
    // Reading the balance with the same token also shows that neither the sign-out nor the account
    // deletion took effect.
    EXPECT_EQ(h.coins(token), 50);
    // The refused progress call asked for level 5; the profile must still show the starting 0.
    EXPECT_EQ(ServerHarness::json_of(*h.get("/api/game/profile", token))["currentLevel"], 0);
    // A preflight is refused, so a browser sends no cross-site JSON.
    httplib::Result preflight =
        client->Options("/api/auth/login-or-register", {{"Origin", "https://elsewhere.example"},
                                                        {"Access-Control-Request-Method", "POST"},
                                                        {"Access-Control-Request-Headers", "content-type"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 405);
    EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));
    // JSON with parameters, in any case, is taken; the owner was never locked out.
    const json right = {{"email", email}, {"password", "the real one"}};
    // Covers a parameter, different letter case and a space before the semicolon. A 200 with the
    // right password also proves that the seven refused guesses were not counted as failures.
    for (const char* type :
         {"application/json; charset=utf-8", "Application/JSON", "application/json ;charset=UTF-8"}) {
        httplib::Result res = client->Post("/api/auth/login-or-register", right.dump(), type);
        ASSERT_TRUE(res) << type;
        EXPECT_EQ(res->status, 200) << type;
    }
}
