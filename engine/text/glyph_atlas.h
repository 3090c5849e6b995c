#pragma once
// A cache of rasterised glyphs packed into CPU-side RGBA pages. Font::layout gives glyph
// positions; quads() rasterises the glyphs not seen before (once per face, weight, size,
// glyph and outline width) and returns the textured quads to draw. A renderer keeps one
// texture per page and uploads it again when the page's version changes.
//
//   engine::GlyphAtlas atlas;
//   engine::TextLayout text = font.layout(24, "Hello");
//   std::vector<engine::GlyphQuad> quads;
//   atlas.quads(text, quads, 4);   // each q.source lies in atlas.page(q.page)
//
// Pages only grow: each starts FIRST_ROWS tall and doubles as its shelves fill, up to the
// page size, and a full one is followed by another; nothing is evicted. Mask glyphs are
// stored white with coverage as alpha.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/text/font.h"
#include "engine/base/geometry.h"
#include "engine/image/image.h"

namespace engine {

struct GlyphQuad {
    int page = 0;             // atlas page index
    PixelRect source;         // px in the page
    Rect2 dest;               // layout units (px), relative to the start of the first baseline
    bool is_color = false;    // a colour glyph (emoji): drawn with its own colours
    bool is_outline = false;  // the stroke behind a glyph: drawn in the outline colour
};

class GlyphAtlas {
public:
    static constexpr int DEFAULT_PAGE_SIZE = 1024;  // px, a full page is square
    static constexpr int FIRST_ROWS = 128;          // px, a new page's height

    explicit GlyphAtlas(int page_size = DEFAULT_PAGE_SIZE);

    // Replaces `out` with quads for every visible glyph of the layout (the vector's storage
    // is reused, so a steady frame does not allocate). With outline > 0 (px, the stroke's total
    // width, half of it outside the glyph's edge) each glyph's outline quad comes first,
    // so drawing in order puts every fill above every outline; colour glyphs get none.
    // `scale` rasterises at that many pixels per layout unit (a zoomed canvas) while the
    // quads stay in layout units.
    void quads(const TextLayout& layout, std::vector<GlyphQuad>& out, float outline = 0, float scale = 1);

    int page_count() const { return int(_pages.size()); }
    const Image& page(int index) const { return _pages[size_t(index)].image; }
    // Grows whenever the page's pixels or its height change; 1 for a new page.
    uint64_t page_version(int index) const { return _pages[size_t(index)].version; }
    // The rows [first, end) of the page drawn into since the last call (first == end:
    // none), for the one uploader that follows every change.
    std::pair<int, int> take_changed_rows(int index);

private:
    struct Key {
        unsigned face;
        float weight;
        int size64;     // 1/64 px
        int outline64;  // 1/64 px; 0 for the glyph itself
        uint32_t glyph;
        auto operator<=>(const Key&) const = default;
    };
    struct Slot {
        int page = 0;
        PixelRect rect;
        int left = 0, top = 0;
        bool is_color = false;
    };
    struct Page {
        Image image;
        uint64_t version = 1;
        int shelf_y = 0, shelf_height = 0, cursor_x = 0;
        int changed_first = 0, changed_end = 0;  // rows drawn into since the last take
    };

    const std::optional<Slot>& slot_for(const FontVariation& font, float size, uint32_t glyph, float outline);
    std::optional<Slot> pack(const Image& glyph);
    Page new_page() const;
    void grow(Page& page, int rows) const;
    void add_quad(const Slot& slot, Vec2 pen, float scale, bool is_outline, std::vector<GlyphQuad>& out) const;

    int _page_size;
    std::vector<Page> _pages;
    std::map<Key, std::optional<Slot>> _glyphs;  // nullopt: the glyph failed to render
};

}  // namespace engine
