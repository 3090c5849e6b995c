#pragma once
// Owns the GL state of 2D drawing: the batcher, the default shaders, the texture cache
// and the canvas. One per GL context, made after the backend opened its window.
//
//   engine::Renderer renderer;
//   if (!renderer.init()) ...;
//   renderer.begin_frame(w, h, canvas_to_pixel);   // the window
//   tree.draw(renderer.canvas());
//   renderer.end_frame();  backend->present();
//
// Frames nest: begin_frame(target) inside a frame draws off-screen and end_frame goes back
// to the enclosing frame with its canvas state.

#include <memory>
#include <optional>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/render_target.h"
#include "engine/render/texture_cache.h"

namespace engine {

class Batcher;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs the GL ES 2 context current. False (logged) when the default shaders fail.
    bool init();

    // Starts drawing into the window's framebuffer of that size in pixels, cleared to
    // `clear`; canvas units map to pixels through canvas_to_pixel.
    void begin_frame(int width, int height, const Transform2D& canvas_to_pixel = {}, const Color& clear = {0, 0, 0, 1});
    // The same, but only inside `area` (canvas units, widened to whole pixels and one more
    // for antialiased rims): nothing outside it is cleared or drawn, so the framebuffer keeps
    // the rest of what it held (a window whose last frame survives its present).
    void begin_frame(int width, int height, const Transform2D& canvas_to_pixel, const Color& clear, const Rect2& area);
    // Starts drawing into a render target, cleared transparent.
    void begin_frame(RenderTarget& target, const Transform2D& canvas_to_pixel = {});
    // Flushes; resolves a multisampled target; returns to the enclosing frame if any, or
    // waits until the GL has drawn the finished frame (glFinish), so unpresented frames do
    // not pile up.
    void end_frame();

    Canvas& canvas() { return _canvas; }
    TextureCache& textures() { return _textures; }
    // GL draw calls of the last finished outermost frame (of the current one while drawing).
    int draw_calls() const;
    // The window's framebuffer as an image (call after end_frame, before present).
    Image capture_framebuffer(int width, int height) const;

private:
    struct Frame;
    void push_frame(const Frame& frame, const Transform2D& canvas_to_pixel, const Color& clear,
                    const std::optional<Rect2>& area = std::nullopt);
    void clear(const Color& color, const std::optional<Rect2>& area);
    void bind_frame(const Frame& frame);
    void resolve(RenderTarget& target);

    std::unique_ptr<Batcher> _batcher;  // the GL side stays in src/
    Canvas _canvas;
    TextureCache _textures;
    std::vector<Frame> _frames;
    std::unique_ptr<Material> _downsample;
};

}  // namespace engine
