#pragma once
// A text laid out once and kept: layout() shapes again only when the text, font, size,
// wrap width or alignment differs from the last call, so controls can ask every frame.
//
//   const engine::TextLayout& t = _paragraph.layout(font, 20, text, {.max_width = size().x});
//   canvas.draw_text_layout(t, at, color);

#include <optional>
#include <string>

#include "engine/text/font.h"

namespace engine {

class TextParagraph {
public:
    const TextLayout& layout(const Font& font, float size, std::string_view text, const TextOptions& options = {});
    // Grows each time the text is laid out anew.
    int revision() const { return _revision; }
    // The single-line advance of the first `bytes` bytes of the last text laid out (px),
    // trailing spaces included.
    float prefix_width(size_t bytes) const;

private:
    std::optional<Font> _font;
    float _size = -1;
    TextOptions _options;
    std::string _text;
    TextLayout _layout;
    int _revision = 0;
};

// The pen advance of a one-line text at `size` px, trailing spaces included (a measured
// width leaves them out).
float text_advance(const Font& font, float size, std::string_view text);

}  // namespace engine
