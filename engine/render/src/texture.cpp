/*
 * Creates GL textures and replaces all or part of their pixels. A texture either owns its GL id or
 * is a region that borrows the id of the page it keeps alive, so a region's coordinates must be
 * mapped onto that page before an upload. Pixel data passes through bleed_edges() on its way to
 * GL, and the caller's buffer is never altered. The upload helpers act on whichever texture is
 * bound, so binding comes first. All of this needs a current GL context.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/src/gl.h"

namespace engine {

namespace {

// Leaves the new texture bound, which upload() relies on. The minifying filter has to be set: GL's
// default expects mipmaps, and none are made here, so the texture would be incomplete.
unsigned make_gl_texture(const TextureOptions& options) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    GLint filter = options.filter ? GL_LINEAR : GL_NEAREST;
    GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

// Fully transparent pixels take the mean colour of their visible neighbours, so linear
// filtering at a picture's edge blends towards the edge's colour instead of darkening.
// Returns an empty vector when no pixel needs it. Glyph pages are re-uploaded as text
// appears, so rows far from anything visible are skipped cheaply.
std::vector<uint8_t> bleed_edges(int width, int height, const uint8_t* rgba) {
    std::vector<uint8_t> out;
    auto alpha = [&](int x, int y) { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3]; };
    // One flag per row lets the main loop skip a row when neither it nor the rows directly above
    // and below show anything.
    std::vector<uint8_t> visible(size_t(height), 0);  // the row has a visible pixel
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width && !visible[size_t(y)]; ++x) visible[size_t(y)] = alpha(x, y) != 0;
    for (int y = 0; y < height; ++y) {
        bool near =
            visible[size_t(y)] || (y > 0 && visible[size_t(y - 1)]) || (y + 1 < height && visible[size_t(y + 1)]);
        if (!near) continue;
        for (int x = 0; x < width; ++x) {
            if (alpha(x, y) != 0) continue;
            int sum[3] = {0, 0, 0}, count = 0;
            // The neighbourhood is cut off at the picture's borders. Colours are read from the
            // source and not from out, so a pixel filled here never feeds the next one and the
            // bleed stays one pixel wide.
            for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
                    const uint8_t* p = rgba + (size_t(ny) * size_t(width) + size_t(nx)) * 4;
                    if (p[3] == 0) continue;
                    for (int k = 0; k < 3; ++k) sum[k] += p[k];
                    ++count;
                }
            if (count == 0) continue;
            // The copy is made at the first pixel that needs a change, so a picture without such
            // pixels costs no allocation.
            if (out.empty()) out.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
            uint8_t* p = out.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            // Alpha stays 0 and only the colour changes. Each visible neighbour counts equally,
            // whatever its alpha: reds of 255 and 100 give 177.
            for (int k = 0; k < 3; ++k) p[k] = uint8_t(sum[k] / count);
        }
    }
    return out;
}

// Allocates storage for the bound texture, replacing any it had. A null rgba reserves the size and
// leaves the contents undefined.
void upload(int width, int height, const uint8_t* rgba) {
    std::vector<uint8_t> bled = rgba ? bleed_edges(width, height, rgba) : std::vector<uint8_t>{};
    // Unpack alignment is global GL state, so it is set before each upload instead of trusting
    // what earlier code left there.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 bled.empty() ? rgba : bled.data());
}

}  // namespace

Texture::Texture(unsigned id, int width, int height, bool premultiplied)
    : _id(id), _width(width), _height(height), _premultiplied(premultiplied) {}

Texture::~Texture() {
    // A region's id belongs to its page; deleting it here would take the texture away from the
    // page and every other region.
    if (_page) return;
    GLuint id = _id;
    glDeleteTextures(1, &id);
}

std::shared_ptr<Texture> Texture::from_pixels(int width, int height, const uint8_t* rgba,
                                              const TextureOptions& options) {
    if (width <= 0 || height <= 0) {
        log_error("Texture.from_pixels: empty size %dx%d", width, height);
        return nullptr;
    }
    unsigned id = make_gl_texture(options);
    upload(width, height, rgba);
    return std::shared_ptr<Texture>(new Texture(id, width, height, false));
}

std::shared_ptr<Texture> Texture::from_image(const Image& image, const TextureOptions& options) {
    return from_pixels(image.width(), image.height(), image.data(), options);
}

// The texture is marked premultiplied, unlike one made from pixels. Its contents are undefined
// until something is drawn or uploaded.
std::shared_ptr<Texture> Texture::make_target(int width, int height, const TextureOptions& options) {
    if (width <= 0 || height <= 0) {
        log_error("Texture.make_target: empty size %dx%d", width, height);
        return nullptr;
    }
    unsigned id = make_gl_texture(options);
    upload(width, height, nullptr);
    return std::shared_ptr<Texture>(new Texture(id, width, height, true));
}

std::shared_ptr<Texture> Texture::region(std::shared_ptr<Texture> page, const Rect2& pixels) {
    Rect2 whole{{}, page ? page->size() : Vec2{}};
    if (!page || pixels.size.x <= 0 || pixels.size.y <= 0 || pixels.position.x < 0 || pixels.position.y < 0 ||
        pixels.end().x > whole.end().x || pixels.end().y > whole.end().y) {
        log_error("Texture.region: the part is empty or outside its page");
        return nullptr;
    }
    auto part =
        std::shared_ptr<Texture>(new Texture(page->_id, int(pixels.size.x), int(pixels.size.y), page->_premultiplied));
    // Scales by the page's own uv rectangle, so a region of a region works. If the page covers
    // 0.25 to 0.75 of a 256 pixel texture, it is 128 wide, and a part at 32 starts at 0.25 + 32 *
    // 0.5 / 128 = 0.375, which is pixel 96.
    Vec2 to_uv = page->_uv_rect.size * Vec2{1.f / whole.size.x, 1.f / whole.size.y};
    part->_uv_rect = {page->_uv_rect.position + pixels.position * to_uv, pixels.size * to_uv};
    // Links straight to the texture that owns the id, so _page is never itself a region. page is
    // moved from here and must not be used afterwards.
    part->_page = page->_page ? page->_page : std::move(page);
    return part;
}

void Texture::update(const Image& image) { update_pixels(image.width(), image.height(), image.data()); }

// Replaces the whole picture under the same GL id. An equal size overwrites the existing storage;
// another size allocates it anew and updates the stored dimensions.
void Texture::update_pixels(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0) {
        log_error("Texture.update_pixels: empty size %dx%d", width, height);
        return;
    }
    if (_page) {
        log_error("Texture.update_pixels: a region shares its page and cannot be replaced");
        return;
    }
    glBindTexture(GL_TEXTURE_2D, _id);
    if (width == _width && height == _height) {
        std::vector<uint8_t> bled = bleed_edges(width, height, rgba);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                        bled.empty() ? rgba : bled.data());
    } else {
        upload(width, height, rgba);
        _width = width;
        _height = height;
    }
    _premultiplied = false;
}

// The image is the complete picture, of which rows first up to but not including end have changed.
// If its size differs, or this is a region, update() takes over, and it refuses regions.
void Texture::update_rows(const Image& image, int first, int end) {
    const int width = image.width(), height = image.height();
    if (_page || width != _width || height != _height) return update(image);
    // A pixel's bleed reads its eight neighbours: the rows next to the change may change
    // too, and their own neighbours are read for them.
    const int top = std::max(0, first - 1), bottom = std::min(height, end + 1);
    // Reached with nothing to do only when the range lies outside the picture, such as first well
    // past the last row.
    if (top >= bottom) return;
    // For changed rows 10 and 11 (first 10, end 12), rows 9 to 12 are uploaded and rows 8 to 13
    // are read, picture height permitting.
    const int context_top = std::max(0, top - 1), context_bottom = std::min(height, bottom + 1);
    const size_t row_bytes = size_t(width) * 4;
    const uint8_t* context = image.data() + size_t(context_top) * row_bytes;
    std::vector<uint8_t> bled = bleed_edges(width, context_bottom - context_top, context);
    // Skips the context row above, which was read only for its colours.
    const uint8_t* rows = (bled.empty() ? context : bled.data()) + size_t(top - context_top) * row_bytes;
    glBindTexture(GL_TEXTURE_2D, _id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, width, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE, rows);
    _premultiplied = false;
}

// x and y count from this texture's own corner, also when it is a region. The bounds check keeps
// the write from spilling into neighbouring parts of the page.
void Texture::update_part(const Image& image, int x, int y) {
    if (image.empty() || x < 0 || y < 0 || x + image.width() > _width || y + image.height() > _height) {
        log_error("Texture.update_part: %dx%d at %d,%d does not fit %dx%d", image.width(), image.height(), x, y, _width,
                  _height);
        return;
    }
    const Vec2 page = _page ? _page->size() : size();
    // The uv position is a float, so the pixel position is rounded, not truncated: 95.9999 must
    // become 96.
    const int page_x = int(std::lround(_uv_rect.position.x * page.x)) + x;
    const int page_y = int(std::lround(_uv_rect.position.y * page.y)) + y;
    // Bleeding sees only the given image, not the pixels around its place in the page, so a
    // picture that should fade out cleanly needs its own transparent border.
    std::vector<uint8_t> bled = bleed_edges(image.width(), image.height(), image.data());
    glBindTexture(GL_TEXTURE_2D, _id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, page_x, page_y, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    bled.empty() ? image.data() : bled.data());
}

}  // namespace engine
