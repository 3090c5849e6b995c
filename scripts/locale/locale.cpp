/*
 * Turns the CSV table of texts into one catalogue per language and decides which languages this
 * build offers. load_table() keeps the parsed table for the process, and install() hands its
 * columns to the TranslationServer. The picker functions work from the fixed LOCALES list instead,
 * so a language can be offered whether or not the table has a column for it. apply() passes its
 * code on unchecked; coerce() is the step that turns a stored or foreign code into an offered one.
 */
#include "scripts/locale/locale.h"

#include <algorithm>

#include "engine/base/csv_reader.h"
#include "engine/base/log.h"
#include "engine/base/os.h"

namespace {

// Strips spaces only; tabs and line breaks stay. Text made of nothing but spaces becomes "".
std::string trim_spaces(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// For each header field after the first, the index of its column (a code named twice
// shares one column); -1 for a field without a code.
std::vector<int> read_header(const std::vector<std::string>& header, Locale::Table& table) {
    // The header "key,en,de,en" gives {-1, 0, 1, 0} and two columns. Field 0 is the key's own and
    // stays -1.
    std::vector<int> column_of(header.size(), -1);
    for (size_t i = 1; i < header.size(); ++i) {
        std::string code = trim_spaces(header[i]);
        if (code.empty()) continue;
        auto same = std::find_if(table.columns.begin(), table.columns.end(),
                                 [&](const Locale::Column& c) { return c.code == code; });
        if (same == table.columns.end()) {
            table.columns.push_back({code, {}});
            // push_back may move the columns and invalidate the iterator, so it is taken again.
            same = table.columns.end() - 1;
        }
        column_of[i] = static_cast<int>(same - table.columns.begin());
    }
    return column_of;
}

}  // namespace

// The pointer leads into this table and holds only while the table lives and its columns are not
// changed.
const engine::TranslationServer::Catalogue* Locale::Table::texts(std::string_view code) const {
    for (const Column& column : columns)
        if (column.code == code) return &column.texts;
    return nullptr;
}

const Locale::Table& Locale::load_table() {
    static Table kept;
    if (kept.columns.empty()) kept = read_table(engine::OS::resource_path(CSV_PATH));
    return kept;
}

Locale::Table Locale::read_table(const std::string& path) {
    std::optional<engine::CsvReader> reader = engine::CsvReader::from_file(path);
    if (!reader) {
        engine::log_error("Locale: cannot open %s", path.c_str());
        return {};
    }
    Table table;
    std::vector<std::string> fields;
    if (!reader->next(fields)) return table;
    // Saved now because `fields` is reused for each record. With a width of 3, a record of two
    // fields is skipped and a fourth field is ignored.
    const size_t width = fields.size();
    const std::vector<int> column_of = read_header(fields, table);
    while (reader->next(fields)) {
        if (fields.size() < width) continue;
        std::string key = trim_spaces(fields[0]);
        if (key.empty()) continue;
        // Texts are stored untrimmed. When a key occurs twice, or two fields share a column, the
        // later text replaces the earlier one.
        for (size_t i = 1; i < width; ++i)
            if (column_of[i] >= 0) table.columns[column_of[i]].texts[key] = fields[i];
    }
    // A broken quote can swallow many keys; that must not go unnoticed.
    for (const std::string& error : reader->errors()) engine::log_error("Locale: %s %s", path.c_str(), error.c_str());
    return table;
}

bool Locale::has_key(std::string_view key) {
    const engine::TranslationServer::Catalogue* english = load_table().texts("en");
    return english && english->contains(key);
}

void Locale::install() {
    static bool installed = false;
    if (installed) return;
    for (const Column& column : load_table().columns)
        engine::TranslationServer::add_catalogue(column.code, column.texts);
    installed = true;
}

// Leaving out a code shifts the ones after it: index 1 is "zh" on iOS and "ja" elsewhere, so an
// index should not be carried between platforms.
std::vector<std::string> Locale::offered_for(bool is_ios) {
    std::vector<std::string> codes;
    for (std::string_view code : LOCALES)
        if (is_ios || std::find(IOS_ONLY.begin(), IOS_ONLY.end(), code) == IOS_ONLY.end()) codes.emplace_back(code);
    return codes;
}

std::vector<std::string> Locale::offered() { return offered_for(engine::OS::has_feature("ios")); }

std::string Locale::offered_at(int index) {
    std::vector<std::string> codes = offered();
    // -1 gives the first code and 99 the last. LOCALES holds codes outside IOS_ONLY, so the list
    // has at least one entry to clamp to.
    return codes[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(codes.size()) - 1))];
}

bool Locale::is_offered(const std::string& code) {
    std::vector<std::string> codes = offered();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string Locale::detect() {
    std::string system = engine::OS::system_locale();
    // "de_DE.UTF-8" becomes "de" and "C.UTF-8" becomes "C". Without a separator, find_first_of
    // returns npos and substr keeps the whole string.
    std::string language = system.substr(0, system.find_first_of("_-."));
    std::transform(language.begin(), language.end(), language.begin(), [](unsigned char c) { return std::tolower(c); });
    bool plausible = language.size() == 2 || language.size() == 3;
    return plausible && is_offered(language) ? language : "en";
}

// The match is exact: "DE" is not an offered code and falls through to detect().
std::string Locale::coerce(const std::string& code) { return !code.empty() && is_offered(code) ? code : detect(); }

std::string Locale::endonym(const std::string& code) {
    // LOCALES and ENDONYMS are matched by position, so a new language needs its entry at the same
    // place in both.
    for (size_t i = 0; i < LOCALES.size(); ++i)
        if (LOCALES[i] == code) return std::string(ENDONYMS[i]);
    return "";
}

void Locale::apply(const std::string& code) { engine::TranslationServer::set_language(code); }
