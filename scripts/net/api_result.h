#pragma once
// The outcome of every server call: ok, an error code ("" on success) and the answer's
// data object (empty on failure); for a 429 also the wait the server asked for.

#include <string>

#include <nlohmann/json.hpp>

struct ApiResult {
    bool ok = false;
    std::string code;
    nlohmann::json data = nlohmann::json::object();
    // Answered 429 (too many calls at once, no refusal): the server asks for the call again
    // after this many seconds (its Retry-After, at least 1); 0 for every other answer.
    int64_t retry_after_s = 0;

    static ApiResult success(nlohmann::json data) { return {true, "", std::move(data)}; }
    static ApiResult failure(std::string code) { return {false, std::move(code), nlohmann::json::object()}; }
};
