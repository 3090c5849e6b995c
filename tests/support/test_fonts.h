#pragma once
// The fonts the text tests use: a variable Latin/Cyrillic font with the game's kind of
// fallback chain (colour emoji, then Chinese, then Japanese system fonts), and the lines of
// a laid-out text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/text/font.h"

namespace test_fonts {

inline constexpr const char* VARIABLE_FONT = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";

inline std::optional<engine::Font> with_chain() {
    std::optional<engine::Font> font = engine::Font::load(VARIABLE_FONT);
    if (!font) return font;
    for (const char* family : {"Noto Color Emoji", "Noto Sans CJK SC", "Noto Sans CJK JP"})
        if (std::optional<engine::Font> fallback = engine::Font::system(family)) font->add_fallback(*fallback);
    return font;
}

// The text of each line, trailing spaces dropped.
inline std::vector<std::string> line_texts(const engine::TextLayout& layout, std::string_view text) {
    std::vector<std::string> out;
    for (const engine::TextLine& line : layout.lines) {
        std::string s(text.substr(line.start, line.end - line.start));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        out.push_back(s);
    }
    return out;
}

}  // namespace test_fonts
