#pragma once
// A wrapped text with links: "[url=target]shown text[/url]" marks a link, drawn in the
// link colour and underlined; a press and release on it emits meta_clicked(target). Other
// brackets show as they stand. The whole text is a translation key while it
// auto-translates. Theme type "RichTextLabel": colours "default_color", "link_color",
// "link_underline_color" (the link colour when unset); "font", "font_size". It takes pointer events
// (MouseFilter::Stop).
//
//   auto& consent = row.add_child(std::make_unique<engine::RichTextLabel>());
//   consent.set_auto_translate(false);
//   consent.set_text(tr("AUTH_CONSENT_PREFIX") + "[url=terms]" + tr("AUTH_TERMS") + "[/url]");
//   consent.meta_clicked.connect(this, [this](const std::string& target) { open(target); });

#include <vector>

#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/shown_text.h"
#include "engine/text/text_paragraph.h"

namespace engine {

class RichTextLabel : public Control {
public:
    RichTextLabel();

    const std::string& text() const { return _text.source(); }
    void set_text(std::string_view markup) {
        if (_text.set(markup)) queue_redraw();
    }
    // The text without its markup, as laid out.
    const std::string& parsed_text() const;
    bool has_autowrap() const { return _autowrap; }
    void set_autowrap(bool on) { change(_autowrap, on); }
    Label::HAlign alignment() const { return _alignment; }
    void set_alignment(Label::HAlign alignment) { change(_alignment, alignment); }
    bool is_meta_underlined() const { return _underline; }
    void set_meta_underlined(bool on) { change(_underline, on); }

    // The link target at a local point, or empty.
    std::string meta_at(Vec2 local_point) const;
    // Local rectangles covering the link's text, one per line it spans.
    std::vector<Rect2> link_rects(int link) const;
    int link_count() const;

    Signal<const std::string&> meta_clicked;

    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;

protected:
    std::span<const std::string_view> theme_classes() const override;
    void handle_input(const InputEvent& event) override;

private:
    struct Link {
        size_t from, to;  // bytes of the parsed text
        std::string target;
    };
    struct Box {
        int link;
        Rect2 rect;  // layout units, from the layout's top-left corner
        float baseline;
    };
    // Parses and lays out again when the text, font, size or width changed.
    const TextLayout* refresh() const;
    void split_glyphs(const TextLayout& layout) const;
    Vec2 origin(const TextLayout& layout) const;

    mutable ShownText _text;
    mutable std::string _parsed_from;
    mutable std::string _plain;
    mutable std::vector<Link> _links;
    mutable TextParagraph _paragraph;
    mutable int _boxes_revision = -1;  // the paragraph's revision _boxes and the split layouts are for
    mutable std::vector<Box> _boxes;
    mutable TextLayout _plain_glyphs, _link_glyphs;
    bool _autowrap = true;
    bool _underline = true;
    Label::HAlign _alignment = Label::HAlign::Left;
    int _pressed_link = -1;
};

}  // namespace engine
