/*
 * Builds the price table once and answers lookups over it by currency code, pack id or App Store
 * product id. currency() turns four prices into four packs, and all() keeps the result in a static
 * vector that the other methods scan in order. The single-item lookups return copies, so a caller
 * cannot alter the shared table.
 */
#include "server/store_catalog.h"

namespace {

// In minor units the cap depends on the coin's price: 5000 coins are 10000 at 2 a coin and 500000
// at 100.
constexpr std::int64_t COINS_MAX = 5000;

// One coin's price divides 100 minor units in every currency, so any whole amount of money
// in the chosen-amount range buys a whole number of coins.
CurrencyPrices currency(const char* code, const char* prefix, std::int64_t unit_minor,
                        const std::int64_t (&prices)[4]) {
    // Paired with `prices` by position, so prices[1] is always the price of 550 coins.
    static constexpr std::int64_t COINS[4] = {100, 550, 1200, 2500};
    CurrencyPrices out{.currency = code, .packs = {}, .unit_minor = unit_minor, .coins_max = COINS_MAX};
    for (int i = 0; i < 4; ++i) {
        std::string coins = std::to_string(COINS[i]);
        out.packs.push_back({.id = std::string(prefix) + "_" + coins,
                             .coins = COINS[i],
                             .price_minor = prices[i],
                             .currency = code,
                             .product_id = "coins_" + coins});
    }
    return out;
}

}  // namespace

const std::vector<CurrencyPrices>& StoreCatalog::all() {
    static const std::vector<CurrencyPrices> catalog = {
        currency("USD", "usd", 2, {199, 999, 1999, 3999}),
        currency("INR", "inr", 100, {9900, 44900, 89900, 169900}),
        currency("NGN", "ngn", 100, {9500, 45000, 90000, 175000}),
        currency("RUB", "rub", 100, {9900, 49000, 99000, 189000}),
    };
    return catalog;
}

std::optional<CurrencyPrices> StoreCatalog::prices(const std::string& code) {
    for (const CurrencyPrices& c : all()) {
        if (c.currency == code) return c;
    }
    return std::nullopt;
}

std::optional<CoinPack> StoreCatalog::pack(const std::string& pack_id) {
    for (const CurrencyPrices& c : all()) {
        for (const CoinPack& p : c.packs) {
            if (p.id == pack_id) return p;
        }
    }
    return std::nullopt;
}

// The first currency is enough: currency() gives the packs of every currency the same product ids
// and coins.
std::optional<std::int64_t> StoreCatalog::coins_for_product(const std::string& product_id) {
    for (const CoinPack& p : all().front().packs) {
        if (p.product_id == product_id) return p.coins;
    }
    return std::nullopt;
}
