#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/server/server_harness.h"

namespace {

using nlohmann::json;

enum class Token { NONE, VALID, FORGED, MALFORMED, WRONG_SCHEME, EMPTY_BEARER };

struct Case {
    const char* name;
    const char* method;
    std::string path;
    std::string body;
    Token token;
    int status;
    const char* code;
};

httplib::Headers headers_for(Token kind, const std::string& valid) {
    switch (kind) {
    case Token::NONE: return {};
    case Token::VALID: return {{"Authorization", "Bearer " + valid}};
    case Token::FORGED: return {{"Authorization", "Bearer " + std::string(64, 'f')}};
    case Token::MALFORMED: return {{"Authorization", "Bearer '; DROP TABLE users; --"}};
    case Token::WRONG_SCHEME: return {{"Authorization", "Basic " + valid}};
    case Token::EMPTY_BEARER: return {{"Authorization", "Bearer "}};
    }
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
    if (connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        send(sock, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size())) {
        char buf[256] = {};
        if (recv(sock, buf, sizeof(buf) - 1, 0) > 12) status = std::atoi(buf + 9);
    }
    close(sock);
    return status;
}

}  // namespace

TEST(BadInput, EveryRefusalIsA4xxWithACodeAndChangesNothing) {
    ServerHarness h;
    std::string token = h.sign_in("victim@example.com");
    ASSERT_FALSE(token.empty());
    const std::string spend_ok = R"({"sinkKey":"reroll","idempotencyKey":"k1"})";
    const Case cases[] = {
        {"malformed json", "POST", "/api/game/spend", "{\"sinkKey\":", Token::VALID, 400, "invalid_input"},
        {"deep nesting", "POST", "/api/game/spend", std::string(8000, '[') + std::string(8000, ']'), Token::VALID,
         400, "invalid_input"},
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
        {"unknown sink", "POST", "/api/game/spend", R"({"sinkKey":"free_coins","idempotencyKey":"k"})",
         Token::VALID, 400, "unknown_sink"},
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
        {"login no password", "POST", "/api/auth/login-or-register", R"({"email":"a@example.com"})", Token::NONE,
         400, "invalid_input"},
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
        httplib::Result res = std::string(c.method) == "GET"
                                  ? client->Get(c.path.c_str(), headers)
                                  : client->Post(c.path.c_str(), headers, c.body, "application/json");
        ASSERT_TRUE(res) << c.name;
        EXPECT_EQ(res->status, c.status) << c.name << ": " << res->body;
        EXPECT_EQ(ServerHarness::code_of(*res), c.code) << c.name;
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/json") << c.name;
    }
    EXPECT_EQ(h.coins(token), 50);
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM users"), "1");
    EXPECT_EQ(query_db(h.db_path(), "SELECT count(*) FROM spends"), "0");
}

TEST(BadInput, BrokenRequestsAreRefusedAndTheServerGoesOn) {
    ServerHarness h;
    const std::string broken[] = {
        "GARBAGE\r\n\r\n",
        "POST /api/game/spend HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999\r\n\r\n",
        "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n",
    };
    for (const std::string& bytes : broken) {
        int status = raw_status(h.server().port(), bytes);
        EXPECT_GE(status, 400) << bytes.substr(0, 40);
        EXPECT_LT(status, 500) << bytes.substr(0, 40);
    }
    EXPECT_FALSE(h.sign_in("still@example.com").empty());
}

TEST(LegalPages, TermsAndPrivacyAreHtml) {
    ServerHarness h;
    for (const char* path : {"/terms", "/privacy"}) {
        httplib::Result res = h.get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_EQ(res->get_header_value("Content-Type").rfind("text/html", 0), 0u) << path;
        EXPECT_NE(res->body.find("<h1>"), std::string::npos) << path;
    }
}
