// Font::layout: splits text into runs of one font and one script, shapes each run with
// HarfBuzz, then breaks paragraphs into lines greedily where UAX #14 allows, in Chinese and
// Japanese between the phrases of the installed phrase model.

#include <algorithm>
#include <map>
#include <utility>

#include <linebreak.h>
#include <linebreakdef.h>

#include "engine/base/log.h"
#include "engine/text/font.h"
#include "engine/text/phrase_model.h"
#include "engine/text/src/font_face.h"
#include "engine/text/utf8.h"

namespace engine {

namespace {

struct Run {
    size_t start = 0, end = 0;  // byte range in the paragraph
    int font = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
};

struct ShapedGlyph {
    int font;
    uint32_t glyph;
    size_t cluster;  // byte offset in the paragraph
    float advance;
    Vec2 offset;
};

bool is_space(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Characters that belong to the glyph before them and so must stay in its font.
bool joins_previous(char32_t c, char32_t previous) {
    if (previous == 0x200D) return true;  // the next part of an emoji ZWJ sequence
    if (c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
        (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF))
        return true;
    hb_unicode_general_category_t cat = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// The UAX #14 class of a character, looked up in libunibreak's own table (sorted by range and
// closed by an undefined entry), for the tailoring below.
LineBreakClass break_class(char32_t c) {
    const LineBreakProperties* const begin = lb_prop_default;
    static const LineBreakProperties* const end = [begin] {
        const LineBreakProperties* p = begin;
        while (p->prop != LBP_Undefined) ++p;
        return p;
    }();
    const LineBreakProperties* next =
        std::upper_bound(begin, end, c, [](char32_t value, const LineBreakProperties& p) { return value < p.start; });
    if (next == begin || (next - 1)->end < c) return LBP_XX;
    return (next - 1)->prop;
}

hb_script_t script_of(char32_t c) { return hb_unicode_script(hb_unicode_funcs_get_default(), c); }

// A code point with its class and script, looked up once per layout.
struct BreakUnit {
    char32_t value;
    LineBreakClass type;
    hb_script_t script;
    bool digit() const { return type == LBP_NU || (value >= 0xFF10 && value <= 0xFF19); }
    bool letter() const { return type == LBP_AL || type == LBP_HL || type == LBP_ID; }
    bool kana() const { return script == HB_SCRIPT_HIRAGANA || script == HB_SCRIPT_KATAKANA; }
    // Written without spaces: what a phrase model segments.
    bool cjk() const {
        return kana() || script == HB_SCRIPT_HAN || (value >= 0x3000 && value <= 0x303F) ||
               (value >= 0xFF00 && value <= 0xFFEF);
    }
};

// How freely a line may start at a code point.
enum class LineStart : uint8_t {
    NEVER,
    INSIDE_PHRASE,  // the Unicode rules allow it, but it parts a phrase: only for a phrase wider than the line
    ALLOWED,
};

// The installed model for the paragraph's language: Japanese when it has kana, else Chinese
// when it has Chinese characters.
const PhraseModel* model_for(const std::vector<BreakUnit>& units) {
    bool han = false;
    for (const BreakUnit& u : units) {
        if (u.kana()) return phrase_model(PhraseLanguage::Japanese);
        han = han || u.script == HB_SCRIPT_HAN;
    }
    return han ? phrase_model(PhraseLanguage::Chinese) : nullptr;
}

// Whether a line starting at units[k] parts a phrase. Next to a character of Chinese or
// Japanese a phrase starts only where the model says, and never at a number right after a
// word in katakana or Chinese characters ("レベル12", "第12关"; after a particle in
// hiragana, "ネコを|12匹", the model decides); a space, and a place between Latin words,
// part nothing.
bool parts_phrase(const PhraseModel& model, std::u32string_view text, const std::vector<BreakUnit>& units, size_t k) {
    const BreakUnit &c = units[k], &previous = units[k - 1];
    if (is_space(previous.value) || (!c.cjk() && !previous.cjk())) return false;
    const bool counted_word = previous.script == HB_SCRIPT_KATAKANA || previous.script == HB_SCRIPT_HAN;
    return (c.digit() && counted_word) || !model.starts_phrase(text, k);
}

// Where a line may start: UAX #14 (libunibreak), tailored. Small kana and the prolonged
// sound mark never start a line (libunibreak treats them as ideographs); a number keeps the
// unit after it, also across one space ("100円", "+5 手", "１０個", "100 coins"); nothing
// that joins the character before it starts a line; and Chinese and Japanese wrap between
// phrases when a phrase model for them is installed.
std::vector<LineStart> line_starts_allowed(const std::vector<Codepoint>& cps) {
    [[maybe_unused]] static const bool ready = (init_linebreak(), true);
    std::vector<utf32_t> codes(cps.size());
    std::u32string text(cps.size(), 0);
    std::vector<BreakUnit> units(cps.size());
    for (size_t k = 0; k < cps.size(); ++k) {
        codes[k] = text[k] = cps[k].value;
        units[k] = {cps[k].value, break_class(cps[k].value), script_of(cps[k].value)};
    }
    std::vector<char> breaks(cps.size());
    set_linebreaks_utf32(codes.data(), codes.size(), nullptr, breaks.data());
    const PhraseModel* phrases = model_for(units);
    std::vector<LineStart> out(cps.size(), LineStart::NEVER);
    for (size_t k = 1; k < cps.size(); ++k) {
        const BreakUnit &c = units[k], &previous = units[k - 1];
        bool unit = previous.digit() && !is_space(c.value);
        bool spaced_unit = k >= 2 && is_space(previous.value) && units[k - 2].digit() && c.letter();
        if (breaks[k - 1] != LINEBREAK_ALLOWBREAK || c.type == LBP_CJ || unit || spaced_unit ||
            joins_previous(c.value, previous.value))
            continue;
        out[k] = phrases && parts_phrase(*phrases, text, units, k) ? LineStart::INSIDE_PHRASE : LineStart::ALLOWED;
    }
    return out;
}

// Index into `fonts` of the first font that has the character; the primary when none does.
// A character asking for emoji presentation (followed by U+FE0F) tries colour fonts first.
int pick_font(const std::vector<Font>& fonts, char32_t c, bool as_emoji) {
    if (as_emoji)
        for (size_t i = 0; i < fonts.size(); ++i)
            if (FT_HAS_COLOR(fonts[i].variation().face->ft) && fonts[i].has_glyph(c)) return int(i);
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].has_glyph(c)) return int(i);
    return 0;
}

bool is_neutral(hb_script_t s) { return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN; }

std::vector<Run> itemise(const std::vector<Codepoint>& cps, size_t length, const std::vector<Font>& fonts) {
    // Neutral characters (spaces, digits, punctuation) take the script around them.
    hb_script_t script = HB_SCRIPT_COMMON;
    for (const Codepoint& cp : cps)
        if (!is_neutral(script_of(cp.value))) {
            script = script_of(cp.value);
            break;
        }
    std::vector<Run> runs;
    char32_t previous = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        const Codepoint& cp = cps[i];
        if (!is_neutral(script_of(cp.value))) script = script_of(cp.value);
        bool as_emoji = i + 1 < cps.size() && cps[i + 1].value == 0xFE0F;
        int font = !runs.empty() && joins_previous(cp.value, previous) ? runs.back().font
                                                                       : pick_font(fonts, cp.value, as_emoji);
        if (runs.empty() || runs.back().font != font || runs.back().script != script) {
            if (!runs.empty()) runs.back().end = cp.offset;
            runs.push_back({cp.offset, length, font, script});
        }
        previous = cp.value;
    }
    return runs;
}

std::vector<ShapedGlyph> shape(std::string_view paragraph, const std::vector<Run>& runs, const std::vector<Font>& fonts,
                               float size) {
    std::vector<ShapedGlyph> out;
    hb_buffer_t* buffer = hb_buffer_create();
    for (const Run& run : runs) {
        const FontVariation& font = fonts[size_t(run.font)].variation();
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, paragraph.data(), int(paragraph.size()), unsigned(run.start),
                           int(run.end - run.start));
        hb_buffer_set_script(buffer, run.script);
        hb_direction_t dir = hb_script_get_horizontal_direction(run.script);
        hb_buffer_set_direction(buffer, dir == HB_DIRECTION_RTL ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_language(buffer, hb_language_get_default());
        hb_shape(font.hb, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        float scale = size / font.face->units_per_em;
        for (unsigned i = 0; i < count; ++i)
            out.push_back({run.font,
                           infos[i].codepoint,
                           infos[i].cluster,
                           float(pos[i].x_advance) * scale,
                           {float(pos[i].x_offset) * scale, -float(pos[i].y_offset) * scale}});
    }
    hb_buffer_destroy(buffer);
    return out;
}

struct Cluster {
    size_t start;
    float advance;
    bool space;
    LineStart line_start;
};

std::vector<Cluster> clusters_of(const std::vector<ShapedGlyph>& glyphs, const std::vector<Codepoint>& cps) {
    std::vector<LineStart> allowed = line_starts_allowed(cps);
    std::map<size_t, float> advance;
    for (const ShapedGlyph& g : glyphs) advance[g.cluster] += g.advance;
    std::vector<Cluster> out;
    size_t k = 0;
    for (auto [start, width] : advance) {
        while (k + 1 < cps.size() && cps[k].offset < start) ++k;
        out.push_back({start, width, is_space(cps[k].value), allowed[k]});
    }
    return out;
}

// Greedy line breaking: a line ends at the last line start that fits; a phrase wider than
// the line is parted at its last start inside that fits, and a word wider than the line is
// cut between clusters. Spaces may hang past the edge.
std::vector<size_t> line_starts(const std::vector<Cluster>& clusters, float max_width) {
    std::vector<size_t> starts{0};
    if (max_width <= 0) return starts;
    size_t line = 0, last_break = 0, last_any = 0;
    float width = 0;
    for (size_t i = 0; i < clusters.size(); ++i) {
        if (i > line && clusters[i].line_start == LineStart::ALLOWED) last_break = i;
        if (i > line && clusters[i].line_start != LineStart::NEVER) last_any = i;
        if (!clusters[i].space && i > line && width + clusters[i].advance > max_width) {
            line = last_break > line ? last_break : last_any > line ? last_any : i;
            starts.push_back(line);
            width = 0;
            for (size_t k = line; k < i; ++k) width += clusters[k].advance;
        }
        width += clusters[i].advance;
    }
    return starts;
}

struct LineMetrics {
    float ascent, line_height;
};

LineMetrics metrics_of(const Font& font, float size) {
    hb_font_extents_t ext{};
    const FontVariation& v = font.variation();
    hb_font_get_h_extents(v.hb, &ext);
    float scale = size / v.face->units_per_em;
    float ascent = float(ext.ascender) * scale;
    float height = float(ext.ascender - ext.descender + ext.line_gap) * scale;
    return {ascent, height > 0 ? height : size * 1.2f};
}

bool cluster_is_space(const std::vector<Cluster>& clusters, size_t start) {
    auto it = std::lower_bound(clusters.begin(), clusters.end(), start,
                               [](const Cluster& c, size_t s) { return c.start < s; });
    return it != clusters.end() && it->start == start && it->space;
}

// Appends the paragraph's lines and glyphs to `out`; `line_glyphs` gets the index of each
// new line's first glyph.
void place_paragraph(std::string_view paragraph, size_t base, float size, const TextOptions& options, TextLayout& out,
                     std::vector<size_t>& line_glyphs) {
    std::vector<Codepoint> cps = decode_utf8(paragraph);
    std::vector<ShapedGlyph> glyphs = shape(paragraph, itemise(cps, paragraph.size(), out.fonts), out.fonts, size);
    std::vector<Cluster> clusters = clusters_of(glyphs, cps);
    std::vector<size_t> starts = line_starts(clusters, options.max_width);
    for (size_t l = 0; l < starts.size(); ++l) {
        size_t from = clusters.empty() ? 0 : clusters[starts[l]].start;
        size_t to = l + 1 < starts.size() ? clusters[starts[l + 1]].start : paragraph.size();
        float y = float(out.lines.size()) * out.line_height;
        float pen = 0, width = 0;
        line_glyphs.push_back(out.glyphs.size());
        for (const ShapedGlyph& g : glyphs) {
            if (g.cluster < from || g.cluster >= to) continue;
            out.glyphs.push_back({g.font, g.glyph, Vec2{pen, y} + g.offset});
            pen += g.advance;
            if (!cluster_is_space(clusters, g.cluster)) width = pen;
        }
        out.lines.push_back({base + from, base + to, width});
    }
}

void align_lines(const TextOptions& options, const std::vector<size_t>& line_glyphs, TextLayout& out) {
    float k = options.align == TextAlign::Center ? 0.5f : options.align == TextAlign::Right ? 1.f : 0.f;
    if (k == 0) return;
    for (size_t l = 0; l < out.lines.size(); ++l) {
        size_t end = l + 1 < line_glyphs.size() ? line_glyphs[l + 1] : out.glyphs.size();
        float shift = (out.size.x - out.lines[l].width) * k;
        for (size_t i = line_glyphs[l]; i < end; ++i) out.glyphs[i].pen.x += shift;
    }
}

// Opens the face's closed fallbacks, all of them in the chain's order, once a text has a
// character the face lacks or asks for an emoji.
void open_fallbacks_for(const Font& font, std::string_view text) {
    std::vector<FontFace::Fallback>& chain = font.variation().face->fallbacks;
    if (std::none_of(chain.begin(), chain.end(), [](const FontFace::Fallback& f) { return bool(f.open); })) return;
    const std::vector<Codepoint> cps = decode_utf8(text);
    if (std::all_of(cps.begin(), cps.end(), [&](const Codepoint& cp) {
            return cp.value < 0x20 || (cp.value != 0xFE0F && font.has_glyph(cp.value));
        }))
        return;
    for (FontFace::Fallback& f : chain) {
        if (!f.open) continue;
        f.font = std::exchange(f.open, nullptr)();
        if (f.font && f.font->variation().face == font.variation().face) {
            log_warning("Font.add_fallback: %s cannot fall back on itself", font.family().c_str());
            f.font.reset();
        }
    }
    std::erase_if(chain, [](const FontFace::Fallback& f) { return !f.font; });
}

}  // namespace

Vec2 Font::measure(float size, std::string_view text) const { return layout(size, text).size; }

TextLayout Font::layout(float size, std::string_view text, const TextOptions& options) const {
    open_fallbacks_for(*this, text);
    TextLayout out;
    out.fonts.push_back(*this);
    for (const FontFace::Fallback& f : _variation->face->fallbacks)
        if (f.font) out.fonts.push_back(*f.font);
    out.font_size = size;
    LineMetrics m = metrics_of(*this, size);
    out.ascent = m.ascent;
    out.line_height = m.line_height;
    if (text.empty() || size <= 0) return out;
    std::vector<size_t> line_glyphs;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        place_paragraph(paragraph, start, size, options, out, line_glyphs);
        start = end + 1;
    }
    for (const TextLine& line : out.lines) out.size.x = std::max(out.size.x, line.width);
    out.size.y = float(out.lines.size()) * out.line_height;
    align_lines(options, line_glyphs, out);
    return out;
}

}  // namespace engine
