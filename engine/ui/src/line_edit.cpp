/*
 * Runs a single-line text field with caret, selection, clipboard and sideways scrolling. Text is
 * handled as UTF-8: _caret and _anchor are byte offsets kept on character starts, and the span
 * between them is the selection, empty when they meet. Input changes them mainly through
 * move_caret, erase_range and insert_text_at_caret, while drawing and hit testing convert them to
 * and from x positions through stops. Insertion and the delete keys report through changed;
 * set_text emits nothing.
 */
#include "engine/ui/line_edit.h"

#include "engine/render/canvas.h"
#include "engine/core/clipboard.h"

namespace engine {

namespace {

// UTF-8 bytes after a character's first have the form 10xxxxxx, which this mask tests.
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Steps over one whole character: in "éa" it goes from 0 to 2, then to 3. At the end it stays
// there.
size_t next_boundary(const std::string& s, size_t at) {
    if (at >= s.size()) return s.size();
    ++at;
    while (at < s.size() && continuation(s[at])) ++at;
    return at;
}

size_t prev_boundary(const std::string& s, size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && continuation(s[at])) --at;
    return at;
}

size_t characters(std::string_view s) {
    size_t n = 0;
    for (char c : s) n += continuation(c) ? 0 : 1;
    return n;
}

// The first `count` characters of s.
std::string_view first_characters(std::string_view s, size_t count) {
    size_t at = 0;
    // Stops at the first byte past the wanted characters, so none is cut in half: two characters
    // of "aéb" are its first 3 bytes.
    for (size_t seen = 0; at < s.size(); ++at) {
        if (!continuation(s[at]) && seen++ == count) break;
    }
    return s.substr(0, at);
}

// Typed or pasted text without line breaks and other control characters.
std::string one_line(std::string_view s) {
    std::string out;
    // Bytes of 0x80 and above pass, so multi-byte characters survive; the cast keeps them from
    // reading as negative where char is signed.
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    return out;
}

}  // namespace

LineEdit::LineEdit() {
    set_focus_mode(FocusMode::All);
    focus_entered.connect(this, [this] {  // the caret blinks while the field has the focus
        _blink = 0;
        set_process(true);
    });
    focus_exited.connect(this, [this] {  // a field left behind shows no selection
        deselect();
        _selecting = false;
        set_process(false);
    });
}

std::span<const std::string_view> LineEdit::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"LineEdit", "Control"};
    return TYPES;
}

// --- Text

void LineEdit::set_text(std::string_view text) {
    std::string line = one_line(text);
    if (_max_length > 0) line = std::string(first_characters(line, size_t(_max_length)));
    if (line == _text && _caret == _text.size() && _anchor == _caret) return;
    _text = std::move(line);
    _caret = _anchor = _text.size();
    queue_redraw();
}

void LineEdit::set_max_length(int length) {
    _max_length = std::max(0, length);
    // A limit of 0 means none. Text already too long goes through set_text, which cuts it and puts
    // the caret at the end.
    if (_max_length > 0 && characters(_text) > size_t(_max_length)) set_text(_text);
}

void LineEdit::set_caret_column(size_t byte) { move_caret(byte, false); }

void LineEdit::select_all() {
    _anchor = 0;
    _caret = _text.size();
    queue_redraw();
}

void LineEdit::deselect() {
    _anchor = _caret;
    queue_redraw();
}

void LineEdit::move_caret(size_t byte, bool extend) {
    // Clamped, then moved back to a character start, so any byte offset is accepted: 1 inside a
    // leading two-byte character becomes 0.
    byte = std::min(byte, _text.size());
    while (byte > 0 && byte < _text.size() && continuation(_text[byte])) --byte;
    _caret = byte;
    if (!extend) _anchor = byte;
    _blink = 0;
    queue_redraw();
}

// Both ends must be character boundaries, with from no greater than to. No signal is emitted here,
// so the caller reports the change.
void LineEdit::erase_range(size_t from, size_t to) {
    _text.erase(from, to - from);
    _caret = _anchor = from;
    queue_redraw();
}

void LineEdit::erase_selection() {
    if (has_selection()) erase_range(selection_from(), selection_to());
}

void LineEdit::insert_text_at_caret(std::string_view text) {
    std::string line = one_line(text);
    // The selection is about to be replaced, so its characters do not count. With a limit of 5 and
    // "ell" selected in "hello", 2 are kept and 3 may come in: pasting "abcd" gives "habco".
    size_t kept = characters(_text) - characters(selected_text());
    if (_max_length > 0) {
        size_t room = size_t(_max_length) > kept ? size_t(_max_length) - kept : 0;
        line = std::string(first_characters(line, room));
    }
    // Empty input still goes on when there is a selection, which it deletes.
    if (line.empty() && !has_selection()) return;
    erase_selection();
    _text.insert(_caret, line);
    _caret = _anchor = _caret + line.size();
    queue_redraw();
    changed();
}

