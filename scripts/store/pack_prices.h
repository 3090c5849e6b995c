#pragma once
// The arithmetic behind the coin store's rows, apart from any drawing: reading the server's
// pack list, price texts, coin tiers, the popular pack and the bounds of the any-amount row.
// Every function is pure; the store popup and the store screenshot tool call them.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

class PackPrices {
public:
    static constexpr int64_t CUSTOM_AMOUNT_MAX = 100000;  // typed amounts stay below it
    static constexpr int64_t MAJOR_MAX = CUSTOM_AMOUNT_MAX - 1;

    // Least and largest amount (major units, both inclusive) the any-amount row accepts.
    struct Bounds {
        int64_t min_major = 1;
        int64_t max_major = MAJOR_MAX;
    };

    // The entries of data["packs"] that are non-empty dictionaries, in order.
    static nlohmann::json parse_packs(const nlohmann::json& data);
    // The whole number typed (blanks trimmed, a sign allowed) when inside the bounds, else 0.
    static int64_t parse_custom_amount(const std::string& text, int64_t min_major = 1, int64_t max_major = MAJOR_MAX);
    // The text with everything but the digits 0-9 removed.
    static std::string digits_only(const std::string& text);

    // "$" for "USD" ...; an unknown code followed by a blank.
    static std::string currency_symbol(const std::string& code);
    // A minor-unit amount in its currency: "$4.99", "₹80", "¥500"; never grouped.
    static std::string format_price(int64_t minor, const std::string& code);
    // The price text of a server pack ("priceMinor" in "currency").
    static std::string pack_price(const nlohmann::json& pack);

    // 1 + the number of packs with strictly fewer coins, clamped to 1..3.
    static int tier_of(const nlohmann::json& packs, size_t index);
    // The pack with the most coins (the first on a tie); -1 for no packs.
    static int popular_index(const nlohmann::json& packs);

    // Minor units per coin: `custom_unit_minor` when above 0, else the first pack's price
    // per coin rounded up, else 0.
    static int64_t unit_price(int64_t custom_unit_minor, const nlohmann::json& packs);
    static Bounds custom_bounds(int64_t unit_minor, int64_t coins_max);
};
