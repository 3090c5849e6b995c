#pragma once
// A text on one line, or wrapped at word boundaries to the label's width (autowrap),
// aligned in its rectangle. Its text is a translation key while it auto-translates (the
// default). Theme type "Label": "font", "font_size", "font_color", "font_outline_color",
// "outline_size". Pointer events pass through it (MouseFilter::Ignore).
//
//   auto& title = column.add_child(std::make_unique<engine::Label>("MENU_TITLE"));
//   title.set_horizontal_alignment(engine::Label::HAlign::Center);
//   title.add_theme_font_size_override("font_size", 38);
//   title.set_autowrap(true);

#include "engine/ui/control.h"
#include "engine/ui/shown_text.h"
#include "engine/text/text_paragraph.h"

namespace engine {

class Label : public Control {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };

    explicit Label(std::string_view text = {});

    const std::string& text() const { return _text.source(); }
    void set_text(std::string_view text) {
        if (_text.set(text)) queue_redraw();
    }
    // The text as shown: its translation while auto-translating.
    const std::string& shown_text() const { return _text.shown(*this); }

    HAlign horizontal_alignment() const { return _h_align; }
    void set_horizontal_alignment(HAlign align) { change(_h_align, align); }
    VAlign vertical_alignment() const { return _v_align; }
    void set_vertical_alignment(VAlign align) { change(_v_align, align); }
    bool has_autowrap() const { return _autowrap; }
    // Wraps to the label's width; the minimum width is then 0 and the height follows.
    void set_autowrap(bool on) { change(_autowrap, on); }

    // The text laid out as it is drawn; nullptr without a font.
    const TextLayout* text_layout() const;

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;

protected:
    std::span<const std::string_view> theme_classes() const override;

private:
    mutable ShownText _text;
    mutable TextParagraph _paragraph;
    HAlign _h_align = HAlign::Left;
    VAlign _v_align = VAlign::Top;
    bool _autowrap = false;
};

// Where a box of `inner` size sits in `outer` by alignment (0 begin, 0.5 middle, 1 end).
Vec2 align_in(const Rect2& outer, Vec2 inner, float h, float v);

}  // namespace engine
