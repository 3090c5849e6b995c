/*
 * Parses the body once, then answers typed reads from the resulting tree. One flag carries the
 * outcome: a body that is no object, or a field of the wrong type, makes it false for good, and
 * from then on field() finds nothing, so later reads come back empty too.
 */
#include "server/json_request.h"

#include <cmath>

namespace {

constexpr std::int64_t MAX_EXACT = 9007199254740991;  // 2^53 - 1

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
    // A field present as null ends up here too; only an absent key is excused.
    _ok = false;
    return std::nullopt;
}

std::optional<std::int64_t> JsonRequest::integer(const char* key) {
    const nlohmann::json* value = field(key);
    if (!value) return std::nullopt;
    // Unsigned first: nlohmann counts an unsigned number as an integer too, and reading its
    // bits as signed turns 2^64 - 1 into -1.
    if (const std::uint64_t* u = value->get_ptr<const std::uint64_t*>()) {
        if (*u <= std::uint64_t(MAX_EXACT)) return std::int64_t(*u);
    } else if (const std::int64_t* i = value->get_ptr<const std::int64_t*>()) {
        if (*i >= -MAX_EXACT && *i <= MAX_EXACT) return *i;
    }
    if (const double* d = value->get_ptr<const double*>()) {
        // 3.0 reads as 3, while 1.5 is refused. The range test must come before the cast, which is
        // undefined for a double that int64 cannot hold.
        if (std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) <= double(MAX_EXACT)) return std::int64_t(*d);
    }
    _ok = false;
    return std::nullopt;
}
