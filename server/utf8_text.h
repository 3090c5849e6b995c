#pragma once
// Character-level rules for the UTF-8 texts players send (names, passwords): counting
// characters, cutting without splitting one, checking that a text is well formed, and
// dropping the invisible characters that change how text around them is shown.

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
    // A clean text without bidirectional embeddings, overrides, isolates and marks, and
    // without zero-width characters (spaces, joiners, the byte-order mark).
    static std::string without_invisible_controls(const std::string& text);
};
