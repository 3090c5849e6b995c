#pragma once
// A GL texture made from an engine::Image or raw RGBA8 pixels. Hold it by TextureRef
// (shared_ptr): it lives as long as something draws with it. Needs the renderer's GL
// context current when made, updated or destroyed, so free textures before the backend.
//
//   engine::TextureRef tex = engine::Texture::from_image(img);
//   tex->update(new_img);          // same size: in place; other size: re-allocated
//   canvas.draw_texture(*tex, {{0, 0}, tex->size()});
//
// A region is a part of another texture (an atlas page, see TextureAtlas): it draws like
// a texture of its own size, uvs 0..1 covering the part, and keeps the page alive.

#include <cstdint>
#include <memory>

#include "engine/base/geometry.h"
#include "engine/image/image.h"

namespace engine {

struct TextureOptions {
    bool filter = true;   // linear filtering (false: nearest)
    bool repeat = false;  // wrap outside [0, 1] (false: clamp to edge)
};

class Texture {
public:
    // RGBA8 rows top to bottom, straight alpha. nullptr (logged) for an empty size.
    // Fully transparent pixels next to visible ones take their colour on upload, so
    // filtered edges do not darken.
    static std::shared_ptr<Texture> from_pixels(int width, int height, const uint8_t* rgba,
                                                const TextureOptions& options = {});
    static std::shared_ptr<Texture> from_image(const Image& image, const TextureOptions& options = {});
    // An uninitialised texture of that size, used as a render target's colour buffer.
    // Its pixels hold premultiplied alpha.
    static std::shared_ptr<Texture> make_target(int width, int height, const TextureOptions& options = {});
    // The part `pixels` of `page` (inside it; repeat does not wrap within the part).
    // nullptr (logged) for an empty or outside part.
    static std::shared_ptr<Texture> region(std::shared_ptr<Texture> page, const Rect2& pixels);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Replaces the pixels (straight alpha); re-allocates when the size differs. Refused
    // (logged) for a region, which shares its page.
    void update(const Image& image);
    void update_pixels(int width, int height, const uint8_t* rgba);
    // The same for an image of the texture's size whose pixels changed only in the rows
    // [first, end): those rows and their neighbours go up, with the same result as update.
    void update_rows(const Image& image, int first, int end);
    // Replaces the pixels of the rectangle of the image's size at (x, y), in this texture's
    // own pixels (a region's lie in its page): a picture made later joins a page. Refused
    // (logged) when it does not fit.
    void update_part(const Image& image, int x, int y);

    int width() const { return _width; }
    int height() const { return _height; }
    Vec2 size() const { return {float(_width), float(_height)}; }
    // Render-target textures hold premultiplied colour; the canvas blends them accordingly.
    bool is_premultiplied() const { return _premultiplied; }
    unsigned gl_id() const { return _id; }
    // The part of the GL texture drawn, in its uvs: {{0, 0}, {1, 1}} unless a region.
    const Rect2& uv_rect() const { return _uv_rect; }
    bool is_region() const { return _page != nullptr; }

private:
    Texture(unsigned id, int width, int height, bool premultiplied);
    unsigned _id = 0;
    int _width = 0, _height = 0;
    bool _premultiplied = false;
    Rect2 _uv_rect{{0, 0}, {1, 1}};
    std::shared_ptr<Texture> _page;  // a region's page, which owns the GL texture
};

using TextureRef = std::shared_ptr<Texture>;

}  // namespace engine
