#pragma once
// A button drawn with textures instead of style boxes: the normal one, and optional
// pressed, hover, disabled and focused ones that replace it in those states. Its minimum
// size is the normal texture's size unless it ignores the texture size.
//
//   auto& close = add_child(std::make_unique<engine::TextureButton>());
//   close.set_texture_normal(textures.load("assets/ui/close_button.png"));
//   close.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
//   close.pressed.connect(this, [this] { closed.emit(); });

#include "engine/ui/base_button.h"
#include "engine/ui/texture_rect.h"

namespace engine {

class TextureButton : public BaseButton {
public:
    void set_texture_normal(TextureRef t) { change(_normal, t); }
    void set_texture_pressed(TextureRef t) { change(_pressed_tex, t); }
    void set_texture_hover(TextureRef t) { change(_hover, t); }
    void set_texture_disabled(TextureRef t) { change(_disabled_tex, t); }
    void set_texture_focused(TextureRef t) { change(_focused, t); }
    const TextureRef& texture_normal() const { return _normal; }
    void set_stretch_mode(TextureRect::Stretch mode) { change(_stretch, mode); }
    void set_ignore_texture_size(bool ignore) { _ignore_size = ignore; }

    // The texture the current draw mode shows.
    const TextureRef& current_texture() const;

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;

protected:
    std::span<const std::string_view> theme_classes() const override;

private:
    TextureRef _normal, _pressed_tex, _hover, _disabled_tex, _focused;
    TextureRect::Stretch _stretch = TextureRect::Stretch::Scale;
    bool _ignore_size = false;
};

}  // namespace engine
