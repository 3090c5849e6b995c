/*
 * Drives a server over HTTP through the ways to get coins: packs and custom amounts paid on the
 * test payment page, and App Store purchases proved by a signed token. The fixture writes the
 * public half of a fresh key to a file before the server starts and signs transactions with the
 * private half. Its helpers fall back to the buyer's token, so a test mostly states what should
 * change: the order's status, the coin balance or a database row. The tests after the fixture's
 * start servers of their own, because they need other settings.
 */
#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/platform/es256_key.h"
#include "server/store_catalog.h"
#include "tests/server/server_harness.h"

namespace {

using nlohmann::json;

// The server must accept this bundle id for the purchases here to count; a payload with another
// one is answered wrong_bundle.
constexpr const char* BUNDLE = "com.brambleway.plimm";

// A server with the test payment page on and an App Store key of this test run.
class StoreTest : public ::testing::Test {
protected:
    // The key file has to exist before the harness is built, since the settings carry just its
    // path. A failed ASSERT here skips the test body, yet TearDown still runs.
    void SetUp() override {
        key = engine::Es256Key::generate();
        ASSERT_TRUE(key);
        // The process id keeps test processes that run side by side from overwriting each other's
        // key.
        pem_path = std::filesystem::temp_directory_path() / ("apple_key_" + std::to_string(getpid()) + ".pem");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the server can read the file.
        std::ofstream(pem_path) << key->public_key_pem();
        ServerSettings settings = ServerHarness::test_settings();
        settings.test_payments = true;
        settings.apple_key_path = pem_path.string();
        h = std::make_unique<ServerHarness>(settings);
        ASSERT_TRUE(h->started);
        token = h->sign_in("buyer@example.com");
        ASSERT_FALSE(token.empty());
    }
    void TearDown() override {
        h.reset();
        std::filesystem::remove(pem_path);
    }

    // An empty `as` stands for the buyer, so a request without a token cannot be made through
    // here. When no answer came, the failure is already recorded and an empty object is returned,
    // so the missing response is not dereferenced.
    json checkout(const json& body, int expected_status = 200, const std::string& as = "") {
        httplib::Result res = h->post("/api/game/checkout", body.dump(), as.empty() ? token : as);
        EXPECT_TRUE(res);
        if (!res) return json::object();
        EXPECT_EQ(res->status, expected_status) << res->body;
        return ServerHarness::json_of(*res);
    }
    // The status is not checked here: an error answer comes back as its JSON, and the caller's
    // comparison of the fields then fails.
    json order(const std::string& id, const std::string& as = "") {
        httplib::Result res = h->get("/api/game/orders/" + id, as.empty() ? token : as);
        return res ? ServerHarness::json_of(*res) : json::object();
    }
    // Presses a button of the test payment page; the answer's status.
    int press(const std::string& order_id, const std::string& button) {
        // No token goes along, as the buttons work on the order id alone. 0 means no answer came,
        // which no expected status equals.
        httplib::Result res = h->post("/pay/test/" + order_id + "/" + button, "");
        return res ? res->status : 0;
    }
    // Without a signer the key whose public half the server holds is used; pass another to get a
    // well-formed token with the wrong signature.
    std::string signed_transaction(const json& payload, const engine::Es256Key* signer = nullptr) {
        return (signer ? signer : key.get())->sign_jws({{"alg", "ES256"}}, payload);
    }
    static json purchase(const std::string& transaction_id, const std::string& product = "coins_550",
                         const std::string& bundle = BUNDLE) {
        // With the defaults this is a payload the server accepts, so a test can spoil one field
        // and know what was refused.
        return {{"transactionId", transaction_id},
                {"productId", product},
                {"bundleId", bundle},
                {"environment", "Production"}};
    }
    static json changed(json payload, const char* key, const json& value) {
        // Null means the field is absent, not present with a null value. The payload is a copy, so
        // the caller's stays whole.
        if (value.is_null()) {
            payload.erase(key);
        } else {
            payload[key] = value;
        }
        return payload;
    }
    httplib::Result verify(const std::string& jws, const std::string& as = "") {
        return h->post("/api/game/iap/apple/verify", json{{"jws", jws}}.dump(), as.empty() ? token : as);
    }

