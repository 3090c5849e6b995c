/*
 * Creates, refills and deletes OpenGL textures holding 8-bit RGBA pixels. Both factories reject an
 * empty size before any GL object exists, then generate a texture, give it storage and wrap its id
 * in a shared Texture, whose destructor deletes it. All of this needs a current GL context, and
 * creating or updating leaves the texture bound to GL_TEXTURE_2D.
 */
#include "engine/texture.h"

#include "engine/base/log.h"
#include "engine/gl.h"

namespace engine {

namespace {

// Returns with the new texture still bound, because upload() works on whatever is bound.
unsigned make_gl_texture(const TextureOptions& options) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    GLint filter = options.filter ? GL_LINEAR : GL_NEAREST;
    GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

// Reallocates level 0 of the bound texture; a null `rgba` reserves storage with undefined
// contents.
void upload(int width, int height, const uint8_t* rgba) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

}  // namespace

Texture::Texture(unsigned id, int width, int height, bool premultiplied)
    : _id(id), _width(width), _height(height), _premultiplied(premultiplied) {}

Texture::~Texture() {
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

std::shared_ptr<Texture> Texture::make_target(int width, int height, const TextureOptions& options) {
    if (width <= 0 || height <= 0) {
        log_error("Texture.make_target: empty size %dx%d", width, height);
        return nullptr;
    }
    unsigned id = make_gl_texture(options);
    // No pixels yet: the contents are undefined until something is drawn or cleared into it.
    upload(width, height, nullptr);
    return std::shared_ptr<Texture>(new Texture(id, width, height, true));
}

void Texture::update(const Image& image) { update_pixels(image.width(), image.height(), image.data()); }

void Texture::update_pixels(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0) {
        log_error("Texture.update_pixels: empty size %dx%d", width, height);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, _id);
    // An equal size overwrites the existing storage; another size, say 64x64 to 128x64,
    // reallocates under the same id, so filter and wrap settings stay.
    if (width == _width && height == _height) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    } else {
        upload(width, height, rgba);
        _width = width;
        _height = height;
    }
    // New pixels count as straight alpha, even in a texture from make_target, which started out
    // premultiplied.
    _premultiplied = false;
}

}  // namespace engine
