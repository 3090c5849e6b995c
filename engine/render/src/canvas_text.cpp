// Canvas::draw_text and draw_text_layout: atlas quads drawn as textured rectangles.

#include <cmath>

#include "engine/render/canvas.h"
#include "engine/render/src/batcher.h"
#include "engine/text/glyph_atlas.h"

namespace engine {

namespace {

// Pixels per canvas unit rounded to a quarter octave, so a scale tween rasterises a
// handful of sizes rather than one per frame.
float raster_scale(float pixels_per_unit) {
    if (!(pixels_per_unit > 0)) return 1;
    float steps = std::round(std::log2(pixels_per_unit) * 4) / 4;
    return std::exp2(std::clamp(steps, -3.f, 3.f));
}

}  // namespace

class TextPages {
public:
    GlyphAtlas atlas;
    std::vector<GlyphQuad> quads;  // reused by every draw

    // Brings the page textures up to date with the atlas.
    void upload() {
        for (int i = 0; i < atlas.page_count(); ++i) {
            size_t k = size_t(i);
            if (k == _textures.size()) {
                _textures.push_back(Texture::from_image(atlas.page(i)));
                _versions.push_back(atlas.page_version(i));
                atlas.take_changed_rows(i);
            } else if (_versions[k] != atlas.page_version(i) && _textures[k]) {
                // Only the glyphs' rows: a whole page costs milliseconds on every new glyph.
                const auto [first, end] = atlas.take_changed_rows(i);
                _textures[k]->update_rows(atlas.page(i), first, end);
                _versions[k] = atlas.page_version(i);
            }
        }
    }
    const Texture* texture(int page) const { return _textures[size_t(page)].get(); }
    // A page grew taller than its texture: the upload makes the texture again at the new size.
    bool page_grew() const {
        for (size_t k = 0; k < _textures.size(); ++k)
            if (_textures[k] && _textures[k]->size().y != float(atlas.page(int(k)).height())) return true;
        return false;
    }

private:
    std::vector<TextureRef> _textures;
    std::vector<uint64_t> _versions;  // of the atlas page when last uploaded
};

void Canvas::draw_text(const Font& font, float size, Vec2 position, std::string_view text, const Color& color,
                       const TextOutline& outline, const TextOptions& options) {
    draw_text_layout(font.layout(size, text, options), position, color, outline);
}

void Canvas::draw_text_layout(const TextLayout& layout, Vec2 position, const Color& color, const TextOutline& outline) {
    if (layout.glyphs.empty()) return;
    if (!_text) _text = std::make_shared<TextPages>();
    _text->atlas.quads(layout, _text->quads, outline.size, raster_scale(1.f / pixel_size()));
    // What waits in the batch has its places on the page as fractions of the old height.
    if (_text->page_grew()) _batcher.flush();
    _text->upload();
    Vec2 origin = position + Vec2{0, layout.ascent};
    for (const GlyphQuad& q : _text->quads) {
        const Texture* texture = _text->texture(q.page);
        if (!texture) continue;
        Color c = q.is_outline ? outline.color : q.is_color ? Color{1, 1, 1, color.a} : color;
        Rect2 src{{float(q.source.x), float(q.source.y)}, {float(q.source.width), float(q.source.height)}};
        draw_texture_region(*texture, {q.dest.position + origin, q.dest.size}, src, c);
    }
}

}  // namespace engine