    std::unique_ptr<engine::Es256Key> key;
    std::filesystem::path pem_path;
    std::unique_ptr<ServerHarness> h;
    std::string token;
};

TEST_F(StoreTest, EveryOfferedCurrencyHasItsPacksAndAmountLimits) {
    for (const char* currency : {"USD", "INR", "NGN", "RUB"}) {
        httplib::Result res = h->get(std::string("/api/game/packs?currency=") + currency);  // no sign-in needed
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        json answer = ServerHarness::json_of(*res);
        EXPECT_EQ(answer["currency"], currency);
        ASSERT_EQ(answer["packs"].size(), 4u) << currency;
        std::int64_t last_coins = 0;
        for (const json& pack : answer["packs"]) {
            EXPECT_EQ(pack["currency"], currency);
            // Starting from 0 and comparing strictly, this asks for packs in rising order of
            // coins, with no size twice.
            EXPECT_GT(pack["coins"].get<std::int64_t>(), last_coins);
            EXPECT_GT(pack["priceMinor"].get<std::int64_t>(), 0);
            // The product id follows from the coins alone, as in coins_550, and carries no
            // currency.
            EXPECT_EQ(pack["productId"], "coins_" + std::to_string(pack["coins"].get<std::int64_t>()));
            EXPECT_TRUE(StoreCatalog::pack(pack["id"]).has_value());
            last_coins = pack["coins"];
        }
        std::int64_t unit = answer["customUnitMinor"];
        EXPECT_GT(unit, 0);
        // A unit of 50 would pass, as 100 % 50 is 0, while 30 leaves 10 and fails.
        EXPECT_EQ(100 % unit, 0) << currency;  // whole amounts buy whole coins
        EXPECT_EQ(answer["customCoinsMax"], 5000);
    }
    // A currency the store does not sell is answered in the default one, and says so.
    EXPECT_EQ(ServerHarness::json_of(*h->get("/api/game/packs?currency=EUR"))["currency"], "USD");
    EXPECT_EQ(ServerHarness::json_of(*h->get("/api/game/packs"))["currency"], "USD");
}

TEST_F(StoreTest, ACheckoutByPackIsAPendingOrderWithATestPaymentPage) {
    json created = checkout({{"packId", "rub_550"}});
    std::string id = created.value("orderId", "");
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(created["checkoutUrl"], "http://127.0.0.1:" + std::to_string(h->server().port()) + "/pay/test/" + id);
    // The whole object is compared, so an added or missing field fails too. The pack is cheaper
    // than coins bought by amount: 49000 kopecks are 490 coins at 100 each, and the pack gives
    // 550.
    EXPECT_EQ(
        order(id),
        (json{{"orderId", id}, {"status", "pending"}, {"coins", 550}, {"amountMinor", 49000}, {"currency", "RUB"}}));
    httplib::Result page = h->get("/pay/test/" + id);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("TEST PAYMENT PAGE"), std::string::npos);
    // These are the two paths press() posts to.
    EXPECT_NE(page->body.find("/pay/test/" + id + "/pay"), std::string::npos);
    EXPECT_NE(page->body.find("/pay/test/" + id + "/cancel"), std::string::npos);
    EXPECT_EQ(checkout({{"packId", "rub_999"}}, 400)["code"], "unknown_pack");
}

TEST_F(StoreTest, ACheckoutByAmountMustBuyWholeCoinsWithinTheLimits) {
    struct Case {
        std::int64_t amount_minor;
        int status;
        std::int64_t coins;  // when created
    };
    // 500000 / 100 is 5000 coins, just at the limit, and 500100 would be 5001. 150 would be one
    // and a half coins. 0 and -100 divide evenly, so it takes a check for a positive amount to
    // refuse them.
    const Case cases[] = {
        {35000, 200, 350}, {100, 200, 1}, {500000, 200, 5000},  // RUB: one coin is 100 kopecks, at most 5000
        {500100, 400, 0},  {0, 400, 0},   {-100, 400, 0},      {150, 400, 0},
    };
    for (const Case& c : cases) {
        json answer = checkout({{"amountMinor", c.amount_minor}}, c.status);
        if (c.status == 200) {
            EXPECT_EQ(order(answer["orderId"])["coins"], c.coins) << c.amount_minor;
            // The request names no currency and is taken as RUB, although the pack list falls back
            // to USD.
            EXPECT_EQ(answer["currency"], "RUB");
        } else {
            EXPECT_EQ(answer["code"], "invalid_amount") << c.amount_minor;
        }
    }
    // Not an integer, so it gets another code than an integer amount that breaks the store's
    // limits.
    EXPECT_EQ(checkout({{"amountMinor", 350.5}}, 400)["code"], "invalid_input");
    // Beyond what a JSON number carries exactly.
    EXPECT_EQ(checkout({{"amountMinor", 9007199254740993LL}}, 400)["code"], "invalid_input");
}

