// Canvas::draw_offscreen: a nested frame of the renderer into a target made for the picture.

#include "engine/render/canvas.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"

namespace engine {

Image Canvas::draw_offscreen(int width, int height, const Transform2D& to_pixel,
                             const std::function<void(Canvas&)>& paint) {
    auto target = RenderTarget::create({.width = width, .height = height});
    if (!target) return {};
    _renderer.begin_frame(*target, to_pixel);
    paint(*this);
    _renderer.end_frame();
    return target->read_pixels();
}

}  // namespace engine
