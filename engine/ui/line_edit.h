#pragma once
// A one-line text field: a caret, a selection (shift with the arrow keys, Home and End,
// or a mouse drag), Ctrl+A/C/X/V through the Clipboard, a placeholder shown while empty
// (a translation key while auto-translating), secret mode (every character shown as a
// bullet, nothing copied out), a maximum length in characters. It takes the keyboard
// focus when pressed; keys and text reach it only while it has the focus.
// Theme type "LineEdit": style boxes "normal", "focus", "read_only"; colours "font_color",
// "font_placeholder_color", "font_uneditable_color", "selection_color", "caret_color";
// constants "caret_width", "minimum_character_width"; "font", "font_size".
//
//   auto& email = column.add_child(std::make_unique<engine::LineEdit>());
//   email.set_placeholder("AUTH_EMAIL");
//   email.set_max_length(64);
//   email.text_submitted.connect(this, [this](const std::string& s) { submit(); });

#include <vector>

#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/shown_text.h"
#include "engine/text/text_paragraph.h"

namespace engine {

class LineEdit : public Control {
public:
    static constexpr double BLINK_SECONDS = 0.55;  // caret on, then off, for this long each
    static constexpr const char* SECRET_CHARACTER = "\u2022";

    LineEdit();

    const std::string& text() const { return _text; }
    // Replaces the text (cut to the maximum length) and puts the caret at its end; emits nothing.
    void set_text(std::string_view text);
    const std::string& placeholder() const { return _placeholder.source(); }
    void set_placeholder(std::string_view text) {
        if (_placeholder.set(text)) queue_redraw();
    }
    int max_length() const { return _max_length; }
    // Characters (code points); 0: no limit. Cuts a longer text.
    void set_max_length(int length);
    bool is_secret() const { return _secret; }
    void set_secret(bool secret) { change(_secret, secret); }
    bool is_editable() const { return _editable; }
    void set_editable(bool editable) { change(_editable, editable); }
    Label::HAlign alignment() const { return _alignment; }
    void set_alignment(Label::HAlign alignment) { change(_alignment, alignment); }

    // --- Caret and selection, in bytes of text() at character boundaries
    size_t caret_column() const { return _caret; }
    void set_caret_column(size_t byte);
    bool has_selection() const { return _anchor != _caret; }
    size_t selection_from() const { return std::min(_anchor, _caret); }
    size_t selection_to() const { return std::max(_anchor, _caret); }
    std::string selected_text() const { return _text.substr(selection_from(), selection_to() - selection_from()); }
    void select_all();
    void deselect();
    // Types text at the caret as the user would (replacing the selection, within the limit).
    void insert_text_at_caret(std::string_view text);

    Signal<const std::string&> text_changed;    // after every edit by the user
    Signal<const std::string&> text_submitted;  // Enter

    bool accepts_text_input() const override { return _editable; }
    Vec2 get_minimum_size() const override;
    void draw(Canvas& canvas) override;

protected:
    std::span<const std::string_view> theme_classes() const override;
    void handle_input(const InputEvent& event) override;
    void process(double delta) override;

private:
    void handle_key(const KeyEvent& key);
    void handle_pointer(const PointerEvent& p);
    void move_caret(size_t byte, bool extend);
    void erase_selection();
    void erase_range(size_t from, size_t to);
    void changed();
    bool caret_on() const;  // in the shown half of its blink
    // The text as drawn (bullets in secret mode) and each character boundary's x (px).
    const std::string& display_text() const;
    const std::vector<float>& stops() const;
    float stop_at(size_t byte) const;
    size_t byte_at(float local_x) const;
    Rect2 text_box() const;
    float text_origin_x() const;  // local x of the text's start, scroll and alignment applied
    void keep_caret_visible();
    std::optional<Font> font() const { return get_theme_font(); }
    float font_size() const { return float(get_theme_font_size()); }

    std::string _text;
    mutable ShownText _placeholder;
    size_t _caret = 0, _anchor = 0;
    int _max_length = 0;
    bool _secret = false;
    bool _editable = true;
    Label::HAlign _alignment = Label::HAlign::Left;
    bool _selecting = false;  // a mouse drag is choosing the selection
    double _blink = 0;
    float _scroll = 0;  // px of text hidden left of the box
    mutable std::string _display;
    mutable TextParagraph _paragraph;
    mutable TextParagraph _em;  // "M": the minimum width's unit and the line height
    mutable std::vector<float> _stops;
    mutable std::string _stops_for;  // the display text _stops were measured for
    mutable float _stops_size = 0;
};

}  // namespace engine
