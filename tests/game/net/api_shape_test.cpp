/*
 * Checks how raw HTTP answers become values the client can use: header lines and a body go into
 * HttpResponse, and ApiShape then draws error codes, typed fields and player messages from them.
 * Malformed input ends in null, an empty object or the caller's default, not in an exception. The
 * last test fills the shared translation server, so it clears it before and after.
 */
#include "scripts/net/api_shape.h"

#include <gtest/gtest.h>

#include "engine/base/translation_server.h"
#include "scripts/net/api_error.h"

TEST(HttpResponse, HeadersAndJson) {
    // Six lines leave three headers: ": skipped" has no name, "no colon" has no separator, and
    // "dup: 2 " replaces " Dup : 1" because names ignore case. A line splits at its first colon
    // only, which keeps the colons inside the X-Url value.
    HttpResponse resp(200,
                      HttpResponse::parse_header_lines({"Set-Auth-Token: abc", "X-Url: http://a:1/b", ": skipped",
                                                        "no colon", " Dup : 1", "dup: 2 "}),
                      "{\"a\":1}");
    EXPECT_EQ(resp.header("Set-Auth-Token"), "abc");
    EXPECT_EQ(resp.header("x-url"), "http://a:1/b");
    EXPECT_EQ(resp.header("dup"), "2");
    EXPECT_EQ(resp.header("absent"), "");
    EXPECT_EQ(resp.headers.size(), 3u);
    EXPECT_EQ(resp.json()["a"], 1);
    EXPECT_TRUE(HttpResponse(200, {}, "").json().is_null());
    EXPECT_TRUE(HttpResponse(200, {}, "{oops").json().is_null());
    // Nested so deep that copying it would overflow the stack: no JSON the client reads.
    const std::string deep = "{\"a\":" + std::string(300000, '[') + std::string(300000, ']') + "}";
    EXPECT_TRUE(HttpResponse(200, {}, deep).json().is_null());
    EXPECT_EQ(ApiShape::dict_of(HttpResponse(200, {}, deep).json()), nlohmann::json::object());
    EXPECT_TRUE(resp.ok());
    EXPECT_FALSE(HttpResponse(300, {}, "").ok());
}

TEST(ApiShape, ErrorCodes) {
    struct Case {
        int status;
        const char* body;
        const char* code;
    };
    // Status 0 wins over any code in the body. Otherwise a non-empty string code is taken as it
    // is; without one, 401 becomes UNAUTHORIZED and the other statuses here UNKNOWN. A numeric
    // code or an array body counts as having no code.
    const Case cases[] = {
        {401, "{\"code\":\"INVALID_EMAIL_OR_PASSWORD\"}", "INVALID_EMAIL_OR_PASSWORD"},
        {401, "", ApiError::UNAUTHORIZED},
        {500, "", ApiError::UNKNOWN},
        {400, "{\"code\":\"invalid_input\"}", "invalid_input"},
        {0, "{\"code\":\"ignored\"}", ApiError::NETWORK},
        {409, "{\"code\":\"\"}", ApiError::UNKNOWN},
        {422, "[1,2]", ApiError::UNKNOWN},
        {401, "{\"code\":7}", ApiError::UNAUTHORIZED},
    };
    for (const Case& c : cases) EXPECT_EQ(ApiShape::error_code(HttpResponse(c.status, {}, c.body)), c.code) << c.body;
}

TEST(ApiShape, LenientFields) {
    // Types are not converted into each other: 1 is neither a string nor true, and "true" is not a
    // bool. Fractions are cut toward zero, so -2.9 gives -2, where rounding down would give -3.
    nlohmann::json d = {{"s", "x"}, {"b", true}, {"one", 1}, {"r", 2.9}, {"n", -2.9}, {"t", "true"}};
    EXPECT_EQ(ApiShape::str_field(d, "s", "def"), "x");
    EXPECT_EQ(ApiShape::str_field(d, "one", "def"), "def");
    EXPECT_TRUE(ApiShape::bool_field(d, "b", false));
    EXPECT_FALSE(ApiShape::bool_field(d, "one", false));
    EXPECT_FALSE(ApiShape::bool_field(d, "t", false));
    EXPECT_EQ(ApiShape::int_field(d, "r", 0), 2);
    EXPECT_EQ(ApiShape::int_field(d, "n", 0), -2);
    EXPECT_EQ(ApiShape::int_field(d, "missing", 5), 5);
    EXPECT_EQ(ApiShape::int_field(d, "s", 5), 5);
    EXPECT_EQ(ApiShape::int_field(nlohmann::json::array(), "r", 5), 5);
    // 1e300 fits no integer type, and casting it would be undefined behaviour, so the default
    // comes back.
    EXPECT_EQ(ApiShape::int_field({{"huge", 1e300}}, "huge", 5), 5);
    for (const auto& v : {nlohmann::json(nullptr), nlohmann::json::array(), nlohmann::json(3), nlohmann::json("x")})
        EXPECT_EQ(ApiShape::dict_of(v), nlohmann::json::object());
}

TEST(ApiShape, JsonHeaders) {
    // An empty token must add no Authorization line at all, hence the comparison with the full
    // list.
    EXPECT_EQ(ApiShape::json_headers(""),
              (std::vector<std::string>{"Content-Type: application/json", "Accept: application/json"}));
    EXPECT_EQ(ApiShape::json_headers("t").back(), "Authorization: Bearer t");
}

TEST(ApiShape, ErrorMessagesFallBackToUnknown) {
    engine::TranslationServer::clear();
    engine::TranslationServer::add_catalogue(
        "en", {{"ERR_network", "No connection"}, {"ERR_unknown", "Something went wrong"}});
    engine::TranslationServer::set_language("en");
    EXPECT_EQ(ApiShape::error_message(ApiError::NETWORK), "No connection");
    // The catalogue has no text for this code, so the player sees the ERR_unknown text and not a
    // bare key.
    EXPECT_EQ(ApiShape::error_message("no_such_code"), "Something went wrong");
    engine::TranslationServer::clear();
}
