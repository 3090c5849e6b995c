#pragma once
// The process-wide translation facility: one catalogue of key -> text per language,
// registered at run time, and a current language in which keys are looked up.
//
//     TranslationServer::add_catalogue("de", {{"PLAY", "Spielen"}});
//     TranslationServer::set_language("de");
//     std::string title = tr("PLAY");                    // "Spielen"
//     fill(tr("OBJ2_ICE"), {12});                        // "Break 12 ice"
//
// A key missing from the current language's catalogue is looked up in the fallback
// language ("en"); a key that neither holds yields the key itself.

#include <concepts>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class TranslationServer {
public:
    using Catalogue = std::map<std::string, std::string, std::less<>>;

    static constexpr const char* FALLBACK_LANGUAGE = "en";

    // Registers the catalogue of a language, replacing one registered before for it.
    static void add_catalogue(const std::string& language, Catalogue texts);
    // Forgets every catalogue and returns to the fallback language.
    static void clear();

    static void set_language(const std::string& language);
    static const std::string& language();
    // Grows whenever a lookup may give a different text (language or catalogues changed);
    // controls that show a key compare it with the value they last saw.
    static int revision();

    static std::string translate(std::string_view key);
};

// TranslationServer::translate.
std::string tr(std::string_view key);

// One value for a placeholder of fill().
class FillArg {
public:
    template <std::integral T>
    FillArg(T value) : _text(std::to_string(value)) {}
    FillArg(std::string_view value) : _text(value) {}
    FillArg(const char* value) : _text(value) {}
    FillArg(const std::string& value) : _text(value) {}
    const std::string& text() const { return _text; }

private:
    std::string _text;
};

// Fills the "%d" and "%s" placeholders of a translated text with the values in order, and
// turns "%%" into "%". Unlike printf it is safe on any text: a placeholder without a value
// stays as it stands, extra values are ignored, and other "%" sequences are left alone.
std::string fill(std::string_view text, std::initializer_list<FillArg> values);

}  // namespace engine
