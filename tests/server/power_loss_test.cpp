// What the server has answered is on the disk when the machine loses power, not only in the
// caches in front of it: the coins of a paid order, every spend answered, each once.

#include <map>

#include "tests/server/power_cut_vfs.h"
#include "tests/server/server_harness.h"

namespace {

using nlohmann::json;

constexpr int SPENDS = 6;

}  // namespace

TEST(PowerLoss, AnsweredPurchasesAndSpendsSurvive) {
    PowerCutVfs disk;
    ServerSettings settings = ServerHarness::test_settings();
    settings.test_payments = true;
    ServerHarness h(settings);
    ASSERT_TRUE(h.started);
    std::string token = h.sign_in("buyer@example.com");
    ASSERT_FALSE(token.empty());
    httplib::Result created = h.post("/api/game/checkout", R"({"packId":"rub_550"})", token);
    ASSERT_TRUE(created);
    std::string order = ServerHarness::json_of(*created).value("orderId", "");
    httplib::Result paid = h.post("/pay/test/" + order + "/pay", "");
    ASSERT_TRUE(paid);
    ASSERT_EQ(paid->status, 200);
    std::map<std::string, int> answered;  // key: the balance the spend answered
    for (int i = 0; i < SPENDS; ++i) {
        std::string key = "reroll-power-" + std::to_string(i);
        httplib::Result res = h.spend(token, key);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        answered[key] = ServerHarness::json_of(*res)["coinBalance"];
    }
    int told = answered.rbegin()->second;
    EXPECT_EQ(told, 50 + 550 - SPENDS);

    disk.cut();
    h.stop();
    disk.power_on();
    h.restart();
    ASSERT_TRUE(h.started);

    token = h.sign_in("buyer@example.com");
    ASSERT_FALSE(token.empty());
    httplib::Result status = h.get("/api/game/orders/" + order, token);
    ASSERT_TRUE(status);
    EXPECT_EQ(ServerHarness::json_of(*status).value("status", ""), "paid");
    for (const auto& [key, balance] : answered) {
        httplib::Result again = h.spend(token, key);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 200) << key;
        EXPECT_TRUE(ServerHarness::json_of(*again).value("replayed", false)) << key;
        EXPECT_EQ(ServerHarness::json_of(*again)["coinBalance"], balance) << key;
    }
    EXPECT_EQ(h.coins(token), told);
}
