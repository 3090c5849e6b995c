// The store's row arithmetic: pack lists, price texts, tiers, the popular pack and the
// any-amount row's typing and bounds.

#include "scripts/store/pack_prices.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Builds a pack list from coin amounts alone, in the order given. Ids come from the amount, so
// packs_of({100, 100}) holds two packs with the id "p100"; the tests using it may rely on position
// and coins, but not on unique ids.
json packs_of(std::initializer_list<int64_t> coins) {
    json out = json::array();
    for (int64_t c : coins) out.push_back({{"id", "p" + std::to_string(c)}, {"coins", c}});
    return out;
}

// Entries that are empty or not dictionaries are dropped one by one without spoiling their
// neighbours. If "packs" is missing or not an array, or the whole answer is an array, the result
// is an empty array, so callers can loop over it without checking for null.
TEST(PackPrices, ParsePacksKeepsNonEmptyDictionariesInOrder) {
    const json data = json::parse(R"({"packs":[{"id":"a"},{},3,"x",null,[1],{"id":"b"}]})");
    EXPECT_EQ(PackPrices::parse_packs(data), json::parse(R"([{"id":"a"},{"id":"b"}])"));
    EXPECT_EQ(PackPrices::parse_packs(json::parse(R"({"packs":{"id":"a"}})")), json::array());
    EXPECT_EQ(PackPrices::parse_packs(json::object()), json::array());
    EXPECT_EQ(PackPrices::parse_packs(json::array()), json::array());
}

