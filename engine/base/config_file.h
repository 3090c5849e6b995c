#pragma once
// Configuration files of named sections and keys with typed values (bool, int, real,
// string, arrays, dictionaries), read whole and written whole and atomically.
//
//   [player]
//   name="Mia"
//   coins=12
//   scores=[3, 5]
//
// Values are written as JSON literals, one key per line. Lines that cannot be read
// (hand edits, a damaged file) are kept verbatim and written back unchanged, so loading
// and saving never loses anything the file held, known or not.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ConfigFile {
public:
    using Value = nlohmann::json;

    // False when the file is missing or unreadable; the configuration is then empty.
    bool load(const std::string& path);
    // Reads text; false when some line could not be read (it is kept as raw text).
    bool parse(std::string_view text);
    std::string to_text() const;
    // Written whole and atomically; false (logged) on failure.
    bool save(const std::string& path) const;

    bool has_section(const std::string& section) const;
    bool has_section_key(const std::string& section, const std::string& key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> section_keys(const std::string& section) const;

    // The stored value, or `fallback` when absent.
    Value get_value(const std::string& section, const std::string& key, const Value& fallback = {}) const;
    // Typed reads: `fallback` when absent or of another type (an int reads as a real,
    // a real is cut to an int).
    bool get_bool(const std::string& section, const std::string& key, bool fallback) const;
    long long get_int(const std::string& section, const std::string& key, long long fallback) const;
    double get_real(const std::string& section, const std::string& key, double fallback) const;
    std::string get_string(const std::string& section, const std::string& key, const std::string& fallback) const;

    // Adds the section or key at the end when new, else replaces the value in place.
    void set_value(const std::string& section, const std::string& key, const Value& value);
    void erase_section_key(const std::string& section, const std::string& key);
    void erase_section(const std::string& section);
    void clear() { _sections.clear(); }

private:
    struct Line {
        std::string key;  // empty for a raw line
        Value value;
        std::string raw;  // comment, blank or unreadable line, kept as it was
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    Section* find_section(const std::string& name);
    const Section* find_section(const std::string& name) const;
    const Line* find_line(const std::string& section, const std::string& key) const;

    std::vector<Section> _sections;  // in file order; "" holds lines before any header
};

}  // namespace engine
