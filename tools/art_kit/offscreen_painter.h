#pragma once
// Draws pictures off-screen with the engine's renderer and reads them back: a hidden
// window for the GL context, then one multisampled render target per picture.
//
//   OffscreenPainter painter;
//   if (!painter.open()) ...;
//   auto img = painter.paint(256, 8, [](engine::Canvas& c) { CookieArt::draw_cookie(c); });

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/backend.h"
#include "engine/render/canvas.h"
#include "engine/image/image.h"
#include "engine/render/renderer.h"

namespace art {

class OffscreenPainter {
public:
    // False (logged) when no GL context can be made.
    bool open();
    // A size x size transparent picture with `samples` per pixel; none when the target
    // cannot be made.
    std::optional<engine::Image> paint(int size, int samples, const std::function<void(engine::Canvas&)>& draw);
    // For tools that draw many pictures into one target of their own; valid after open().
    engine::Renderer& renderer() { return *_renderer; }

private:
    std::unique_ptr<engine::Backend> _backend;
    std::unique_ptr<engine::Renderer> _renderer;
};

}  // namespace art
