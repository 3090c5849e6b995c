#pragma once
// A text that a control shows: the source as given and what is shown of it, which is its
// translation while the control auto-translates. The shown text is worked out again only
// when the source, the control's switch or the language changes, so a steady frame
// neither looks up nor allocates.
//
//   if (_text.set(key)) queue_redraw();        // in set_text
//   const std::string& s = _text.shown(*this);  // in layout and draw

#include <string>
#include <string_view>

namespace engine {

class Control;

class ShownText {
public:
    const std::string& source() const { return _source; }
    // False when the source is the one it has.
    bool set(std::string_view source);
    // The text to show for `owner` now.
    const std::string& shown(const Control& owner);

private:
    std::string _source;
    std::string _shown;
    int _revision = -1;  // TranslationServer::revision() at the last translation; -1: stale
    bool _translated = false;
};

}  // namespace engine
