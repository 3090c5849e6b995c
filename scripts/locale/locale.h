#pragma once
// The game's languages and its translation table. Locale reads locale/strings.csv once,
// installs one catalogue per language column into engine::TranslationServer, and knows the
// languages in picker order with their own names. Static functions, a little process state.
//
//     Locale::install();      // at start, once per process
//     Locale::apply("de");    // from now on engine::tr(key) gives the German text

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/translation_server.h"

class Locale {
public:
    // The packaged table, relative to the game's data folder.
    static constexpr const char* CSV_PATH = "locale/strings.csv";
    // Every language of the game, in the order of every language list.
    static constexpr std::array<std::string_view, 8> LOCALES = {"en", "zh", "ja", "es", "pt", "de", "fr", "ru"};
    // Each language's own name, in LOCALES order; never translated.
    static constexpr std::array<std::string_view, 8> ENDONYMS = {"English",   "简体中文", "日本語",   "Español",
                                                                 "Português", "Deutsch",  "Français", "Русский"};
    // Languages only iOS builds offer.
    static constexpr std::array<std::string_view, 1> IOS_ONLY = {"zh"};

    struct Column {
        std::string code;
        engine::TranslationServer::Catalogue texts;  // key -> text
    };
    // One column per language of the table's header, in the header's order.
    struct Table {
        std::vector<Column> columns;
        // The texts of a language; nullptr when the table has no such column.
        const engine::TranslationServer::Catalogue* texts(std::string_view code) const;
    };

    // The packaged table, read on first use and kept once it holds a language. When the
    // file cannot be opened it logs and returns an empty table, and the next call tries again.
    static const Table& load_table();
    // Reads a table file afresh: the first record names the languages, every later one is a
    // key and its texts. Short records and records with a blank key are skipped.
    static Table read_table(const std::string& path);
    // Whether the English column holds the key.
    static bool has_key(std::string_view key);
    // Registers one catalogue per language column; only the first call does anything.
    static void install();

    // The languages this build offers (iOS builds: all eight).
    static std::vector<std::string> offered();
    // LOCALES in order, without the IOS_ONLY codes unless is_ios.
    static std::vector<std::string> offered_for(bool is_ios);
    // The offered code at the index clamped into the list.
    static std::string offered_at(int index);
    static bool is_offered(const std::string& code);
    // The system language (no region) when offered, else "en".
    static std::string detect();
    // `code` when this build offers it, else detect().
    static std::string coerce(const std::string& code);
    // The own name of a language code; "" for an unknown code.
    static std::string endonym(const std::string& code);
    // Makes code the current language of the translation facility.
    static void apply(const std::string& code);
};
