#pragma once
// A drop-down list of items shown over everything: it covers the viewport (so a press
// outside its panel closes it and reaches nothing else) and draws its panel under or
// above a given rectangle. Hovering highlights an item; releasing on an enabled one emits
// index_pressed and closes the menu. Closing frees it at the frame's end.
// Theme type "PopupMenu": style boxes "panel", "hover"; colours "font_color",
// "font_hover_color", "font_disabled_color"; constants "v_separation",
// "item_start_padding", "item_end_padding"; icons "radio_checked", "radio_unchecked".
//
//   auto& menu = tree()->root().add_child(std::make_unique<engine::PopupMenu>());
//   menu.add_item("LANG_EN");  menu.add_item("LANG_DE");
//   menu.set_checked(0);
//   menu.popup_under(button.global_rect());
//   menu.index_pressed.connect(this, [this](int i) { choose(i); });

#include <vector>

#include "engine/ui/control.h"
#include "engine/ui/shown_text.h"
#include "engine/text/text_paragraph.h"

namespace engine {

class PopupMenu : public Control {
public:
    PopupMenu();

    void add_item(std::string_view text, bool disabled = false);
    int item_count() const { return int(_items.size()); }
    void set_checked(int index) { change(_checked, index); }
    // Places the panel below `anchor` (canvas units), or above it when there is no room
    // below; at least as wide as the anchor.
    void popup_under(const Rect2& anchor);
    // Emits `closed` and frees the menu at the end of the frame.
    void close();
    // The panel's rectangle and one item's, local units (the menu sits at the origin).
    Rect2 panel_rect() const;
    Rect2 item_rect(int index) const;
    int hovered_index() const { return _hovered; }

    Signal<int> index_pressed;
    Signal<> closed;

    void update_layout() override;
    void draw(Canvas& canvas) override;

protected:
    std::span<const std::string_view> theme_classes() const override;
    void handle_input(const InputEvent& event) override;

private:
    struct Item {
        mutable ShownText text;
        bool disabled = false;
        mutable TextParagraph paragraph;
    };
    const TextLayout* item_layout(const Item& item) const;
    int index_at(Vec2 point) const;
    float item_height() const;
    float mark_width() const;
    Vec2 content_size() const;

    std::vector<std::unique_ptr<Item>> _items;
    mutable TextParagraph _em;  // the line height
    Rect2 _anchor;
    int _checked = -1;
    int _hovered = -1;
    int _held = -1;
    bool _closing = false;
};

}  // namespace engine
