#pragma once
// The coin packs the server sells, per currency (every currency a market offers: USD, INR,
// NGN, RUB), with the price of one coin for an amount the player chooses and the most coins
// such an amount may buy. Pack ids name their currency, so a checkout by pack needs no other
// field; product ids are the App Store's and the same in every currency.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CoinPack {
    std::string id;  // "rub_550"
    std::int64_t coins = 0;
    std::int64_t price_minor = 0;
    std::string currency;    // ISO code
    std::string product_id;  // App Store product, "coins_550"
};

struct CurrencyPrices {
    std::string currency;
    std::vector<CoinPack> packs;  // smallest first
    std::int64_t unit_minor = 0;  // price of one coin of a chosen amount, minor units
    std::int64_t coins_max = 0;   // most coins a chosen amount may buy
};

class StoreCatalog {
public:
    static const std::vector<CurrencyPrices>& all();
    // The prices of one currency code (case as sent: "USD"); empty for any other.
    static std::optional<CurrencyPrices> prices(const std::string& currency);
    static std::optional<CoinPack> pack(const std::string& pack_id);
    // Coins of the pack sold as that App Store product; empty for an unknown product.
    static std::optional<std::int64_t> coins_for_product(const std::string& product_id);
};
