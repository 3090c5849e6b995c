/*
 * Opens a hidden backend, then renders each picture into a fresh target and reads it back.
 */
#include "tools/art_kit/offscreen_painter.h"
#include "engine/platform/sdl_backend.h"

namespace art {

bool OffscreenPainter::open() {
    _backend = engine::make_sdl_backend();
    if (!_backend->open(
            {.title = "art", .width = 64, .height = 64, .resizable = false, .offscreen = true, .vsync = false}))
        return false;
    // The renderer comes after the backend has opened, as it needs the GL context.
    _renderer = std::make_unique<engine::Renderer>();
    return _renderer->init();
}

// Needs a successful open() first, since _renderer is null before it. `draw` runs before this
// returns.
std::optional<engine::Image> OffscreenPainter::paint(int size, int samples,
                                                     const std::function<void(engine::Canvas&)>& draw) {
    auto target = engine::RenderTarget::create({.width = size, .height = size, .samples = samples});
    if (!target) return std::nullopt;
    _renderer->begin_frame(*target);
    draw(_renderer->canvas());
    _renderer->end_frame();
    return target->read_pixels();
}

}  // namespace art
