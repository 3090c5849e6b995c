/*
 * Drives Api against a transport that gives prepared answers, inside a scene tree and with the
 * session file in a test directory. A test queues its answers first, runs the call's task with
 * run_task, then checks the result, the requests recorded in sent, and the token held by Api and
 * SessionStore. A call with nothing queued ends as a network failure, which is how the tests play
 * a lost connection.
 */
#include "scripts/net/api.h"

#include "tests/support/queue_transport.h"
#include "scripts/net/api_error.h"
#include "scripts/net/api_shape.h"
#include "scripts/net/session_store.h"
#include "tests/support/test_dir.h"

class ApiTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        transport = &tree.root().add_child(std::make_unique<QueueTransport>());
        api = &tree.root().add_child(std::make_unique<Api>());
        store = std::make_shared<SessionStore>(file("session.cfg"));
        // The base address ends in a slash here and has none in a later configure call. Request
        // addresses still come out with a single slash before "api".
        api->configure(transport, "http://game.test/", store);
    }

    // One answer (status 0: none), and the result the call makes of it.
    struct AnswerCase {
        int status;
        std::string body;
        bool ok;
        std::string code;
    };
    // Takes a callable and not a task, because each case needs a fresh task of its own. A failed
    // ASSERT_TRUE leaves only this helper, so the calling test goes on after it.
    template <class Call>
    void expect_results(Call call, std::initializer_list<AnswerCase> cases) {
        for (const AnswerCase& c : cases) {
            SCOPED_TRACE(c.body);
            if (c.status) transport->answer(c.status, c.body);
            auto r = run_task(tree, call());
            ASSERT_TRUE(r);
            EXPECT_EQ(r->ok, c.ok);
            EXPECT_EQ(r->code, c.code);
        }
    }

    // The tree owns the transport and the Api; the two pointers below only refer to its nodes and
    // are good until a node is freed.
    engine::SceneTree tree;
    QueueTransport* transport = nullptr;
    Api* api = nullptr;
    std::shared_ptr<SessionStore> store;
};

TEST_F(ApiTest, SignInKeepsTheTokenInTheSessionStore) {
    // The token travels in a response header, not in the JSON body.
    transport->answer(200, "{\"user\":{}}", {{"set-auth-token", "tok-1"}});
    auto r = run_task(tree, api->authenticate("mia@example.com", "secret123"));
    ASSERT_TRUE(r && r->ok);
    EXPECT_EQ(api->token, "tok-1");
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(transport->sent[0].url, "http://game.test/api/auth/login-or-register");
    EXPECT_EQ(transport->sent[0].method, "POST");
    EXPECT_EQ(transport->sent[0].json()["email"], "mia@example.com");
    // No token is held before the sign-in, so the request must not carry an Authorization header,
    // not even an empty one.
    for (const auto& h : transport->sent[0].headers) EXPECT_EQ(h.find("Authorization"), std::string::npos);

    // A second store on the same file shows that the token and the active email were written to
    // disk, not just kept in memory.
    SessionStore fresh(file("session.cfg"));
    fresh.load();
    EXPECT_EQ(fresh.token_for("mia@example.com"), "tok-1");
    EXPECT_EQ(fresh.active_email(), "mia@example.com");

    auto& again = tree.root().add_child(std::make_unique<Api>());
    // configure alone restores the token of the active session: the test neither loads the store
    // nor signs in again.
    again.configure(transport, "http://game.test", std::make_shared<SessionStore>(file("session.cfg")));
    EXPECT_EQ(again.token, "tok-1");
}

TEST_F(ApiTest, SignInWithoutTokenHeaderIsOkAndKeepsTheToken) {
    api->use_token("old");
    transport->answer(200, "{}");
    auto r = run_task(tree, api->authenticate("a@b.c", "12345678"));
    ASSERT_TRUE(r && r->ok);
    // A success without the header must leave the token in use alone; treating the missing header
    // as an empty token would sign the player out.
    EXPECT_EQ(api->token, "old");
}

