/*
 * Opens a font file with both FreeType and HarfBuzz and hands out Font handles on the result.
 * Font::load fills a FontFace, reads its weight axis and then makes a handle at the default
 * weight; with_weight goes through the same make_variation with the same face. Handles thus share
 * the face's fallback list, and the face is released with the last variation that holds it.
 */
#include "engine/text/font.h"

#include "engine/text/src/font_face.h"

#include FT_MULTIPLE_MASTERS_H

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr FT_ULong WGHT_TAG = FT_MAKE_TAG('w', 'g', 'h', 't');

void read_weight_axis(FontFace& face) {
    if (!FT_HAS_MULTIPLE_MASTERS(face.ft)) return;
    FT_MM_Var* mm = nullptr;
    if (FT_Get_MM_Var(face.ft, &mm) != 0) return;
    for (FT_UInt i = 0; i < mm->num_axis; ++i) {
        const FT_Var_Axis& axis = mm->axis[i];
        // Stored for each axis, before the tag test: FreeType takes design coordinates as a list
        // in axis order, so prepare_face needs the other axes' defaults to change the weight
        // alone.
        face.default_coords.push_back(axis.def);
        if (axis.tag != WGHT_TAG) continue;
        face.has_weight_axis = true;
        face.weight_axis = i;
        // Axis values are 16.16 fixed point: 26214400 / 65536 is weight 400.
        face.weight_min = float(axis.minimum) / 65536.f;
        face.weight_default = float(axis.def) / 65536.f;
        face.weight_max = float(axis.maximum) / 65536.f;
    }
    FT_Done_MM_Var(ft_library(), mm);
}

}  // namespace

FT_Library ft_library() {
    // Initialised once, and a failure is kept as well: later loads get null without another try or
    // log line.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) {
            log_error("Font: cannot initialise FreeType");
            return FT_Library{};
        }
        return lib;
    }();
    return library;
}

FontFace::~FontFace() {
    if (hb) hb_face_destroy(hb);
    if (ft) FT_Done_Face(ft);
}

FontVariation::~FontVariation() {
    if (hb) hb_font_destroy(hb);
}

struct FontAccess {
    static Font make(std::shared_ptr<FontVariation> v) { return Font(std::move(v)); }
};

namespace {

Font make_variation(const std::shared_ptr<FontFace>& face, float weight) {
    auto v = std::make_shared<FontVariation>();
    v->face = face;
    // Without an axis the weight is kept as asked, unclamped. It still enters the atlas key, so
    // such a face caches its glyphs once per weight.
    v->weight = face->has_weight_axis ? std::clamp(weight, face->weight_min, face->weight_max) : weight;
    v->hb = hb_font_create(face->hb);
    if (face->has_weight_axis) {
        // Shaping must use the weight that prepare_face sets for drawing, or the advances would
        // not match the glyphs.
        hb_variation_t wght{HB_TAG('w', 'g', 'h', 't'), v->weight};
        hb_font_set_variations(v->hb, &wght, 1);
    }
    return FontAccess::make(std::move(v));
}

}  // namespace

std::optional<Font> Font::load(const std::string& path, int face_index) {
    FT_Library lib = ft_library();
    if (!lib) return std::nullopt;
    auto face = std::make_shared<FontFace>();
    if (FT_New_Face(lib, path.c_str(), face_index, &face->ft) != 0) {
        // Keeps ~FontFace from releasing a face that was never opened.
        face->ft = nullptr;
        log_error("Font.load: cannot open %s", path.c_str());
        return std::nullopt;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
        log_error("Font.load: cannot read %s", path.c_str());
        return std::nullopt;
    }
    face->hb = hb_face_create(blob, unsigned(face_index));
    // The HarfBuzz face holds its own reference to the blob, so this one can go.
    hb_blob_destroy(blob);
    static unsigned next_id = 0;
    face->id = ++next_id;
    face->family = face->ft->family_name ? face->ft->family_name : "";
    face->units_per_em = float(hb_face_get_upem(face->hb));
    read_weight_axis(*face);
    return make_variation(face, face->weight_default);
}

std::optional<Font> Font::first_system(const std::vector<std::string>& families) {
    for (const std::string& family : families)
        if (std::optional<Font> font = system(family)) return font;
    return std::nullopt;
}

Font Font::with_weight(float weight) const { return make_variation(_variation->face, weight); }

float Font::weight() const { return _variation->weight; }

bool Font::is_variable() const { return _variation->face->has_weight_axis; }

std::string Font::family() const { return _variation->face->family; }

void Font::add_fallback(const Font& fallback) {
    // Compares faces, not handles, so another weight of the same face is refused too.
    if (fallback._variation->face == _variation->face) {
        log_warning("Font.add_fallback: %s cannot fall back on itself", family().c_str());
        return;
    }
    _variation->face->fallbacks.push_back({fallback, {}});
}

void Font::add_fallback(std::function<std::optional<Font>()> open) {
    _variation->face->fallbacks.push_back({std::nullopt, std::move(open)});
}

bool Font::has_glyph(char32_t codepoint) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(_variation->hb, codepoint, &glyph);
}

}  // namespace engine
