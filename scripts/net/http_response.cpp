/*
 * Parses header lines into a map and reads headers and body back leniently. parse_header_lines and
 * header() lower names through the same helper, which makes the lookup case-insensitive; a map
 * filled in another way must already have lower-case names.
 */
#include "scripts/net/http_response.h"

#include <algorithm>

#include "engine/base/json_text.h"

namespace {

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::string lower(std::string s) {
    // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which
    // is undefined.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

nlohmann::json HttpResponse::json() const {
    if (body.empty()) return nullptr;
    nlohmann::json value = engine::JsonText::parse(body);
    return value.is_discarded() ? nlohmann::json(nullptr) : value;
}

std::string HttpResponse::header(const std::string& name) const {
    auto it = headers.find(lower(name));
    return it == headers.end() ? "" : it->second;
}

std::map<std::string, std::string> HttpResponse::parse_header_lines(const std::vector<std::string>& lines) {
    std::map<std::string, std::string> headers;
    for (const std::string& line : lines) {
        // Only the first colon splits: "Host: a:80" gives the name "host" and the value "a:80".
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        std::string name = lower(trimmed(line.substr(0, colon)));
        if (name.empty()) continue;
        headers[name] = trimmed(line.substr(colon + 1));
    }
    return headers;
}
