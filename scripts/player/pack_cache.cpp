/*
 * Files a pack list with its two limits under a currency code and hands them back by that code.
 */
#include "scripts/player/pack_cache.h"

void PackCache::store(const nlohmann::json& packs, int64_t unit_minor, int64_t coins_max) {
    // The checks come before any write, so a refused list leaves the earlier one in place.
    if (!packs.is_array() || packs.empty() || !packs[0].is_object()) return;
    const auto& currency = packs[0].value("currency", nlohmann::json());
    if (!currency.is_string() || currency.get<std::string>().empty()) return;
    std::string code = currency.get<std::string>();
    // The three maps are written together, so a currency found in one is in all of them.
    _rows[code] = packs;
    _unit_minor[code] = unit_minor;
    _coins_max[code] = coins_max;
}

nlohmann::json PackCache::packs_for(const std::string& currency) const {
    nlohmann::json rows = nlohmann::json::array();
    auto it = _rows.find(currency);
    if (it == _rows.end()) return rows;
    for (const auto& row : it->second)
        if (row.is_object() && !row.empty()) rows.push_back(row);
    return rows;
}

int64_t PackCache::unit_minor_for(const std::string& currency) const {
    auto it = _unit_minor.find(currency);
    // 0 means nothing was filed for this currency.
    return it == _unit_minor.end() ? 0 : it->second;
}

int64_t PackCache::coins_max_for(const std::string& currency) const {
    auto it = _coins_max.find(currency);
    return it == _coins_max.end() ? 0 : it->second;
}