TEST(PackPrices, ParseCustomAmount) {
    struct Case {
        const char* text;
        int64_t min, max, want;
    };
    // Zero is the answer for refused text, which is why no case has a minimum below 1. Blanks
    // around the number and a leading plus pass, while a blank inside it does not. Both bounds are
    // inclusive: 5000 passes with a maximum of 5000 and 5001 gives 0. The last text is too long
    // for int64_t and must also end as 0, not as a wrapped number.
    const Case cases[] = {
        {"350", 1, 99999, 350},  {" 350 ", 1, 99999, 350},
        {"", 1, 99999, 0},       {"   ", 1, 99999, 0},
        {"0", 1, 99999, 0},      {"-5", 1, 99999, 0},
        {"35a", 1, 99999, 0},    {"3 5", 1, 99999, 0},
        {"+42", 1, 99999, 42},   {"99999", 1, 99999, 99999},
        {"100000", 1, 99999, 0}, {"99", 100, 5000, 0},
        {"100", 100, 5000, 100}, {"5000", 100, 5000, 5000},
        {"5001", 100, 5000, 0},  {"99999999999999999999999", 1, 99999, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackPrices::parse_custom_amount(c.text, c.min, c.max), c.want) << '"' << c.text << '"';
    EXPECT_EQ(PackPrices::parse_custom_amount("350"), 350);
}

TEST(PackPrices, DigitsOnly) {
    EXPECT_EQ(PackPrices::digits_only("3a5"), "35");
    EXPECT_EQ(PackPrices::digits_only("١٢3"), "3");  // other scripts' digits are dropped
    EXPECT_EQ(PackPrices::digits_only("abc"), "");
}

TEST(PackPrices, FormatPrice) {
    struct Case {
        int64_t minor;
        const char* code;
        const char* want;
    };
    // Minor units are hundredths except for JPY and KRW, whose amounts are printed undivided. A
    // zero fraction is left out (8000 gives 80), and any other keeps two digits, so 505 ends in
    // 5.05 and 7 becomes 0.07. A currency without a known sign gets its code and a space.
    const Case cases[] = {
        {499, "USD", "$4.99"},          {8000, "INR", "₹80"},     {10000, "RUB", "₽100"}, {505, "EUR", "€5.05"},
        {1999, "GBP", "£19.99"},        {50000, "NGN", "₦500"},   {500, "JPY", "JPY 500"},  {1200, "KRW", "KRW 1200"},
        {250000000, "USD", "$2500000"}, {150, "CHF", "CHF 1.50"}, {0, "USD", "$0"},         {7, "USD", "$0.07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackPrices::format_price(c.minor, c.code), c.want) << c.minor << " " << c.code;
    EXPECT_EQ(PackPrices::pack_price(json{{"priceMinor", 499}, {"currency", "USD"}}), "$4.99");
}

TEST(PackPrices, TiersCountStrictlySmallerPacks) {
    struct Case {
        std::initializer_list<int64_t> coins;
        std::vector<int> tiers;
    };
    // A tier is one plus the number of strictly smaller packs, held at 3. For 2500 that is 1 + 3 =
    // 4, cut to 3; in {100, 100, 550} the equal packs stay at 1 and 550 jumps to 3.
    const Case cases[] = {
        {{100, 550, 1200, 2500}, {1, 2, 3, 3}},
        {{550, 100}, {2, 1}},
        {{100, 100, 550}, {1, 1, 3}},
        {{300}, {1}},
        {{200, 200}, {1, 1}},
    };
    for (const Case& c : cases) {
        const json packs = packs_of(c.coins);
        for (size_t i = 0; i < packs.size(); ++i) EXPECT_EQ(PackPrices::tier_of(packs, i), c.tiers[i]) << i;
    }
}

TEST(PackPrices, PopularIsTheMostCoinsFirstOnATie) {
    EXPECT_EQ(PackPrices::popular_index(packs_of({100, 550})), 1);
    EXPECT_EQ(PackPrices::popular_index(packs_of({900, 100, 900})), 0);
    EXPECT_EQ(PackPrices::popular_index(json::array()), -1);
}

TEST(PackPrices, AnyAmountBounds) {
    const json usd = json::parse(R"([{"coins":100,"priceMinor":10000},{"coins":550,"priceMinor":49900}])");
    const json odd = json::parse(R"([{"coins":3,"priceMinor":100}])");
    const json free_pack = json::parse(R"([{"coins":100,"priceMinor":0}])");
    // With no unit price given, one is derived from the packs: 10000 / 100 = 100 for the first,
    // where the second would give 49900 / 550, rounded up to 91.
    EXPECT_EQ(PackPrices::unit_price(0, usd), 100);
    EXPECT_EQ(PackPrices::unit_price(250, usd), 250);
    EXPECT_EQ(PackPrices::unit_price(0, odd), 34);  // rounded up
    EXPECT_EQ(PackPrices::unit_price(0, free_pack), 0);
    EXPECT_EQ(PackPrices::unit_price(0, json::array()), 0);
    // A hostile price near the top of the range is divided, not overflowed.
    EXPECT_EQ(PackPrices::unit_price(0, json::array({{{"coins", 1}, {"priceMinor", INT64_MAX}}})), INT64_MAX);
    // INT64_MAX is odd, so half of it rounds up by one. Rounding by adding coins - 1 before the
    // division would overflow here.
    EXPECT_EQ(PackPrices::unit_price(0, json::array({{{"coins", 2}, {"priceMinor", INT64_MAX}}})), INT64_MAX / 2 + 1);

    struct Case {
        int64_t unit, cap, min, max;
    };
    // Unit prices are in minor units and bounds in major ones. The minimum is one coin's price
    // rounded up, the maximum is cap * unit / 100 rounded down and held at 99999: 34 * 5000 / 100
    // = 1700, while 150 with a cap of 1 gives 2 and 1, an empty range.
    const Case cases[] = {
        {100, 5000, 1, 5000},       // USD: a cent-priced coin
        {10000, 5000, 100, 99999},  // RUB: the cap's worth lies beyond the flat limit
        {0, 5000, 1, 99999},        // no unit price known
        {34, 5000, 1, 1700},
        {150, 1, 2, 1},  // a cap below one coin's price accepts nothing
        {INT64_MAX / 2, INT64_MAX / 2, INT64_MAX / 200 + 1, 99999},
        {INT64_MAX, 5000, INT64_MAX / 100 + 1, 99999},  // one coin beyond any amount: accepts nothing
        {INT64_MAX - 50, 1, INT64_MAX / 100, 99999},
    };
    for (const Case& c : cases) {
        PackPrices::Bounds b = PackPrices::custom_bounds(c.unit, c.cap);
        EXPECT_EQ(b.min_major, c.min) << c.unit << "/" << c.cap;
        EXPECT_EQ(b.max_major, c.max) << c.unit << "/" << c.cap;
    }
}

}  // namespace
