/*
 * Caches the text to display for a source string, translated if the owner asks for it. The cache
 * is renewed when the translation revision or the owner's setting changes; set resets _revision to
 * force that.
 */
#include "engine/ui/shown_text.h"

#include "engine/base/translation_server.h"
#include "engine/ui/control.h"

namespace engine {

bool ShownText::set(std::string_view source) {
    if (source == _source) return false;
    _source = source;
    _revision = -1;
    return true;
}

const std::string& ShownText::shown(const Control& owner) {
    bool translate = owner.is_auto_translating();
    int revision = TranslationServer::revision();
    if (_revision != revision || _translated != translate) {
        _shown = translate ? tr(_source) : _source;
        _revision = revision;
        _translated = translate;
    }
    return _shown;
}

}  // namespace engine
