#pragma once
// UTF-8 decoding for the shaper and the phrase models: a byte that starts no valid sequence
// becomes U+FFFD and decoding goes on with the next byte.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

struct Codepoint {
    char32_t value;
    size_t offset;  // byte offset in the text
};

inline std::vector<Codepoint> decode_utf8(std::string_view text) {
    std::vector<Codepoint> out;
    size_t i = 0;
    while (i < text.size()) {
        auto byte = [&](size_t k) { return uint8_t(text[k]); };
        uint8_t b = byte(i);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? b & 0x1f : len == 3 ? b & 0x0f : b & 0x07;
        bool ok = len > 0 && i + size_t(len) <= text.size();
        for (int k = 1; ok && k < len; ++k) {
            ok = (byte(i + size_t(k)) >> 6) == 2;
            cp = (cp << 6) | (byte(i + size_t(k)) & 0x3f);
        }
        out.push_back({ok ? cp : U'\uFFFD', i});
        i += ok ? size_t(len) : 1;
    }
    return out;
}

}  // namespace engine
