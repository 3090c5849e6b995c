#pragma once
// Character-level rules for the UTF-8 texts players send (names, passwords): counting
// characters, cutting without splitting one, and checking that a text is well formed.

#include <cstddef>
#include <string>

class Utf8Text {
public:
    // Characters (code points) in a well-formed text.
    static std::size_t char_count(const std::string& text);
    // At most `max_chars` leading characters, never cutting one in half.
    static std::string truncate(const std::string& text, std::size_t max_chars);
    // Well-formed UTF-8 (no overlong forms, no surrogates) without control characters.
    static bool is_clean(const std::string& text);
};
