/*
 * Checks how the market is chosen and what follows from it, and how coin packs are kept per
 * currency. The market rules are static functions whose answers depend only on their arguments,
 * while a PackCache carries state from one store to the next.
 */
#include "scripts/player/market.h"

#include <gtest/gtest.h>

#include "scripts/player/pack_cache.h"

using Kind = Market::Kind;

TEST(Market, Resolve) {
    struct Case {
        bool ru;
        std::vector<std::string> args;
        bool ios;
        Kind kind;
    };
    // iOS beats everything, then a known --market argument in either case, then the ru flag.
    // Unknown or empty values are skipped, not treated as an answer: "russia" leaves the flag to
    // decide, and "x" does not stop the "ru" after it.
    const Case cases[] = {
        {false, {}, false, Kind::GLOBAL},
        {true, {}, false, Kind::RU},
        {true, {"--market=global"}, true, Kind::APPLE},
        {false, {"--market=ru"}, false, Kind::RU},
        {true, {"--market=global"}, false, Kind::GLOBAL},
        {false, {"--market=RU"}, false, Kind::RU},
        {true, {"--market=russia"}, false, Kind::RU},
        {false, {"--market="}, false, Kind::GLOBAL},
        {false, {"--market=x", "--market=ru"}, false, Kind::RU},
    };
    for (const Case& c : cases) EXPECT_EQ(Market::resolve(c.ru, c.args, c.ios), c.kind);
}

TEST(Market, RulesPerKind) {
    EXPECT_EQ(Market::currencies(Kind::GLOBAL), (std::vector<std::string>{"USD", "INR", "NGN"}));
    EXPECT_EQ(Market::default_currency(Kind::GLOBAL), "USD");
    EXPECT_EQ(Market::default_currency(Kind::RU), "RUB");
    EXPECT_EQ(Market::default_currency(Kind::APPLE), "USD");
    EXPECT_TRUE(Market::switches_currency(Kind::GLOBAL));
    EXPECT_FALSE(Market::switches_currency(Kind::RU));
    EXPECT_FALSE(Market::has_payment_channel(Kind::GLOBAL));
    EXPECT_TRUE(Market::has_payment_channel(Kind::APPLE));
    EXPECT_FALSE(Market::shows_operator(Kind::APPLE));
    EXPECT_EQ(Market::operator_name(Kind::RU), "Tallow Reach Co., Limited");
    EXPECT_EQ(Market::operator_name(Kind::APPLE), "BRAMBLEWAY PTE. LTD.");
}

TEST(PackCache, FilesUnderTheAnsweredCurrency) {
    PackCache cache;
    EXPECT_FALSE(cache.has("USD"));
    EXPECT_TRUE(cache.packs_for("USD").empty());
    nlohmann::json usd = nlohmann::json::array({{{"id", "p1"}, {"coins", 100}, {"currency", "USD"}}});
    // No currency is passed in: the cache takes it from the rows and files both numbers under it.
    cache.store(usd, 100, 4000);
    EXPECT_TRUE(cache.has("USD"));
    EXPECT_FALSE(cache.has("INR"));
    EXPECT_EQ(cache.packs_for("USD"), usd);
    EXPECT_EQ(cache.unit_minor_for("USD"), 100);
    EXPECT_EQ(cache.coins_max_for("USD"), 4000);
    // A currency never stored answers 0 instead of failing.
    EXPECT_EQ(cache.unit_minor_for("INR"), 0);

    cache.store(nlohmann::json::array(), 1, 1);                 // ignored
    cache.store(nlohmann::json::array({{{"id", "x"}}}), 1, 1);  // no currency: ignored
    // Neither ignored store may replace or empty what USD already holds.
    EXPECT_EQ(cache.packs_for("USD").size(), 1u);

    auto copy = cache.packs_for("USD");
    copy.clear();
    EXPECT_EQ(cache.packs_for("USD").size(), 1u);
}

TEST(PackCache, SkipsEmptyRows) {
    PackCache cache;
    // The empty object and the bare 5 are dropped, and the one good row still gives the currency.
    cache.store(nlohmann::json::array({{{"id", "a"}, {"currency", "RUB"}}, nlohmann::json::object(), 5}), 1, 2);
    EXPECT_EQ(cache.packs_for("RUB").size(), 1u);
}