TEST_F(StoreTest, ThePaymentLinkIgnoresTheRequestsHost) {
    // The request is built on client() because the Host header has to be set by hand. The link
    // must still carry the address and port the server listens on.
    httplib::Headers forged = {{"Host", "evil.example:666"}, {"Authorization", "Bearer " + token}};
    httplib::Result res =
        h->client()->Post("/api/game/checkout", forged, R"({"packId":"rub_550"})", "application/json");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    json answer = ServerHarness::json_of(*res);
    EXPECT_EQ(answer["checkoutUrl"], "http://127.0.0.1:" + std::to_string(h->server().port()) + "/pay/test/" +
                                         answer["orderId"].get<std::string>());
}

TEST_F(StoreTest, PayingTwiceCreditsOnce) {
    std::string id = checkout({{"packId", "rub_550"}})["orderId"];
    EXPECT_EQ(press(id, "pay"), 200);
    EXPECT_EQ(order(id)["status"], "paid");
    // A new account starts with 50 coins, so the balance is 600 after one credit and would be 1150
    // after two.
    EXPECT_EQ(h->coins(token), 50 + 550);
    EXPECT_EQ(press(id, "pay"), 200);     // already paid: said so, nothing more
    EXPECT_EQ(press(id, "cancel"), 409);  // a paid order stays paid
    EXPECT_EQ(h->coins(token), 50 + 550);
    // Read from the database itself, to see what was stored and not just what was answered.
    EXPECT_EQ(query_db(h->db_path(), "SELECT status FROM orders WHERE id = ?", id), "paid");
}

TEST_F(StoreTest, PaymentsOfOneOrderRacingCreditItOnce) {
    std::string id = checkout({{"packId", "usd_1200"}})["orderId"];
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            httplib::Result res = h->client()->Post(("/pay/test/" + id + "/pay").c_str(), "", "text/plain");
            if (res && res->status == 200) ++ok;
        });
    }
    for (auto& t : threads) t.join();
    // All eight get 200, because paying a paid order again is also a success. The proof of a
    // single credit is the balance: 1250, where eight credits would make 9650.
    EXPECT_EQ(ok, 8);
    EXPECT_EQ(h->coins(token), 50 + 1200);
}

TEST_F(StoreTest, ACancelledOrderIsNeverPaid) {
    std::string id = checkout({{"packId", "rub_100"}})["orderId"];
    EXPECT_EQ(press(id, "cancel"), 200);
    EXPECT_EQ(order(id)["status"], "cancelled");
    // Cancelling is final: the later payment conflicts, and neither the status nor the balance
    // moves.
    EXPECT_EQ(press(id, "pay"), 409);
    EXPECT_EQ(order(id)["status"], "cancelled");
    EXPECT_EQ(h->coins(token), 50);
    // An id of the right length that no order has gives 404, unlike the 409 of an order in the
    // wrong state.
    EXPECT_EQ(press(std::string(32, 'a'), "pay"), 404);
}

TEST_F(StoreTest, AnotherPlayersOrderIsNotFound) {
    std::string id = checkout({{"packId", "rub_100"}})["orderId"];
    std::string other = h->sign_in("other@example.com");
    httplib::Result res = h->get("/api/game/orders/" + id, other);
    ASSERT_TRUE(res);
    // With 404 and not 403, the answer does not reveal that the order exists. Without a token the
    // request ends at 401.
    EXPECT_EQ(res->status, 404);
    EXPECT_EQ(h->get("/api/game/orders/" + id)->status, 401);
}

