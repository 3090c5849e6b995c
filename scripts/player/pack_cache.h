#pragma once
// The last coin-pack list the server gave for each currency, kept for the run so the
// store opens at once on known rows while it asks again. Nothing goes to disk.

#include <map>
#include <string>

#include <nlohmann/json.hpp>

class PackCache {
public:
    // Filed under the first pack's currency; an empty list or one without a currency is ignored.
    void store(const nlohmann::json& packs, int64_t unit_minor, int64_t coins_max);
    bool has(const std::string& currency) const { return _rows.count(currency) > 0; }
    // A copy of the filed rows that are non-empty dictionaries.
    nlohmann::json packs_for(const std::string& currency) const;
    int64_t unit_minor_for(const std::string& currency) const;
    int64_t coins_max_for(const std::string& currency) const;

private:
    std::map<std::string, nlohmann::json> _rows;
    std::map<std::string, int64_t> _unit_minor;
    std::map<std::string, int64_t> _coins_max;
};
