/*
 * Turns the server's pack list and the player's typed text into checked numbers and price texts,
 * keeping no state between calls. Amounts come in minor units (hundredths) and in whole major
 * units, and custom_bounds() is where a per-coin price becomes the major-unit range that
 * parse_custom_amount() enforces. Bad input yields a neutral value such as 0, -1 or an empty array
 * instead of an exception.
 */
#include "scripts/store/pack_prices.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "scripts/net/api_shape.h"

namespace {

int64_t coins_of(const nlohmann::json& pack) { return ApiShape::int_field(pack, "coins", 0); }

// a / b rounded up for a >= 0, b > 0; a + b - 1 would overflow for a hostile price near the top.
int64_t ceil_div(int64_t a, int64_t b) { return a / b + (a % b != 0 ? 1 : 0); }

}  // namespace

nlohmann::json PackPrices::parse_packs(const nlohmann::json& data) {
    nlohmann::json out = nlohmann::json::array();
    if (!data.is_object()) return out;
    auto packs = data.find("packs");
    if (packs == data.end() || !packs->is_array()) return out;
    for (const nlohmann::json& entry : *packs)
        if (entry.is_object() && !entry.empty()) out.push_back(entry);
    return out;
}

int64_t PackPrices::parse_custom_amount(const std::string& text, int64_t min_major, int64_t max_major) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return 0;
    const size_t last = text.find_last_not_of(" \t\r\n");
    std::string_view number(text.data() + first, last - first + 1);
    // from_chars takes a leading minus but no plus, so the plus is dropped here. A lone "+" leaves
    // nothing to parse and gives 0.
    if (number.front() == '+') number.remove_prefix(1);
    int64_t value = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Stopping before the end means trailing characters, so "12x" gives 0 and not 12; a number too
    // large for 64 bits also lands here.
    if (error != std::errc() || end != number.data() + number.size()) return 0;
    if (value < min_major || value > max_major) return 0;
    return value;
}

std::string PackPrices::digits_only(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out.push_back(c);
    return out;
}

std::string PackPrices::currency_symbol(const std::string& code) {
    static const std::map<std::string, std::string> SYMBOLS = {
        {"USD", "$"}, {"EUR", "€"}, {"GBP", "£"}, {"INR", "₹"}, {"RUB", "₽"}, {"NGN", "₦"},
    };
    auto found = SYMBOLS.find(code);
    return found != SYMBOLS.end() ? found->second : code + " ";
}

std::string PackPrices::format_price(int64_t minor, const std::string& code) {
    const std::string symbol = currency_symbol(code);
    if (code == "JPY" || code == "KRW") return symbol + std::to_string(minor);
    if (minor % 100 == 0) return symbol + std::to_string(minor / 100);
    const int64_t cents = minor % 100;
    // The remainder needs its own leading zero: 405 gives "4" + ".0" + "5", while 499 gives "4" +
    // "." + "99".
    return symbol + std::to_string(minor / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

std::string PackPrices::pack_price(const nlohmann::json& pack) {
    return format_price(ApiShape::int_field(pack, "priceMinor", 0), ApiShape::str_field(pack, "currency", ""));
}

int PackPrices::tier_of(const nlohmann::json& packs, size_t index) {
    if (!packs.is_array() || index >= packs.size()) return 1;
    const int64_t coins = coins_of(packs[index]);
    const auto fewer =
        std::count_if(packs.begin(), packs.end(), [&](const nlohmann::json& p) { return coins_of(p) < coins; });
    // Packs of 100, 500, 1000 and 5000 coins get tiers 1, 2, 3 and 3. List order does not matter,
    // and packs with equal coins share a tier.
    return static_cast<int>(std::clamp<int64_t>(1 + fewer, 1, 3));
}

int PackPrices::popular_index(const nlohmann::json& packs) {
    if (!packs.is_array()) return -1;
    int best = -1;
    for (size_t i = 0; i < packs.size(); ++i)
        if (best < 0 || coins_of(packs[i]) > coins_of(packs[best])) best = static_cast<int>(i);
    return best;
}

int64_t PackPrices::unit_price(int64_t custom_unit_minor, const nlohmann::json& packs) {
    if (custom_unit_minor > 0) return custom_unit_minor;
    if (!packs.is_array() || packs.empty()) return 0;
    const int64_t price = ApiShape::int_field(packs[0], "priceMinor", 0);
    const int64_t coins = coins_of(packs[0]);
    // A first pack of 100 coins at 499 minor units gives 4 remainder 99, hence 5 per coin.
    return price > 0 && coins > 0 ? ceil_div(price, coins) : 0;
}

// With 5 minor units per coin and a cap of 1000 coins, the range is 1 to 1000 * 5 / 100 = 50. A
// cap of 0 or less gives a largest amount of 0, below the least, and parse_custom_amount() then
// accepts nothing. Without a unit price the default bounds apply.
PackPrices::Bounds PackPrices::custom_bounds(int64_t unit_minor, int64_t coins_max) {
    if (unit_minor <= 0) return {};
    Bounds b;
    b.min_major = std::max<int64_t>(1, ceil_div(unit_minor, 100));
    // Divide before multiplying where the product would overflow; the flat limit wins anyway.
    const int64_t worth = coins_max > 0 && unit_minor > MAJOR_MAX * 100 / coins_max
                              ? MAJOR_MAX
                              : std::max<int64_t>(0, coins_max) * unit_minor / 100;
    b.max_major = std::min(MAJOR_MAX, worth);
    return b;
}
