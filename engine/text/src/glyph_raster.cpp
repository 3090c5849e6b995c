// Glyph rasterising with FreeType: outline glyphs, their strokes (FT_Stroker) and colour
// bitmaps (CBDT emoji), scaled from the font's fixed strike to the size asked for.

#include <cmath>

#include "engine/text/src/font_face.h"

#include FT_GLYPH_H
#include FT_MULTIPLE_MASTERS_H
#include FT_STROKER_H

#include "engine/base/log.h"

namespace engine {

namespace {

// Sets the shared FreeType face to the variation's weight and the size; returns the factor
// from the face's pixels to the size asked for (not 1 only for fixed-size bitmap fonts).
std::optional<float> prepare_face(const FontVariation& font, float size) {
    // The face remembers its last weight and size, so a run of glyphs in one style sets them once.
    // Both must be in place before a glyph is loaded, as another variation may have used the face
    // in between.
    FontFace& face = *font.face;
    if (face.has_weight_axis && face.ft_weight != font.weight) {
        std::vector<FT_Fixed> coords = face.default_coords;
        coords[face.weight_axis] = FT_Fixed(std::lround(font.weight * 65536.f));
        if (FT_Set_Var_Design_Coordinates(face.ft, FT_UInt(coords.size()), coords.data()) != 0) return std::nullopt;
        face.ft_weight = font.weight;
        face.ft_size = 0;  // new coordinates: set the size again so its metrics follow
    }
    FT_F26Dot6 size26 = std::lround(size * 64.f);
    if (face.ft_size != size26) {
        FT_Error error;
        if (FT_IS_SCALABLE(face.ft)) {
            // At 72 dpi a point is a pixel, so the 26.6 size is in pixels: 22 px is 1408. A width
            // of 0 means the same as the height.
            error = FT_Set_Char_Size(face.ft, 0, size26, 72, 72);
        } else {
            // The smallest strike at least as big as asked, else the biggest.
            auto better = [size26](FT_Pos a, FT_Pos b) {
                // For 40 px, strikes of 32, 64 and 128 give 64, since shrinking loses less than
                // enlarging; for 200 px they give 128. Both sides are in 1/64 px.
                bool a_big = a >= size26, b_big = b >= size26;
                if (a_big != b_big) return a_big;
                return a_big ? a < b : a > b;
            };
            int best = 0;
            for (int i = 1; i < face.ft->num_fixed_sizes; ++i)
                if (better(face.ft->available_sizes[i].y_ppem, face.ft->available_sizes[best].y_ppem)) best = i;
            error = face.ft->num_fixed_sizes > 0 ? FT_Select_Size(face.ft, best) : 1;
        }
        if (error != 0) return std::nullopt;
        face.ft_size = size26;
    }
    float ppem = float(face.ft->size->metrics.y_ppem);
    // A 128 px strike used for 32 px gives 0.25, which rasterise_glyph applies to the image and
    // its offsets.
    return FT_IS_SCALABLE(face.ft) || ppem <= 0 ? 1.f : size / ppem;
}

Image image_from_bitmap(const FT_Bitmap& bitmap, bool& is_color) {
    Image img(int(bitmap.width), int(bitmap.rows));
    is_color = bitmap.pixel_mode == FT_PIXEL_MODE_BGRA;
    for (int y = 0; y < img.height(); ++y) {
        // Rows may be padded, so they are stepped by pitch and not by width.
        const uint8_t* row = bitmap.buffer + y * bitmap.pitch;
        for (int x = 0; x < img.width(); ++x) {
            switch (bitmap.pixel_mode) {
                case FT_PIXEL_MODE_GRAY: img.set_pixel(x, y, {255, 255, 255, row[x]}); break;
                case FT_PIXEL_MODE_MONO:
                    // The leftmost pixel is the highest bit of its byte: x 10 is bit 5 of byte 1.
                    img.set_pixel(x, y, {255, 255, 255, uint8_t((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0)});
                    break;
                case FT_PIXEL_MODE_BGRA: {  // premultiplied
                    const uint8_t* p = row + x * 4;
                    uint8_t a = p[3];
                    // Undoes the premultiplication with rounding: a channel of 64 at alpha 128
                    // becomes 128. Zero alpha would divide by zero and gives 0 instead.
                    auto straight = [a](uint8_t c) { return uint8_t(a ? (c * 255 + a / 2) / a : 0); };
                    img.set_pixel(x, y, {straight(p[2]), straight(p[1]), straight(p[0]), a});
                    break;
                }
                default: break;
            }
        }
    }
    return img;
}

// A coverage mask grown by `radius` px in every direction: the outline of a bitmap glyph.
GlyphBitmap dilate(const GlyphBitmap& glyph, float radius) {
    // A radius of 1.5 gives a margin of 2 px on each side, and the offsets move out by the same 2
    // px so the mask stays centred on the glyph.
    int r = int(std::ceil(radius));
    GlyphBitmap out{Image(glyph.image.width() + 2 * r, glyph.image.height() + 2 * r), glyph.left - r, glyph.top + r,
                    false};
    for (int y = 0; y < out.image.height(); ++y)
        for (int x = 0; x < out.image.width(); ++x) {
            uint8_t best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    // Limits the square window to a disc, which rounds the corners: with radius
                    // 1.5, (1, 1) counts (2 <= 2.25) but (2, 0) does not.
                    if (float(dx * dx + dy * dy) > radius * radius) continue;
                    // The strongest coverage within reach wins, so soft edges stay soft. The
                    // coordinates run up to 2r outside the glyph's image, so this relies on
                    // Image::pixel accepting them and giving no alpha there.
                    best = std::max(best, glyph.image.pixel(x - r + dx, y - r + dy).a);
                }
            out.image.set_pixel(x, y, {255, 255, 255, best});
        }
    return out;
}

std::optional<GlyphBitmap> stroke_outline(FT_GlyphSlot slot, float outline) {
    FT_Glyph glyph = nullptr;
    // Takes a copy out of the slot, which the next glyph load on the shared face overwrites.
    if (FT_Get_Glyph(slot, &glyph) != 0) return std::nullopt;
    FT_Stroker stroker = nullptr;
    FT_Stroker_New(ft_library(), &stroker);
    // The stroker wants a radius in 1/64 px, half the width times 64: an outline of 4 px gives
    // 128, or 2 px on each side of the edge.
    FT_Stroker_Set(stroker, std::lround(outline * 32.f), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    std::optional<GlyphBitmap> out;
    // The final 1 makes each call replace `glyph` and free the object it came from. After a
    // failure it still points to the last valid one, so a single FT_Done_Glyph below covers both
    // outcomes.
    if (FT_Glyph_Stroke(&glyph, stroker, 1) == 0 &&
        FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
        out.emplace();
        out->image = image_from_bitmap(bitmap->bitmap, out->is_color);
        out->left = bitmap->left;
        out->top = bitmap->top;
    }
    FT_Stroker_Done(stroker);
    FT_Done_Glyph(glyph);
    return out;
}

}  // namespace

std::optional<GlyphBitmap> rasterise_glyph(const FontVariation& font, float size, uint32_t glyph, float outline) {
    FT_Face ft = font.face->ft;
    std::optional<float> scale = prepare_face(font, size);
    FT_Int32 flags = FT_LOAD_NO_HINTING | (FT_HAS_COLOR(ft) ? FT_LOAD_COLOR : 0);
    if (!scale || FT_Load_Glyph(ft, glyph, flags) != 0) {
        log_error("Font.rasterise: cannot load glyph %u of %s at %.1f px", glyph, font.face->family.c_str(), size);
        return std::nullopt;
    }
    FT_GlyphSlot slot = ft->glyph;
    // Only vector glyphs can be stroked; bitmap ones go on to be dilated at the end.
    if (outline > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) return stroke_outline(slot, outline);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        log_error("Font.rasterise: cannot render glyph %u of %s", glyph, font.face->family.c_str());
        return std::nullopt;
    }
    GlyphBitmap out;
    out.image = image_from_bitmap(slot->bitmap, out.is_color);
    // An empty bitmap counts as success: the atlas caches it as a slot that draws nothing, where
    // nullopt would mean a failure.
    if (outline > 0 && out.is_color) return GlyphBitmap{};  // an emoji keeps its own edge
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    if (*scale != 1.f && !out.image.empty()) {
        // At least one pixel is kept, so a 3 px wide bitmap scaled by 0.1 does not round away to
        // nothing.
        int w = std::max(1, int(std::lround(out.image.width() * *scale)));
        int h = std::max(1, int(std::lround(out.image.height() * *scale)));
        out.image = out.image.resized(w, h);
        out.left = int(std::lround(out.left * *scale));
        out.top = int(std::lround(out.top * *scale));
    }
    // Dilated after scaling, so the radius is in final pixels: at a factor of 0.25, doing it first
    // would shrink a 2 px edge to half a pixel.
    return outline > 0 ? dilate(out, outline / 2) : out;
}

}  // namespace engine
