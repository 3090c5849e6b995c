#pragma once
// Shows a texture in its rectangle by a stretch mode. Its minimum size is the texture's
// size, or nothing with set_ignore_texture_size(true) (a box sized by its container or
// custom minimum). Pointer events pass (MouseFilter::Pass).
//
//   auto& icon = row.add_child(std::make_unique<engine::TextureRect>(textures.load(path)));
//   icon.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
//   icon.set_ignore_texture_size(true);
//   icon.set_custom_minimum_size({44, 44});

#include "engine/ui/control.h"
#include "engine/render/texture.h"

namespace engine {

class TextureRect : public Control {
public:
    enum class Stretch {
        Scale,               // fills the rectangle, aspect not kept
        Tile,                // repeats at the texture's size from the top-left corner
        Keep,                // at its own size, top-left
        KeepCentered,        // at its own size, centred
        KeepAspect,          // as large as fits, aspect kept, top-left
        KeepAspectCentered,  // as large as fits, aspect kept, centred
        KeepAspectCovered,   // covers the rectangle, aspect kept, the excess cropped evenly
    };

    explicit TextureRect(TextureRef texture = {});

    const TextureRef& texture() const { return _texture; }
    void set_texture(TextureRef texture) { change(_texture, texture); }
    Stretch stretch_mode() const { return _stretch; }
    void set_stretch_mode(Stretch mode) { change(_stretch, mode); }
    bool is_ignoring_texture_size() const { return _ignore_size; }
    void set_ignore_texture_size(bool ignore) { _ignore_size = ignore; }

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;
    // Its rectangle, in the modes that keep the picture inside it.
    std::optional<Rect2> drawn_rect() const override;

protected:
    std::span<const std::string_view> theme_classes() const override;

private:
    TextureRef _texture;
    Stretch _stretch = Stretch::Scale;
    bool _ignore_size = false;
};

// Draws `texture` into `rect` by the stretch mode (shared with TextureButton).
void draw_texture_stretched(Canvas& canvas, const Texture& texture, const Rect2& rect, TextureRect::Stretch mode,
                            const Color& color = {});

}  // namespace engine
