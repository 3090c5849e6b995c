#pragma once
// Fonts and text layout. A Font is a cheap handle on a loaded face at one weight; weight
// variations of a face share the face and its fallback chain, so a fallback added to the
// base later reaches every variation made before. Layout shapes with HarfBuzz, picks a
// fallback per cluster the primary font lacks, and wraps where the Unicode line breaking
// rules allow (between words; in CJK between characters, never before closing punctuation or
// a small kana, never between a number and its unit), in Chinese and Japanese only between
// phrases once a phrase model is installed (phrase_model.h). It yields glyph positions only;
// GlyphAtlas turns them into quads to draw.
//
//   auto font = engine::Font::load("assets/fonts/Nunito[wght].ttf");   // nullopt on failure
//   if (auto emoji = engine::Font::system("Noto Color Emoji")) font->add_fallback(*emoji);
//   font->add_fallback([] { return engine::Font::system("Noto Sans CJK SC"); });  // opened when needed
//   engine::Font bold = font->with_weight(1000);
//   engine::Vec2 size = bold.measure(22, "Play");
//   engine::TextLayout text = bold.layout(26, message, {.max_width = 300});
//
// Not done here: bidirectional reordering (runs are shaped in their own direction but
// placed left to right), hinting, kerning across a change of font.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {

struct FontVariation;
struct FontAccess;

enum class TextAlign { Left, Center, Right };

struct TextOptions {
    float max_width = 0;                // px; lines wrap to this width; <= 0: no wrapping
    TextAlign align = TextAlign::Left;  // of each line within the widest one
};

struct TextLine {
    size_t start = 0, end = 0;  // byte range of the line in the text (trailing spaces included)
    float width = 0;            // px, trailing spaces not counted
};

class Font;

struct PlacedGlyph {
    int font = 0;        // index into TextLayout::fonts
    uint32_t glyph = 0;  // glyph id in that font
    Vec2 pen;            // px, glyph origin on its baseline, relative to the first baseline's start
};

struct TextLayout {
    std::vector<Font> fonts;  // the primary font first, then its fallback chain
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    float font_size = 0;    // px
    float ascent = 0;       // px from the top of the box down to the first baseline
    float line_height = 0;  // px from one baseline to the next
    Vec2 size;              // px: the widest line by the lines' total height
};

class Font {
public:
    // A font file (TTF, OTF, TTC with face_index). Logs and returns nullopt on failure.
    static std::optional<Font> load(const std::string& path, int face_index = 0);
    // An installed font whose family is exactly `family` (fontconfig); nullopt, unlogged,
    // when the system has none.
    static std::optional<Font> system(const std::string& family);
    // The first of the families that the system has.
    static std::optional<Font> first_system(const std::vector<std::string>& families);

    // A variation of the same face with its "wght" axis at `weight` (clamped to the axis);
    // a face without that axis draws as it is.
    Font with_weight(float weight) const;
    float weight() const;
    bool is_variable() const;  // has a "wght" axis
    std::string family() const;

    // Appends a font to the chain consulted, in order, for characters this face lacks.
    // The chain belongs to the face: all its weight variations share it.
    void add_fallback(const Font& fallback);
    // The same for a fallback opened only when a text first needs a character this face
    // lacks (or asks for an emoji): a screen in the face's own script never loads it.
    void add_fallback(std::function<std::optional<Font>()> open);
    bool has_glyph(char32_t codepoint) const;  // in this face itself, not its chain

    // Size of the text at `size` px on one line per paragraph (no wrapping).
    Vec2 measure(float size, std::string_view text) const;
    // Shapes the UTF-8 text at `size` px into lines; '\n' starts a new line.
    TextLayout layout(float size, std::string_view text, const TextOptions& options = {}) const;

    // Internals, for the shaper and the atlas.
    const FontVariation& variation() const { return *_variation; }
    bool operator==(const Font& o) const { return _variation == o._variation; }

private:
    friend struct FontAccess;
    explicit Font(std::shared_ptr<FontVariation> variation) : _variation(std::move(variation)) {}
    std::shared_ptr<FontVariation> _variation;
};

}  // namespace engine
