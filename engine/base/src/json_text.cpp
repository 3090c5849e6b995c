/*
 * Parses JSON without throwing: text nested deeper than MAX_DEPTH is turned away before the parser
 * sees it, and both that and a syntax error give a discarded value.
 */
#include "engine/base/json_text.h"

#include <algorithm>

namespace engine {

int JsonText::depth(std::string_view text) {
    int level = 0;
    int deepest = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        // Brackets inside strings do not count: {"a":[1,"]"]} has depth 2.
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++level);
        } else if (c == ']' || c == '}') {
            --level;
        }
    }
    return deepest;
}

nlohmann::json JsonText::parse(std::string_view text) {
    if (depth(text) > MAX_DEPTH) return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace engine
