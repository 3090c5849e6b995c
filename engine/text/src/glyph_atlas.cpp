/*
 * Turns laid-out glyphs into textured quads, rasterising a glyph only when its key is new. For
 * each placed glyph, quads asks slot_for, which answers from the map or renders the glyph and has
 * pack copy it into the last page; add_quad then converts the slot to layout units. Packing also
 * raises the page's version and widens its range of changed rows, which an uploader reads and
 * resets through take_changed_rows.
 */
#include "engine/text/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/log.h"
#include "engine/text/src/font_face.h"

namespace engine {

namespace {

constexpr int PADDING = 1;  // px kept clear around each glyph so filtering never bleeds

}  // namespace

GlyphAtlas::GlyphAtlas(int page_size) : _page_size(std::max(page_size, 16)) {}

void GlyphAtlas::quads(const TextLayout& layout, std::vector<GlyphQuad>& out, float outline, float scale) {
    out.clear();
    // Written as a negation so that NaN also falls back to 1.
    if (!(scale > 0)) scale = 1;
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        bool is_outline = pass == 0;
        for (const PlacedGlyph& g : layout.glyphs) {
            const FontVariation& font = layout.fonts[size_t(g.font)].variation();
            const std::optional<Slot>& slot =
                slot_for(font, layout.font_size * scale, g.glyph, is_outline ? outline * scale : 0);
            if (slot) add_quad(*slot, g.pen, scale, is_outline, out);
        }
    }
}

const std::optional<GlyphAtlas::Slot>& GlyphAtlas::slot_for(const FontVariation& font, float size, uint32_t glyph,
                                                            float outline) {
    // Sizes that round to the same 1/64 px share an entry: 24 and 24.005 both give 1536.
    Key key{font.face->id, font.weight, int(std::lround(size * 64)), int(std::lround(outline * 64)), glyph};
    auto found = _glyphs.find(key);
    if (found != _glyphs.end()) return found->second;
    std::optional<Slot> slot;
    if (std::optional<GlyphBitmap> bitmap = rasterise_glyph(font, size, glyph, outline)) {
        // A glyph without pixels, such as a space, takes no room in a page. Its zero-sized slot
        // makes add_quad skip it.
        slot = bitmap->image.empty() ? Slot{} : pack(bitmap->image);
        if (slot) {
            slot->left = bitmap->left;
            slot->top = bitmap->top;
            slot->is_color = bitmap->is_color;
        }
    }
    // Failures are stored as nullopt, so a glyph that cannot be rendered is tried and logged once.
    // References into a std::map survive later insertions, which lets quads hold the result.
    return _glyphs.emplace(key, slot).first->second;
}

// Shelf packing: glyphs go left to right along a shelf as tall as its tallest glyph.
std::optional<GlyphAtlas::Slot> GlyphAtlas::pack(const Image& glyph) {
    // Each glyph carries the gap on its left and top; the extra PADDING in the tests below keeps
    // the page's right and bottom edges clear. On a new page a 10x20 glyph lands at (1, 1) and
    // moves the cursor to 11, so the next starts at x 12 and column 11 stays empty.
    int w = glyph.width() + PADDING, h = glyph.height() + PADDING;
    if (w + PADDING > _page_size || h + PADDING > _page_size) {
        log_error("GlyphAtlas.pack: a %dx%d glyph does not fit a %d px page", glyph.width(), glyph.height(),
                  _page_size);
        return std::nullopt;
    }
    if (_pages.empty()) _pages.push_back(new_page());
    Page* page = &_pages.back();
    if (page->cursor_x + w + PADDING > _page_size) {
        page->shelf_y += page->shelf_height;
        page->cursor_x = 0;
        page->shelf_height = 0;
    }
    // Also catches a glyph too tall for what is left below the current shelf. Earlier pages are
    // not revisited.
    if (page->shelf_y + h + PADDING > _page_size) {
        _pages.push_back(new_page());
        // Taken again because push_back may have moved the pages.
        page = &_pages.back();
    }
    grow(*page, page->shelf_y + h + PADDING);
    Slot slot;
    slot.page = int(_pages.size()) - 1;
    slot.rect = {page->cursor_x + PADDING, page->shelf_y + PADDING, glyph.width(), glyph.height()};
    page->image.blit(glyph, slot.rect.x, slot.rect.y);
    page->cursor_x += w;
    page->shelf_height = std::max(page->shelf_height, h);
    ++page->version;
    const int first = slot.rect.y, end = slot.rect.y + slot.rect.height;
    // An empty range must not join the minimum, or its 0 would pull in every row from the top.
    const bool none = page->changed_first == page->changed_end;
    page->changed_first = none ? first : std::min(page->changed_first, first);
    page->changed_end = none ? end : std::max(page->changed_end, end);
    return slot;
}

GlyphAtlas::Page GlyphAtlas::new_page() const { return {Image(_page_size, std::min(_page_size, FIRST_ROWS))}; }

// Doubles the page's height until it has `rows`, keeping what it holds: the glyphs stay
// where they are, so the texture made from it draws them as before.
void GlyphAtlas::grow(Page& page, int rows) const {
    // Doubling may pass the limit, hence the cap: for 600 rows on a 1000 px page, 128 goes to 1024
    // and is cut to 1000. The result still holds `rows`, because pack has already checked them
    // against the page size.
    int height = page.image.height();
    if (rows <= height) return;
    while (height < rows) height *= 2;
    Image taller(_page_size, std::min(height, _page_size));
    taller.blit(page.image, 0, 0);
    page.image = std::move(taller);
    ++page.version;
}

std::pair<int, int> GlyphAtlas::take_changed_rows(int index) {
    Page& page = _pages[size_t(index)];
    return {std::exchange(page.changed_first, 0), std::exchange(page.changed_end, 0)};
}

void GlyphAtlas::add_quad(const Slot& slot, Vec2 pen, float scale, bool is_outline, std::vector<GlyphQuad>& out) const {
    if (slot.rect.width == 0 || slot.rect.height == 0) return;
    // Whole pixels keep the glyphs as sharp as they were rendered.
    Vec2 origin{std::round(pen.x * scale) + float(slot.left), std::round(pen.y * scale) - float(slot.top)};
    Vec2 size{float(slot.rect.width), float(slot.rect.height)};
    // At scale 2 a pen x of 10.3 becomes 20.6 and rounds to 21; with left 1 the quad starts at
    // pixel 22, or 11 in layout units. The source stays in page pixels.
    out.push_back({slot.page, slot.rect, {origin / scale, size / scale}, slot.is_color && !is_outline, is_outline});
}

}  // namespace engine
