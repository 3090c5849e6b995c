/*
 * Turns a stretch mode into canvas calls, for the texture rectangle control and for any other
 * caller that has a texture and a rectangle. The control itself only supplies its texture, size
 * and mode.
 */
#include "engine/ui/texture_rect.h"

#include "engine/render/canvas.h"

namespace engine {

void draw_texture_stretched(Canvas& canvas, const Texture& texture, const Rect2& rect, TextureRect::Stretch mode,
                            const Color& color) {
    using S = TextureRect::Stretch;
    Vec2 tex = texture.size();
    // Beyond having nothing to draw, a zero texture size would divide by zero below and keep the
    // Tile loops from ever advancing.
    if (tex.x <= 0 || tex.y <= 0 || rect.size.x <= 0 || rect.size.y <= 0) return;
    switch (mode) {
        case S::Scale: canvas.draw_texture(texture, rect, color); return;
        case S::Keep: canvas.draw_texture(texture, {rect.position, tex}, color); return;
        case S::KeepCentered:
            canvas.draw_texture(texture, {rect.position + (rect.size - tex) * 0.5f, tex}, color);
            return;
        case S::KeepAspect:
        case S::KeepAspectCentered: {
            // The smaller ratio fits both axes: a 100x50 texture in 200x200 gives k = min(2, 4) =
            // 2, drawn 200x100, and centring puts it at y = 50.
            float k = std::min(rect.size.x / tex.x, rect.size.y / tex.y);
            Vec2 drawn = tex * k;
            Vec2 at = mode == S::KeepAspect ? rect.position : rect.position + (rect.size - drawn) * 0.5f;
            canvas.draw_texture(texture, {at, drawn}, color);
            return;
        }
        case S::KeepAspectCovered: {
            float k = std::max(rect.size.x / tex.x, rect.size.y / tex.y);
            // The crop is measured in texture pixels: 100x50 into 200x200 gives k = 4 and a 50x50
            // region starting at (25, 0).
            Vec2 region = rect.size / k;
            canvas.draw_texture_region(texture, rect, {(tex - region) * 0.5f, region}, color);
            return;
        }
        case S::Tile:
            for (float y = 0; y < rect.size.y; y += tex.y)
                for (float x = 0; x < rect.size.x; x += tex.x) {
                    // Edge tiles are cut, not squeezed: a 64 wide texture across 100 draws 64,
                    // then 36.
                    Vec2 part{std::min(tex.x, rect.size.x - x), std::min(tex.y, rect.size.y - y)};
                    canvas.draw_texture_region(texture, {rect.position + Vec2{x, y}, part}, {{0, 0}, part}, color);
                }
            return;
    }
}

TextureRect::TextureRect(TextureRef texture) : _texture(std::move(texture)) { set_mouse_filter(MouseFilter::Pass); }

std::span<const std::string_view> TextureRect::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"TextureRect", "Control"};
    return TYPES;
}

Vec2 TextureRect::get_minimum_size() const { return _texture && !_ignore_size ? _texture->size() : Vec2{}; }

void TextureRect::draw(Canvas& canvas) {
    if (_texture) draw_texture_stretched(canvas, *_texture, {{}, size()}, _stretch);
}

std::optional<Rect2> TextureRect::drawn_rect() const {
    if (_stretch == Stretch::Keep || _stretch == Stretch::KeepCentered) return std::nullopt;  // may reach past it
    return Rect2{{}, size()};
}

}  // namespace engine
