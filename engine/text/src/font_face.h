#pragma once
// Engine-internal: what a Font handle points at. One FontFace per loaded file face (FreeType
// for rasterising, HarfBuzz for shaping); one FontVariation per weight made from it. The
// FreeType face is shared by the variations, so its size and axis are set before each use.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/font.h"
#include "engine/image/image.h"

namespace engine {

struct FontFace {
    FT_Face ft = nullptr;
    hb_face_t* hb = nullptr;
    unsigned id = 0;  // unique per loaded face, part of the glyph cache key
    std::string family;
    float units_per_em = 1000;
    bool has_weight_axis = false;
    float weight_min = 400, weight_default = 400, weight_max = 400;
    unsigned weight_axis = 0;              // index among the face's axes
    std::vector<FT_Fixed> default_coords;  // design coordinates of every axis, 16.16
    // The chain, in order. A fallback given as a way to open it stays closed until a text
    // needs a character the face lacks; one that does not open leaves the chain.
    struct Fallback {
        std::optional<Font> font;
        std::function<std::optional<Font>()> open;
    };
    std::vector<Fallback> fallbacks;

    // What the shared FreeType face is set to now.
    float ft_weight = -1;
    FT_F26Dot6 ft_size = 0;

    FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();
};

struct FontVariation {
    std::shared_ptr<FontFace> face;
    float weight = 400;
    hb_font_t* hb = nullptr;

    FontVariation() = default;
    FontVariation(const FontVariation&) = delete;
    FontVariation& operator=(const FontVariation&) = delete;
    ~FontVariation();
};

// The process's FreeType library (created on first use).
FT_Library ft_library();

// One rasterised glyph: straight-alpha RGBA (white with coverage as alpha for outline
// glyphs, real colours for colour glyphs) and its offset from the pen position.
struct GlyphBitmap {
    Image image;
    int left = 0;  // px from the pen to the image's left edge
    int top = 0;   // px from the baseline up to the image's top edge
    bool is_color = false;
};

// Renders `glyph` at `size` px; `outline` > 0 renders the stroke of that total width
// around the glyph instead, or an empty bitmap for a colour glyph, which has no stroke.
// Nullopt (logged) when FreeType fails.
std::optional<GlyphBitmap> rasterise_glyph(const FontVariation& font, float size, uint32_t glyph, float outline);

}  // namespace engine
