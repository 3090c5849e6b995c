#pragma once
// Reading JSON text that comes from outside (files, answers over the network) with a bound
// on nesting: copying, comparing and writing a value recurse once per level, so a value
// nested thousands deep would overflow the stack long after it was read.
//
//   nlohmann::json v = engine::JsonText::parse(text);
//   if (v.is_discarded()) ...   // not JSON, or nested deeper than MAX_DEPTH

#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class JsonText {
public:
    static constexpr int MAX_DEPTH = 128;  // arrays and objects inside one another

    // The value; discarded when the text is no JSON or nests deeper than MAX_DEPTH.
    static nlohmann::json parse(std::string_view text);
    // The deepest nesting of arrays and objects in the text (outside strings).
    static int depth(std::string_view text);
};

}  // namespace engine
