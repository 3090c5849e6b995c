/*
 * Counts, cuts, checks and filters UTF-8 text held in a std::string. Counting and cutting look
 * only at which bytes are continuations and do not validate. The check and the filter step through
 * the text with decode(), which also tells how many bytes to move on.
 */
#include "server/utf8_text.h"

namespace {

// Continuation bytes have 10 as their top two bits; a character is counted at its one byte that is
// not of this kind.
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the sequence that starts with `lead` and the least code point it may encode.
bool sequence_shape(unsigned char lead, int& length, char32_t& min) {
    if (lead < 0x80) {
        length = 1;
        min = 0;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        min = 0x80;
        return true;
    }
    if ((lead & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
        return true;
    }
    if ((lead & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
        return true;
    }
    return false;
}

// Decodes the sequence at `i`: its code point and length; false when it is malformed.
bool decode(const std::string& text, std::size_t i, char32_t& cp, int& length) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    char32_t min = 0;
    // The length is compared with the text's end before any further byte is read.
    if (!sequence_shape(lead, length, min) || i + std::size_t(length) > text.size()) return false;
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // The bytes E2 80 8B thus give 2, then 0x80, then 0x200B.
    cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char c = static_cast<unsigned char>(text[i + std::size_t(k)]);
        if (!is_continuation(c)) return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Refuses overlong forms, such as C0 80 for zero, which is below the two-byte minimum of 0x80,
    // as well as surrogates and values past Unicode's end.
    return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

bool is_invisible_control(char32_t cp) {
    return cp == 0x061C || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) || cp == 0x2060 ||
           (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

}  // namespace

std::size_t Utf8Text::char_count(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if (!is_continuation(c)) ++count;
    }
    return count;
}

std::string Utf8Text::truncate(const std::string& text, std::size_t max_chars) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Cuts before the first byte of character max_chars + 1, so no character is split: "aéb"
        // cut to 2 keeps 3 bytes, "aé".
        if (!is_continuation(static_cast<unsigned char>(text[i])) && count++ == max_chars) return text.substr(0, i);
    }
    return text;
}

bool Utf8Text::is_clean(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        int length = 0;
        // Besides malformed text this refuses the control characters below 0x20, newline and tab
        // included, and 0x7F to 0x9F. Empty text passes.
        if (!decode(text, i, cp, length) || cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return false;
        i += std::size_t(length);
    }
    return true;
}

std::string Utf8Text::without_invisible_controls(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        // Starts at 1 because decode() leaves it untouched for a byte that can start no sequence;
        // the loop still moves on.
        int length = 1;
        if (!decode(text, i, cp, length) || !is_invisible_control(cp)) out.append(text, i, std::size_t(length));
        i += std::size_t(length);
    }
    return out;
}
