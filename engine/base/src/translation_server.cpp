/*
 * Looks up translated texts by key and fills in their placeholders. The catalogues, the current
 * language and the revision sit in one State, and the methods that change the first two also raise
 * the revision. Lookups go through find_text(), once for the current language and, if that finds
 * nothing, once for the fallback.
 */
#include "engine/base/translation_server.h"

namespace engine {

namespace {

struct State {
    std::map<std::string, TranslationServer::Catalogue, std::less<>> catalogues;
    std::string language = TranslationServer::FALLBACK_LANGUAGE;
    int revision = 0;
};

State& state() {
    static State s;
    return s;
}

// The pointer leads into the stored catalogue and holds only until that catalogue is replaced or
// cleared; translate() copies the text at once.
const std::string* find_text(std::string_view language, std::string_view key) {
    const State& s = state();
    auto catalogue = s.catalogues.find(language);
    if (catalogue == s.catalogues.end()) return nullptr;
    auto text = catalogue->second.find(key);
    return text == catalogue->second.end() ? nullptr : &text->second;
}

}  // namespace

void TranslationServer::add_catalogue(const std::string& language, Catalogue texts) {
    state().catalogues[language] = std::move(texts);
    ++state().revision;
}

void TranslationServer::clear() {
    state().catalogues.clear();
    state().language = FALLBACK_LANGUAGE;
    ++state().revision;
}

void TranslationServer::set_language(const std::string& language) {
    // Setting the same language again leaves the revision alone, so it signals no change.
    if (state().language == language) return;
    state().language = language;
    ++state().revision;
}

const std::string& TranslationServer::language() { return state().language; }

int TranslationServer::revision() { return state().revision; }

std::string TranslationServer::translate(std::string_view key) {
    if (const std::string* text = find_text(state().language, key)) return *text;
    if (const std::string* text = find_text(FALLBACK_LANGUAGE, key)) return *text;
    return std::string(key);
}

std::string tr(std::string_view key) { return TranslationServer::translate(key); }

std::string fill(std::string_view text, std::initializer_list<FillArg> values) {
    std::string out;
    out.reserve(text.size());
    const FillArg* value = values.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // Tested before the placeholders, so "%%d" gives a literal "%d" and uses up no value.
        if (text[i] == '%' && next == '%') {
            out += '%';
            ++i;
        } else if (text[i] == '%' && (next == 'd' || next == 's') && value != values.end()) {
            // The letter need not match the value's type. With the single value 3, "%d of %d"
            // becomes "3 of %d".
            out += value->text();
            ++value;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace engine
