/*
 * Draws one nine-patch texture over its whole rectangle, or nothing when no texture is set; the
 * minimum size is the sum of opposite patch margins, so the corners fit without overlapping.
 */
#include "engine/ui/nine_patch_rect.h"

#include "engine/render/canvas.h"

namespace engine {

NinePatchRect::NinePatchRect() { set_mouse_filter(MouseFilter::Ignore); }

std::span<const std::string_view> NinePatchRect::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"NinePatchRect", "Control"};
    return TYPES;
}

Vec2 NinePatchRect::get_minimum_size() const {
    return {_patch.margin.left + _patch.margin.right, _patch.margin.top + _patch.margin.bottom};
}

void NinePatchRect::draw(Canvas& canvas) {
    if (_patch.texture) canvas.draw_nine_patch(_patch, {{}, size()});
}

}  // namespace engine