TEST_F(ApiTest, ErrorCodesOfDataCalls) {
    struct Case {
        int status;
        const char* body;
        const char* code;
    };
    // For data calls a bare 401 already means unauthorized. The session check and the deletion are
    // stricter and report the same answer as a network failure.
    const Case cases[] = {
        {401, "{\"code\":\"INVALID_EMAIL_OR_PASSWORD\"}", "INVALID_EMAIL_OR_PASSWORD"},
        {401, "", ApiError::UNAUTHORIZED},
        {500, "", ApiError::UNKNOWN},
        {400, "{\"code\":\"invalid_input\"}", "invalid_input"},
        {0, "", ApiError::NETWORK},
    };
    for (const Case& c : cases) {
        if (c.status) transport->answer(c.status, c.body);
        auto r = run_task(tree, api->fetch_profile());
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->code, c.code);
        // The body of a failed call is not passed on, even when it is valid JSON; only its code
        // survives.
        EXPECT_TRUE(r->data.empty());
    }
}

// A 429 asks for the call again later: its wait comes with the result, at least a second.
TEST_F(ApiTest, ATooManyCallsAnswerCarriesItsWait) {
    struct Case {
        int status;
        std::map<std::string, std::string> headers;
        int64_t wait_s;
    };
    // The header counts for a 429 only: "7" gives 7 there but 0 with a 503. A 429 with a missing
    // or unreadable header still gives 1, so a caller can take 0 to mean that no wait was asked
    // for.
    const Case cases[] = {
        {429, {{"retry-after", "7"}}, 7}, {429, {}, 1}, {429, {{"retry-after", "soon"}}, 1},
        {503, {{"retry-after", "7"}}, 0}, {409, {}, 0},
    };
    for (const Case& c : cases) {
        transport->answer(c.status, R"({"code":"TOO_MANY_ATTEMPTS"})", c.headers);
        auto r = run_task(tree, api->spend_coins("reroll", "reroll-1-00000000"));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->retry_after_s, c.wait_s) << c.status;
    }
}

// Only the server's own refusal says "unauthorized"; an answer that is not the server's
// (a captive portal's page, a proxy's 401, a success without a user) is no answer at all.
TEST_F(ApiTest, TheSessionCheckTrustsOnlyTheServersOwnAnswer) {
    api->use_token("t");
    // A 200 needs a user whose id is a string, so "null" and the id 7 both fail. A 401 needs a
    // code in a JSON body. The 503 keeps its own code, because that body does come from the
    // server.
    expect_results([&] { return api->get_session(); },
                   {
                       {200, R"({"user":{"id":"u1"}})", true, ""},
                       {401, R"({"code":"unauthorized"})", false, ApiError::UNAUTHORIZED},
                       {200, "null", false, ApiError::NETWORK},
                       {200, R"({"user":{"id":7}})", false, ApiError::NETWORK},
                       {200, "<html><body>Welcome to the airport Wi-Fi</body></html>", false, ApiError::NETWORK},
                       {401, "", false, ApiError::NETWORK},
                       {401, "<html>401 Authorization Required</html>", false, ApiError::NETWORK},
                       {503, R"({"code":"unavailable"})", false, "unavailable"},
                       {0, "", false, ApiError::NETWORK},
                   });
    // The first request stands for them all: the token goes out as a bearer header, and a GET has
    // no body.
    EXPECT_TRUE(transport->sent[0].has_header("Authorization: Bearer t"));
    EXPECT_EQ(transport->sent[0].method, "GET");
    EXPECT_EQ(transport->sent[0].body, "");
}

// A deletion's success removes the profile and its session on the device: a page that is
// not the server's answer must not pass for one.
TEST_F(ApiTest, ADeletionIsDoneOnlyOnTheServersOwnSuccess) {
    // The status alone proves nothing here: a 200 with a web page or an empty body gives NETWORK,
    // and so does a 401 without a code.
    expect_results([&] { return api->delete_account(); },
                   {
                       {200, R"({"deleted":true})", true, ""},
                       {200, "<html>Accept the terms to browse</html>", false, ApiError::NETWORK},
                       {200, "", false, ApiError::NETWORK},
                       {401, R"({"code":"unauthorized"})", false, ApiError::UNAUTHORIZED},
                       {401, "", false, ApiError::NETWORK},
                       {503, R"({"code":"unavailable"})", false, "unavailable"},
                   });
}