TEST_F(StoreTest, AnOrderPolledAfterARestartStillCompletes) {
    std::string id = checkout({{"packId", "rub_1200"}})["orderId"];
    // The order has to outlive this, and so does the sign-in: order() goes on using the token from
    // before the restart.
    h->restart();
    ASSERT_TRUE(h->started);
    EXPECT_EQ(order(id)["status"], "pending");
    EXPECT_EQ(press(id, "pay"), 200);
    EXPECT_EQ(order(id)["status"], "paid");
    EXPECT_EQ(h->coins(token), 50 + 1200);
}

TEST_F(StoreTest, AVerifiedAppStorePurchaseCreditsItsPackOnce) {
    // One token string is sent three times, so the transaction id inside it is the same each time.
    std::string jws = signed_transaction(purchase("2000000001"));
    httplib::Result first = verify(jws);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200) << first->body;
    EXPECT_EQ(ServerHarness::json_of(*first)["coinBalance"], 50 + 550);

    // The same transaction again (an answer lost on the way, a second drain): nothing more,
    // and an answer the device can finish the transaction on.
    httplib::Result again = verify(jws);
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(ServerHarness::json_of(*again)["coinBalance"], 50 + 550);
    EXPECT_TRUE(ServerHarness::json_of(*again)["replayed"].get<bool>());
    // Another account presenting it is refused.
    std::string other = h->sign_in("other@example.com");
    // This is a conflict and not a replay: the transaction stays with the account that used it
    // first, and neither balance moves.
    httplib::Result stolen = verify(jws, other);
    EXPECT_EQ(stolen->status, 409);
    EXPECT_EQ(ServerHarness::code_of(*stolen), "transaction_already_used");
    EXPECT_EQ(h->coins(other), 50);
    EXPECT_EQ(h->coins(token), 50 + 550);
}

TEST_F(StoreTest, TransactionsThatAreNotGenuineCreditNothing) {
    auto forger = engine::Es256Key::generate();
    std::string genuine = signed_transaction(purchase("2000000002"));
    // A JWS is header.payload.signature. This keeps the header with its dot and the signature with
    // its dot, and puts a payload for 2500 coins between them, so the signature belongs to other
    // bytes.
    std::string forged_payload = genuine.substr(0, genuine.find('.') + 1) +
                                 engine::Es256Key::base64url(purchase("2000000002", "coins_2500").dump()) +
                                 genuine.substr(genuine.rfind('.'));
    // The trailing dot leaves the signature part empty, under a header that claims none is needed.
    std::string unsigned_token = engine::Es256Key::base64url(R"({"alg":"none"})") + "." +
                                 engine::Es256Key::base64url(purchase("2000000003").dump()) + ".";
    struct Case {
        const char* name;
        std::string jws;
        const char* code;
    };
    // From "wrong product" on, the rows are signed with the right key, so the refusal comes from
    // the one field that differs. No two rows share a transaction id, so none can be taken for a
    // replay of another.
    const Case cases[] = {
        {"signed by another key", signed_transaction(purchase("2000000004"), forger.get()), "invalid_signature"},
        {"payload changed after signing", forged_payload, "invalid_signature"},
        {"no signature", unsigned_token, "invalid_signature"},
        {"not a token", "abc", "invalid_signature"},
        {"wrong product", signed_transaction(purchase("2000000005", "coins_999999")), "unknown_product"},
        {"wrong bundle", signed_transaction(purchase("2000000006", "coins_550", "com.example.other")), "wrong_bundle"},
        {"no transaction id", signed_transaction(changed(purchase(""), "transactionId", nullptr)), "invalid_input"},
        {"sandbox", signed_transaction(changed(purchase("2000000007"), "environment", "Sandbox")), "wrong_environment"},
        {"no environment", signed_transaction(changed(purchase("2000000008"), "environment", nullptr)),
         "wrong_environment"},
        {"revoked", signed_transaction(changed(purchase("2000000009"), "revocationDate", 1700000000000)),
         "transaction_revoked"},
    };
    for (const Case& c : cases) {
        httplib::Result res = verify(c.jws);
        ASSERT_TRUE(res) << c.name;
        EXPECT_EQ(res->status, 400) << c.name;
        EXPECT_EQ(ServerHarness::code_of(*res), c.code) << c.name;
    }
    EXPECT_EQ(h->coins(token), 50);
    // There is no row either, so a refused transaction is not remembered as used.
    EXPECT_EQ(query_db(h->db_path(), "SELECT count(*) FROM apple_transactions"), "0");
}