void LineEdit::changed() {
    _blink = 0;
    text_changed.emit(_text);
}

// --- Input

void LineEdit::handle_input(const InputEvent& event) {
    if (const auto* p = std::get_if<PointerEvent>(&event)) {
        handle_pointer(*p);
    } else if (const auto* k = std::get_if<KeyEvent>(&event)) {
        if (k->pressed) handle_key(*k);
    } else if (const auto* t = std::get_if<TextEvent>(&event)) {
        if (_editable && has_focus()) insert_text_at_caret(t->text);
    }
    keep_caret_visible();  // the next event's positions already see the scrolled text
}

void LineEdit::handle_pointer(const PointerEvent& p) {
    if (p.button != 1) return;
    accept_event();
    switch (p.type) {
        case PointerEvent::Type::Press:
            _selecting = true;
            move_caret(byte_at(p.position.x), false);
            break;
        case PointerEvent::Type::Drag:
            if (_selecting) move_caret(byte_at(p.position.x), true);
            break;
        case PointerEvent::Type::Release: _selecting = false; break;
    }
}

void LineEdit::handle_key(const KeyEvent& k) {
    accept_event();
    if (k.ctrl) {
        if (k.key == Key::A) select_all();
        else if ((k.key == Key::C || k.key == Key::X) && has_selection() && !_secret) {
            Clipboard::set_text(selected_text());
            if (k.key == Key::X && _editable) {
                erase_selection();
                changed();
            }
        } else if (k.key == Key::V && _editable) {
            insert_text_at_caret(Clipboard::text());
        }
        return;
    }
    switch (k.key) {
        case Key::Left:
            // Without Shift an arrow first collapses the selection to its end on that side instead
            // of stepping a character.
            if (has_selection() && !k.shift) move_caret(selection_from(), false);
            else move_caret(prev_boundary(_text, _caret), k.shift);
            break;
        case Key::Right:
            if (has_selection() && !k.shift) move_caret(selection_to(), false);
            else move_caret(next_boundary(_text, _caret), k.shift);
            break;
        case Key::Home: move_caret(0, k.shift); break;
        case Key::End: move_caret(_text.size(), k.shift); break;
        case Key::Backspace:
        case Key::Delete:
            if (!_editable) break;
            if (has_selection()) erase_selection();
            else if (k.key == Key::Backspace && _caret > 0) erase_range(prev_boundary(_text, _caret), _caret);
            else if (k.key == Key::Delete && _caret < _text.size()) erase_range(_caret, next_boundary(_text, _caret));
            else break;
            // Reached only if something was erased; with nothing to erase, the last else leaves
            // before the signal.
            changed();
            break;
        case Key::Enter: text_submitted.emit(_text); break;
        default: break;
    }
}

void LineEdit::process(double delta) {
    if (!has_focus()) return;
    const bool was_on = caret_on();
    _blink += delta;
    if (caret_on() != was_on) queue_redraw();
    keep_caret_visible();
}

// On for the first half of each period of 2 * BLINK_SECONDS, so resetting _blink to 0 shows the
// caret at once.
bool LineEdit::caret_on() const { return std::fmod(_blink, 2 * BLINK_SECONDS) < BLINK_SECONDS; }

// --- Measuring

const std::string& LineEdit::display_text() const {
    if (!_secret) return _text;
    _display.clear();
    for (size_t n = characters(_text); n > 0; --n) _display += SECRET_CHARACTER;
    return _display;
}

// Holds the x position of every character boundary, starting with 0, so n characters give n + 1
// entries. They are worked out again when the shown text or font size differs. If no font has been
// found yet, a single 0 is stored, so callers can rely on back().
const std::vector<float>& LineEdit::stops() const {
    const std::string& shown = display_text();
    std::optional<Font> f = font();
    if (f && (_stops_for != shown || _stops_size != font_size() || _stops.empty())) {
        _stops_for = shown;
        _stops_size = font_size();
        _paragraph.layout(*f, font_size(), shown);
        _stops.assign(1, 0.f);
        for (size_t at = next_boundary(shown, 0); !shown.empty(); at = next_boundary(shown, at)) {
            _stops.push_back(_paragraph.prefix_width(at));
            if (at >= shown.size()) break;
        }
    }
    if (_stops.empty()) _stops.assign(1, 0.f);
    return _stops;
}

