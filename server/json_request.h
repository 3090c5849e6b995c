#pragma once
// Strict reading of a request's JSON body: the body must be one JSON object, and a field that
// is present must have the type asked for. Absent fields read as empty; the caller decides
// which are required.
//
//   JsonRequest body(req.body);
//   std::optional<std::string> email = body.text("email");
//   if (!body.ok() || !email) refuse with "invalid_input";

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class JsonRequest {
public:
    explicit JsonRequest(const std::string& body);

    // The body was an object and every field read so far had its type.
    bool ok() const { return _ok; }

    std::optional<std::string> text(const char* key);
    // A JSON integer, or a number with no fraction, that JSON numbers carry exactly: at most
    // 2^53 - 1 either way (a JavaScript or double reader may change any larger one).
    std::optional<std::int64_t> integer(const char* key);

private:
    const nlohmann::json* field(const char* key) const;

    nlohmann::json _value;
    bool _ok;
};
