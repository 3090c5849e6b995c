/*
 * Works out the market from the platform, the command line and the build's features, then answers
 * questions about it from fixed tables.
 */
#include "scripts/player/market.h"

#include <algorithm>

#include "engine/base/os.h"

Market::Kind Market::kind() {
    return resolve(engine::OS::has_feature(RU_FEATURE), engine::OS::cmdline_args(), engine::OS::has_feature("ios"));
}

Market::Kind Market::resolve(bool has_ru_feature, const std::vector<std::string>& cmdline, bool is_ios) {
    // iOS is decided first, so no argument or feature can change it there.
    if (is_ios) return Kind::APPLE;
    const std::string prefix = MARKET_ARG_PREFIX;
    for (const std::string& arg : cmdline) {
        if (arg.rfind(prefix, 0) != 0) continue;
        std::string value = arg.substr(prefix.size());
        std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
        if (value == "ru") return Kind::RU;
        // Any other value is skipped and the search goes on: "--market=x" followed by
        // "--market=RU" gives RU.
        if (value == "global") return Kind::GLOBAL;
    }
    return has_ru_feature ? Kind::RU : Kind::GLOBAL;
}

std::vector<std::string> Market::currencies(Kind k) {
    switch (k) {
        case Kind::GLOBAL: return {"USD", "INR", "NGN"};
        case Kind::RU: return {"RUB"};
        case Kind::APPLE: return {"USD"};
    }
    return {"USD"};
}

// front needs a non-empty list, so each market must keep at least one currency, its default first.
std::string Market::default_currency(Kind k) { return currencies(k).front(); }

std::string Market::operator_name(Kind k) {
    return k == Kind::RU ? "Tallow Reach Co., Limited" : "BRAMBLEWAY PTE. LTD.";
}
