#pragma once
// An off-screen picture: draw into it with Renderer::begin_frame(target), then use its
// texture on the canvas or read it back into an Image. It starts transparent. Multisampled
// targets use GL_EXT_multisampled_render_to_texture where the driver has it, else a
// supersampled buffer that end_frame box-filters down.
//
//   auto target = engine::RenderTarget::create({.width = 128, .height = 128, .samples = 4});
//   renderer.begin_frame(*target); ... renderer.end_frame();
//   target->read_pixels().save_png("build/screenshots/tile.png");

#include <memory>

#include "engine/image/image.h"
#include "engine/render/texture.h"

namespace engine {

struct RenderTargetConfig {
    int width = 0, height = 0;  // pixels
    int samples = 1;            // 1: no multisampling; 2..16
};

class RenderTarget {
public:
    enum class Multisample { None, Extension, Supersample };

    // nullptr (logged) when the size is empty or the framebuffer is incomplete.
    static std::unique_ptr<RenderTarget> create(const RenderTargetConfig& config);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return _texture->width(); }
    int height() const { return _texture->height(); }
    // The finished picture (premultiplied alpha), valid after end_frame.
    const TextureRef& texture() const { return _texture; }
    Multisample multisample() const { return _multisample; }
    // The picture as straight-alpha RGBA, rows top to bottom.
    Image read_pixels() const;

private:
    friend class Renderer;
    RenderTarget() = default;
    TextureRef _texture;  // resolved colour buffer
    unsigned _fbo = 0;
    TextureRef _supersampled;  // drawn into when supersampling
    unsigned _supersampled_fbo = 0;
    int _scale = 1;  // supersampling factor per axis
    Multisample _multisample = Multisample::None;
};

// Reads the bound framebuffer's pixels (premultiplied) into a straight-alpha image;
// flip_rows for the window, whose GL row 0 is the bottom.
Image read_framebuffer(int width, int height, bool flip_rows);

}  // namespace engine