float LineEdit::stop_at(size_t byte) const {
    const std::vector<float>& xs = stops();
    // Stops are indexed by character, not byte. The min keeps the index in range when only the
    // single 0 is there.
    size_t index = std::min(characters(std::string_view(_text).substr(0, byte)), xs.size() - 1);
    return xs[index];
}

size_t LineEdit::byte_at(float local_x) const {
    const std::vector<float>& xs = stops();
    float x = local_x - text_origin_x();
    size_t best = 0;
    // The nearest boundary wins, so a click on a character's right half lands after it; a tie goes
    // to the left one.
    for (size_t i = 1; i < xs.size(); ++i)
        if (std::abs(xs[i] - x) < std::abs(xs[best] - x)) best = i;
    size_t byte = 0;
    for (size_t i = 0; i < best; ++i) byte = next_boundary(_text, byte);
    return byte;
}

Rect2 LineEdit::text_box() const {
    // Must choose the same style as draw, or the text would not sit in the drawn box's content
    // area.
    std::string_view style = !_editable ? "read_only" : has_focus() ? "focus" : "normal";
    return get_theme_stylebox(style).content_rect({{}, size()});
}

float LineEdit::text_origin_x() const {
    Rect2 box = text_box();
    float width = stops().back();
    if (width <= box.size.x) {
        float h = _alignment == Label::HAlign::Left ? 0 : _alignment == Label::HAlign::Center ? 0.5f : 1;
        return box.position.x + std::floor((box.size.x - width) * h);
    }
    return box.position.x - _scroll;
}

void LineEdit::keep_caret_visible() {
    Rect2 box = text_box();
    float caret = stop_at(_caret), width = stops().back();
    // Leaves space for the caret itself at the right edge. With room 100 and text 250 wide, a
    // caret at 180 moves _scroll from 0 to 80; going back to 50 then makes it 50.
    float room = std::max(1.f, box.size.x - float(get_theme_constant("caret_width")));
    if (caret - _scroll > room) _scroll = caret - room;
    if (caret - _scroll < 0) _scroll = caret;
    _scroll = std::clamp(_scroll, 0.f, std::max(0.f, width - room));
}

Vec2 LineEdit::get_minimum_size() const {
    // The normal style is used in every state, so gaining the focus does not change the minimum
    // size.
    Vec2 box = get_theme_stylebox("normal").minimum_size();
    std::optional<Font> f = font();
    if (!f) return box;
    const TextLayout& m = _em.layout(*f, font_size(), "M");
    return box + Vec2{m.size.x * float(get_theme_constant("minimum_character_width")), m.line_height};
}

// --- Drawing

void LineEdit::draw(Canvas& canvas) {
    std::string_view style = !_editable ? "read_only" : has_focus() ? "focus" : "normal";
    get_theme_stylebox(style).draw(canvas, {{}, size()});
    std::optional<Font> f = font();
    if (!f) return;
    // Comes before text_origin_x, which reads _scroll; the size may have changed since the last
    // input.
    keep_caret_visible();
    Rect2 box = text_box();
    canvas.push_clip(box);
    const std::string& shown = display_text();
    float line = _em.layout(*f, font_size(), "M").line_height;
    float top = box.position.y + std::floor((box.size.y - line) / 2);
    float origin = text_origin_x();
    if (shown.empty()) {
        const std::string& hint = _placeholder.shown(*this);
        if (!hint.empty()) {
            const TextLayout& layout = _paragraph.layout(*f, font_size(), hint);
            float h = _alignment == Label::HAlign::Left ? 0 : _alignment == Label::HAlign::Center ? 0.5f : 1;
            Vec2 at = align_in(box, layout.size, h, 0.5f);
            canvas.draw_text_layout(layout, at, get_theme_color("font_placeholder_color"));
        }
    } else {
        // Drawn before the text, so that the glyphs lie on top.
        if (has_selection()) {
            float from = stop_at(selection_from()), to = stop_at(selection_to());
            canvas.draw_rect({{origin + from, top}, {to - from, line}}, get_theme_color("selection_color"));
        }
        const TextLayout& layout = _paragraph.layout(*f, font_size(), shown);
        canvas.draw_text_layout(layout, {origin, top},
                                get_theme_color(_editable ? "font_color" : "font_uneditable_color"));
    }
    if (has_focus() && _editable && caret_on()) {
        float x = shown.empty() && _alignment != Label::HAlign::Left ? origin : origin + stop_at(_caret);
        canvas.draw_rect({{x, top}, {float(get_theme_constant("caret_width")), line}}, get_theme_color("caret_color"));
    }
    canvas.pop_clip();
}

}  // namespace engine
