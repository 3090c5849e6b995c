#pragma once
// Headers, lenient JSON reading and error codes shared by every server call. A missing
// or mistyped field yields the caller's default; reals are cut toward zero.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scripts/net/http_response.h"

class ApiShape {
public:
    static std::vector<std::string> json_headers(const std::string& token);
    static nlohmann::json dict_of(const nlohmann::json& value);
    static std::string str_field(const nlohmann::json& d, const std::string& key, const std::string& def);
    static bool bool_field(const nlohmann::json& d, const std::string& key, bool def);
    static int64_t int_field(const nlohmann::json& d, const std::string& key, int64_t def);
    static std::string bearer_from(const HttpResponse& resp) { return resp.header("set-auth-token"); }
    // ApiError::NETWORK without an answer, else the body's "code", else UNAUTHORIZED on 401,
    // else UNKNOWN.
    static std::string error_code(const HttpResponse& resp);
    // The translation of "ERR_" + code, or of "ERR_unknown" when the table has none.
    static std::string error_message(const std::string& code);
};
