/*
 * Creates textures that can be drawn into and reads framebuffers back as an Image. For more than
 * one sample, create() uses the multisample extension where the driver lists it; otherwise it adds
 * a larger texture with its own framebuffer, which the renderer draws into and shrinks into the
 * first when the frame ends. Either way _fbo holds the result that read_pixels() reads, so a
 * supersampled target has its picture only after end_frame().
 */
#include "engine/render/render_target.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/src/gl.h"

namespace engine {

namespace {

constexpr int MAX_SUPERSAMPLE = 4;  // per axis

using FramebufferTexture2DMultisample = void (*)(GLenum, GLenum, GLenum, GLuint, GLint, GLsizei);

FramebufferTexture2DMultisample multisample_extension() {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The list has to be checked first: eglGetProcAddress may return a non-null pointer even for a
    // function the driver does not support.
    if (!extensions || !std::strstr(extensions, "GL_EXT_multisampled_render_to_texture")) return nullptr;
    return reinterpret_cast<FramebufferTexture2DMultisample>(eglGetProcAddress("glFramebufferTexture2DMultisampleEXT"));
}

// A framebuffer drawing into `texture`; 0 (logged) when incomplete.
unsigned make_framebuffer(const Texture& texture, int samples, FramebufferTexture2DMultisample attach_multisample) {
    // The caller's binding is put back below, so a target can be created in the middle of a frame
    // without redirecting that frame's drawing.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (attach_multisample)
        attach_multisample(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.gl_id(), 0, samples);
    else glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.gl_id(), 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log_error("RenderTarget.create: framebuffer incomplete (0x%x)", status);
        glDeleteFramebuffers(1, &fbo);
        return 0;
    }
    return fbo;
}

}  // namespace

std::unique_ptr<RenderTarget> RenderTarget::create(const RenderTargetConfig& config) {
    if (config.width <= 0 || config.height <= 0) {
        log_error("RenderTarget.create: empty size %dx%d", config.width, config.height);
        return nullptr;
    }
    std::unique_ptr<RenderTarget> target(new RenderTarget());
    target->_texture = Texture::make_target(config.width, config.height);
    auto attach_multisample = config.samples > 1 ? multisample_extension() : nullptr;
    if (attach_multisample) target->_multisample = Multisample::Extension;
    target->_fbo = make_framebuffer(*target->_texture, config.samples, attach_multisample);
    if (!target->_fbo) return nullptr;
    // The grid side is ceil(sqrt(samples)) held to 2..4: 4 samples give 2, 8 give 3, and 16 or
    // more give 4. A 100x50 target asked for 8 samples is thus drawn at 300x150.
    if (config.samples > 1 && !attach_multisample) {
        // The nearest square sample grid: 2 -> 2x2 is the smallest that antialiases both axes.
        int scale = std::min(MAX_SUPERSAMPLE, std::max(2, int(std::ceil(std::sqrt(float(config.samples))))));
        target->_scale = scale;
        target->_multisample = Multisample::Supersample;
        target->_supersampled = Texture::make_target(config.width * scale, config.height * scale);
        if (!target->_supersampled) return nullptr;
        target->_supersampled_fbo = make_framebuffer(*target->_supersampled, 1, nullptr);
        if (!target->_supersampled_fbo) return nullptr;
    }
    return target;
}

RenderTarget::~RenderTarget() {
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_supersampled_fbo) glDeleteFramebuffers(1, &_supersampled_fbo);
}

// Rows are taken as they lie: frames into a target are drawn with flip_y set, so its first GL row
// is already the top of the picture.
Image RenderTarget::read_pixels() const {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    Image image = read_framebuffer(width(), height(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return image;
}

Image read_framebuffer(int width, int height, bool flip_rows) {
    Image image(width, height);
    if (image.empty()) return image;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    uint8_t* p = image.data();
    size_t row = size_t(width) * 4;
    if (flip_rows) {
        std::vector<uint8_t> tmp(row);
        // Swaps rows from both ends towards the middle; of 5 rows, 0 swaps with 4, 1 with 3, and
        // row 2 stays.
        for (int y = 0; y < height / 2; ++y) {
            uint8_t* a = p + size_t(y) * row;
            uint8_t* b = p + size_t(height - 1 - y) * row;
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
    }
    // Premultiplied in the framebuffer, straight in an Image.
    for (size_t i = 0, n = row * size_t(height); i < n; i += 4) {
        unsigned a = p[i + 3];
        // Alpha 0 would divide by zero, and 255 leaves the colour unchanged.
        if (a == 0 || a == 255) continue;
        // Adding a / 2 rounds to the nearest value: 64 at alpha 128 gives (16320 + 64) / 128 =
        // 128. The min catches a colour larger than its alpha: 200 at alpha 100 gives 510, which
        // would wrap in a byte.
        for (int k = 0; k < 3; ++k) p[i + k] = uint8_t(std::min(255u, (p[i + k] * 255u + a / 2) / a));
    }
    return image;
}

}  // namespace engine
