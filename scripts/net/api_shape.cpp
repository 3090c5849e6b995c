/*
 * Reads answers so that a missing or mistyped field never throws: each reader checks the
 * container, then the key, then the type, and falls back to the caller's default. error_code
 * builds on str_field, and error_message turns the resulting code into text.
 */
#include "scripts/net/api_shape.h"

#include <cmath>

#include "engine/base/translation_server.h"
#include "scripts/net/api_error.h"

std::vector<std::string> ApiShape::json_headers(const std::string& token) {
    std::vector<std::string> lines = {"Content-Type: application/json", "Accept: application/json"};
    if (!token.empty()) lines.push_back("Authorization: Bearer " + token);
    return lines;
}

nlohmann::json ApiShape::dict_of(const nlohmann::json& value) {
    return value.is_object() ? value : nlohmann::json::object();
}

std::string ApiShape::str_field(const nlohmann::json& d, const std::string& key, const std::string& def) {
    if (!d.is_object()) return def;
    auto it = d.find(key);
    return it != d.end() && it->is_string() ? it->get<std::string>() : def;
}

bool ApiShape::bool_field(const nlohmann::json& d, const std::string& key, bool def) {
    if (!d.is_object()) return def;
    auto it = d.find(key);
    return it != d.end() && it->is_boolean() ? it->get<bool>() : def;
}

int64_t ApiShape::int_field(const nlohmann::json& d, const std::string& key, int64_t def) {
    if (!d.is_object()) return def;
    auto it = d.find(key);
    if (it == d.end() || !it->is_number()) return def;
    if (it->is_number_float()) {
        double v = std::trunc(it->get<double>());
        // The range check comes before the cast, which is undefined for NaN and for reals beyond
        // int64: 12.9 gives 12, 1e19 gives def.
        return std::isfinite(v) && std::fabs(v) < 9.0e18 ? static_cast<int64_t>(v) : def;
    }
    // Converted to int64_t, a value above INT64_MAX would come out negative.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return def;
    return it->get<int64_t>();
}

std::string ApiShape::error_code(const HttpResponse& resp) {
    if (resp.status == 0) return ApiError::NETWORK;
    // An empty or non-JSON body reads as null, so str_field yields "" and the status decides: 401
    // gives UNAUTHORIZED, 500 gives UNKNOWN.
    std::string code = str_field(resp.json(), "code", "");
    if (!code.empty()) return code;
    return resp.status == 401 ? ApiError::UNAUTHORIZED : ApiError::UNKNOWN;
}

std::string ApiShape::error_message(const std::string& code) {
    std::string key = "ERR_" + code;
    std::string text = engine::tr(key);
    return text == key ? engine::tr("ERR_unknown") : text;
}
