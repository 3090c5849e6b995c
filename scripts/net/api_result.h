#pragma once
// The outcome of every server call: ok, an error code ("" on success) and the answer's
// data object (empty on failure).

#include <string>

#include <nlohmann/json.hpp>

struct ApiResult {
    bool ok = false;
    std::string code;
    nlohmann::json data = nlohmann::json::object();

    static ApiResult success(nlohmann::json data) { return {true, "", std::move(data)}; }
    static ApiResult failure(std::string code) { return {false, std::move(code), nlohmann::json::object()}; }
};
