#pragma once
// The fonts the text tests use: a variable Latin/Cyrillic font with the game's kind of
// fallback chain (colour emoji, then Chinese, then Japanese system fonts).

#include <gtest/gtest.h>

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

}  // namespace test_fonts
