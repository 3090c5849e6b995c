#include "server/json_request.h"

#include <cmath>

namespace {

constexpr double MAX_EXACT_REAL = 9007199254740992.0;  // 2^53: larger reals are not exact integers

}  // namespace

JsonRequest::JsonRequest(const std::string& body)
    : _value(nlohmann::json::parse(body, nullptr, false)), _ok(_value.is_object()) {}

const nlohmann::json* JsonRequest::field(const char* key) const {
    if (!_ok) return nullptr;
    auto found = _value.find(key);
    return found == _value.end() ? nullptr : &*found;
}

std::optional<std::string> JsonRequest::text(const char* key) {
    const nlohmann::json* value = field(key);
    if (!value) return std::nullopt;
    if (const std::string* s = value->get_ptr<const std::string*>()) return *s;
    _ok = false;
    return std::nullopt;
}

std::optional<std::int64_t> JsonRequest::integer(const char* key) {
    const nlohmann::json* value = field(key);
    if (!value) return std::nullopt;
    if (const std::int64_t* i = value->get_ptr<const std::int64_t*>()) return *i;
    if (const std::uint64_t* u = value->get_ptr<const std::uint64_t*>()) {
        if (*u <= std::uint64_t(INT64_MAX)) return std::int64_t(*u);
    }
    if (const double* d = value->get_ptr<const double*>()) {
        if (std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) <= MAX_EXACT_REAL) return std::int64_t(*d);
    }
    _ok = false;
    return std::nullopt;
}
