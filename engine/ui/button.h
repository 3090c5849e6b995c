#pragma once
// A push button with a text (a translation key while it auto-translates) and an optional
// icon left of it. Theme type "Button": style boxes "normal", "hover", "pressed",
// "hover_pressed", "disabled" and "focus" (drawn over "normal" while focused); colours
// "font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
// "font_focus_color", "font_disabled_color", "font_outline_color", and "icon_*_color" tints
// of the same states; constants "h_separation" (icon to text) and "outline_size"; "font",
// "font_size". A flat button draws no box.
//
//   auto& play = column.add_child(std::make_unique<engine::Button>("MENU_PLAY"));
//   play.set_custom_minimum_size({0, 80});
//   play.pressed.connect(this, &Menu::on_play);

#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "engine/ui/shown_text.h"
#include "engine/text/text_paragraph.h"
#include "engine/render/texture.h"

namespace engine {

class Button : public BaseButton {
public:
    explicit Button(std::string_view text = {});

    const std::string& text() const { return _text.source(); }
    void set_text(std::string_view text) {
        if (_text.set(text)) queue_redraw();
    }
    const std::string& shown_text() const { return _text.shown(*this); }
    const TextureRef& icon() const { return _icon; }
    void set_icon(TextureRef icon) { change(_icon, icon); }
    bool is_flat() const { return _flat; }
    void set_flat(bool flat) { change(_flat, flat); }
    Label::HAlign alignment() const { return _alignment; }
    void set_alignment(Label::HAlign alignment) { change(_alignment, alignment); }

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;

    // The style box of the current draw mode.
    const StyleBox& current_stylebox() const;
    // The text colour of the current draw mode (and focus).
    Color current_font_color() const;

protected:
    std::span<const std::string_view> theme_classes() const override;
    // The picture left of the text (the icon; CheckBox shows its box there) and its size.
    virtual Vec2 icon_size() const { return _icon ? _icon->size() : Vec2{}; }
    virtual void draw_icon(Canvas& canvas, const Rect2& rect) const;
    // Room kept free at the right of the content (OptionButton's arrow).
    virtual float right_reserve() const { return 0; }
    Color current_icon_color() const;

private:
    const TextLayout* text_layout() const;

    mutable ShownText _text;
    mutable TextParagraph _paragraph;
    TextureRef _icon;
    bool _flat = false;
    Label::HAlign _alignment = Label::HAlign::Center;
};

}  // namespace engine
