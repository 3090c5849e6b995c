#pragma once
// One HTTP answer: status (0 = no answer), lower-cased headers and the body text.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class HttpResponse {
public:
    int status = 0;
    std::map<std::string, std::string> headers;  // lower-cased names
    std::string body;

    HttpResponse() = default;
    HttpResponse(int status_, std::map<std::string, std::string> headers_, std::string body_)
        : status(status_), headers(std::move(headers_)), body(std::move(body_)) {}

    bool ok() const { return status >= 200 && status <= 299; }
    // The parsed body; null when it is empty or not valid JSON.
    nlohmann::json json() const;
    // Case-insensitive; "" when absent.
    std::string header(const std::string& name) const;

    // "Name: value" lines to a header map: names trimmed and lower-cased, values trimmed;
    // lines without a name or a colon are skipped; a later line replaces an earlier one.
    static std::map<std::string, std::string> parse_header_lines(const std::vector<std::string>& lines);
};