TEST_F(ApiTest, SignOutForgetsTheTokenWhateverTheAnswer) {
    // The token is put in both places, since sign-out has to clear the store as well as the Api. A
    // failed result therefore does not mean that the player is still signed in on this device.
    store->set_session("mia@example.com", "tok");
    api->use_token("tok");
    auto r = run_task(tree, api->sign_out());  // no answer at all
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->code, ApiError::NETWORK);
    EXPECT_EQ(api->token, "");
    EXPECT_EQ(store->token_for("mia@example.com"), "");
    // A POST without parameters still sends an empty JSON object.
    EXPECT_EQ(transport->sent[0].body, "{}");
}

TEST_F(ApiTest, PathsAndBodies) {
    // One answer for each of the six calls below; sent keeps the requests in the order of the
    // calls, so the indexes that follow depend on it.
    for (int i = 0; i < 6; ++i) transport->answer(200, "{\"coinBalance\":3}");
    run_task(tree, api->start_checkout_amount(35000));
    run_task(tree, api->list_packs(""));
    run_task(tree, api->list_packs("USD"));
    run_task(tree, api->poll_order("ord-1"));
    auto spend = run_task(tree, api->spend_coins("reroll", "reroll-1-0000abcd"));
    run_task(tree, api->delete_account());
    const auto& s = transport->sent;
    EXPECT_EQ(s[0].url, "http://game.test/api/game/checkout");
    // The amount goes out unscaled: 35000 in, 35000 in the body.
    EXPECT_EQ(s[0].body, "{\"amountMinor\":35000}");
    // An empty currency leaves the whole query out and does not send "currency=" with no value.
    EXPECT_EQ(s[1].url, "http://game.test/api/game/packs");
    EXPECT_EQ(s[2].url, "http://game.test/api/game/packs?currency=USD");
    EXPECT_EQ(s[3].url, "http://game.test/api/game/orders/ord-1");
    EXPECT_EQ(s[4].json()["sinkKey"], "reroll");
    EXPECT_EQ(spend->data["coinBalance"], 3);
    EXPECT_EQ(s[5].json()["confirm"], "DELETE");
    EXPECT_EQ(api->checkout_endpoint(), "http://game.test/api/game/checkout");
}

TEST_F(ApiTest, AnOrderIdCannotLeaveTheOrdersPath) {
    // Slashes, the question mark and the equals sign are percent-encoded, so the id stays one path
    // segment. Sent raw, "../account/delete" would resolve to /api/game/account/delete.
    run_task(tree, api->poll_order("../account/delete?x=1"));
    EXPECT_EQ(transport->sent[0].url, "http://game.test/api/game/orders/..%2Faccount%2Fdelete%3Fx%3D1");
}

TEST_F(ApiTest, NoTransportMeansNetwork) {
    // This Api is never configured, so it has no transport to send with. The call must still
    // finish with a result, not hang or use a null pointer.
    auto& lone = tree.root().add_child(std::make_unique<Api>());
    auto r = run_task(tree, lone.fetch_leaderboard());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code, ApiError::NETWORK);
}

TEST_F(ApiTest, NonObjectBodyOnSuccessGivesEmptyData) {
    // The body is valid JSON but not an object. The call still succeeds, and data becomes an empty
    // object, so callers can look up fields without checking its type.
    transport->answer(200, "[1,2,3]");
    auto r = run_task(tree, api->fetch_leaderboard());
    EXPECT_TRUE(r->ok);
    EXPECT_TRUE(r->data.is_object());
    EXPECT_TRUE(r->data.empty());
}

TEST_F(ApiTest, FreedApiWhileWaitingDoesNotCrash) {
    // The delay keeps the call waiting for several frames, so that the Api is freed while its task
    // is still suspended.
    transport->frames_per_answer = 5;
    transport->answer(200, "{}", {{"set-auth-token", "late"}});
    std::optional<ApiResult> out;
    // The runner has to stay in scope until the pump below is done, as it holds the running call.
    auto runner = capture(api->authenticate("a@b.c", "12345678"), out);
    api->queue_free();
    pump(
        tree, [&] { return out.has_value(); }, 30);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->code, ApiError::NETWORK);
    // The answer was a success with a token, but it came after its Api was gone: the result is a
    // network failure, and nothing may reach the store.
    EXPECT_EQ(store->token_for("a@b.c"), "");
}
