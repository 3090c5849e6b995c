/*
 * Keeps the last layout of a text and redoes it only when an input changes, raising a revision
 * count each time; widths of prefixes are measured from the stored font, size and text.
 */
#include "engine/text/text_paragraph.h"

namespace engine {

const TextLayout& TextParagraph::layout(const Font& font, float size, std::string_view text,
                                        const TextOptions& options) {
    bool same = _font && *_font == font && _size == size && _text == text && _options.max_width == options.max_width &&
                _options.align == options.align;
    if (same) return _layout;
    _font = font;
    _size = size;
    _text = text;
    _options = options;
    _layout = font.layout(size, text, options);
    ++_revision;
    return _layout;
}

float TextParagraph::prefix_width(size_t bytes) const {
    if (!_font || bytes == 0) return 0;
    return text_advance(*_font, _size, std::string_view(_text).substr(0, bytes));
}

float text_advance(const Font& font, float size, std::string_view text) {
    if (text.empty() || text.back() != ' ') return font.measure(size, text).x;
    constexpr std::string_view MARK = "|";  // ends the text, so its spaces count
    // Measured width leaves out spaces at a line's end. For "a " this takes the width of "a |"
    // less that of "|".
    return font.measure(size, std::string(text) + std::string(MARK)).x - font.measure(size, MARK).x;
}

}  // namespace engine