TEST(StorePublicUrl, PaymentLinksUseTheConfiguredAddress) {
    ServerSettings settings = ServerHarness::test_settings();
    settings.test_payments = true;
    settings.public_url = "https://game.example.com";
    ServerHarness h(settings);
    std::string token = h.sign_in("buyer@example.com");
    httplib::Headers forged = {{"Host", "evil.example"}, {"Authorization", "Bearer " + token}};
    httplib::Result res = h.client()->Post("/api/game/checkout", forged, R"({"packId":"rub_100"})", "application/json");
    ASSERT_TRUE(res);
    json answer = ServerHarness::json_of(*res);
    EXPECT_EQ(answer["checkoutUrl"], "https://game.example.com/pay/test/" + answer.value("orderId", ""));
}

TEST(StoreSandbox, ASandboxServerTakesOnlySandboxTransactions) {
    auto key = engine::Es256Key::generate();
    std::filesystem::path pem =
        std::filesystem::temp_directory_path() / ("apple_sandbox_" + std::to_string(getpid()) + ".pem");
    std::ofstream(pem) << key->public_key_pem();
    ServerSettings settings = ServerHarness::test_settings();
    settings.apple_key_path = pem.string();
    settings.apple_sandbox = true;
    ServerHarness h(settings);
    ASSERT_TRUE(h.started);
    std::string token = h.sign_in("tester@example.com");
    // Both calls sign with the key the server knows, so the environment decides the outcome; the
    // ids differ so that the second is no replay.
    auto verify = [&](const char* transaction, const char* environment) {
        json payload = {{"transactionId", transaction},
                        {"productId", "coins_100"},
                        {"bundleId", BUNDLE},
                        {"environment", environment}};
        return h.post("/api/game/iap/apple/verify", json{{"jws", key->sign_jws({{"alg", "ES256"}}, payload)}}.dump(),
                      token);
    };
    httplib::Result production = verify("4000000001", "Production");
    EXPECT_EQ(production->status, 400);
    EXPECT_EQ(ServerHarness::code_of(*production), "wrong_environment");
    // The setting that admits Sandbox shuts out Production, the reverse of the fixture's server.
    EXPECT_EQ(verify("4000000002", "Sandbox")->status, 200);
    EXPECT_EQ(h.coins(token), 50 + 100);
    std::filesystem::remove(pem);
}

TEST(StoreOff, WithoutTheSwitchThereIsNoTestPaymentPage) {
    // Nothing turns test_payments on here. A checkout then cannot be paid and is answered 501, and
    // the page's own paths give 404.
    ServerHarness h;
    std::string token = h.sign_in("buyer@example.com");
    httplib::Result res = h.post("/api/game/checkout", R"({"packId":"rub_100"})", token);
    EXPECT_EQ(res->status, 501);
    EXPECT_EQ(ServerHarness::code_of(*res), "store_unavailable");
    EXPECT_EQ(h.get("/pay/test/" + std::string(32, 'a'))->status, 404);
    EXPECT_EQ(h.post("/pay/test/" + std::string(32, 'a') + "/pay", "")->status, 404);
}

TEST(StoreKey, ACertificateServesAsTheAppStoreKeyToo) {
    auto key = engine::Es256Key::generate();
    std::filesystem::path pem =
        std::filesystem::temp_directory_path() / ("apple_cert_" + std::to_string(getpid()) + ".pem");
    // The file holds a certificate and not a bare public key. The purchase below is accepted only
    // if the server takes the same key out of it.
    std::ofstream(pem) << key->certificate_pem("App Store signing (test)");
    ServerSettings settings = ServerHarness::test_settings();
    settings.apple_key_path = pem.string();
    ServerHarness h(settings);
    ASSERT_TRUE(h.started);
    std::string token = h.sign_in("buyer@example.com");
    json payload = {{"transactionId", "3000000001"},
                    {"productId", "coins_100"},
                    {"bundleId", BUNDLE},
                    {"environment", "Production"}};
    httplib::Result res =
        h.post("/api/game/iap/apple/verify", json{{"jws", key->sign_jws({{"alg", "ES256"}}, payload)}}.dump(), token);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
    EXPECT_EQ(h.coins(token), 50 + 100);
    std::filesystem::remove(pem);
}

}  // namespace
