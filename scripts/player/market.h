#pragma once
// The market a build is sold in: its currencies, whether the player may switch currency,
// the seller named on the start menu, and whether coins can be bought at all.

#include <string>
#include <vector>

class Market {
public:
    enum class Kind { GLOBAL, RU, APPLE };

    static constexpr const char* RU_FEATURE = "market_ru";
    static constexpr const char* MARKET_ARG_PREFIX = "--market=";

    // The running build's market, from its features and command line.
    static Kind kind();
    static Kind resolve(bool has_ru_feature, const std::vector<std::string>& cmdline, bool is_ios);

    static std::vector<std::string> currencies(Kind k);
    static std::string default_currency(Kind k);
    static std::string operator_name(Kind k);
    static bool shows_operator(Kind k) { return k != Kind::APPLE; }
    static bool switches_currency(Kind k) { return currencies(k).size() > 1; }
    static bool has_payment_channel(Kind k) { return k != Kind::GLOBAL; }
};
