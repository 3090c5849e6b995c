/*
 * Parses configuration text into ordered sections of ordered lines, answers lookups by scanning
 * them, and writes the same lists back as text. A line with an empty key is raw text, so every
 * search by key has to pass over such lines, while to_text() copies them out. Readers go through
 * find_line() and fall back when it finds nothing or the type does not fit. Loading and parsing
 * replace whatever was held before, and edits stay in memory until save().
 */
#include "engine/base/config_file.h"

#include <algorithm>

#include "engine/base/file_util.h"
#include "engine/base/json_text.h"
#include "engine/base/log.h"

namespace engine {

namespace {

// Returns a view into the caller's text, so it is valid only as long as that text. Carriage
// returns count as blanks, which lets CRLF files read like LF ones.
std::string_view trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Characters such as '=', '[', ';', '#' and blanks are left out because parse() gives them a
// meaning; a key holding them might not read back as the same key.
bool is_key_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '/' || c == '@';
}

// The empty key must be refused, as it marks raw lines.
bool is_valid_key(std::string_view key) { return !key.empty() && std::all_of(key.begin(), key.end(), is_key_char); }

}  // namespace

// The pointer leads into _sections and goes stale once a section is added or erased.
ConfigFile::Section* ConfigFile::find_section(const std::string& name) {
    for (Section& s : _sections)
        if (s.name == name) return &s;
    return nullptr;
}

const ConfigFile::Section* ConfigFile::find_section(const std::string& name) const {
    // The cast only shares the search: the other overload changes nothing, and the result is const
    // again on return.
    return const_cast<ConfigFile*>(this)->find_section(name);
}

// Null for a missing section as well as a missing key. Asking for an empty key never yields a raw
// line.
const ConfigFile::Line* ConfigFile::find_line(const std::string& section, const std::string& key) const {
    const Section* s = find_section(section);
    if (!s) return nullptr;
    for (const Line& line : s->lines)
        if (!line.key.empty() && line.key == key) return &line;
    return nullptr;
}

bool ConfigFile::load(const std::string& path) {
    clear();
    auto text = read_text_file(path);
    if (!text) return false;
    // The result of parse() is dropped on purpose of the contract: unreadable lines are kept as
    // raw text, and load() still reports success.
    parse(*text);
    return true;
}

bool ConfigFile::parse(std::string_view text) {
    clear();
    bool all_read = true;
    // The unnamed section always sits at index 0 and takes the lines before the first header, even
    // when there are none.
    _sections.push_back({"", {}});
    size_t current = 0;
    size_t start = 0;
    // The bound includes text.size() so that the step past a final newline is still seen; the
    // break below then ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // A carriage return stays with the line: trim() ignores it when reading, and a raw
        // line is written back with it.
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        // The nothing after a final newline is not a line: "a=1\n" gives one line, while "a=1\n\n"
        // gives a key and one blank line.
        if (end == text.size() && raw.empty()) break;

        std::string_view line = trim(raw);
        // Headers are tested before '=', so [a=b] opens a section named "a=b".
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            std::string name(trim(line.substr(1, line.size() - 2)));
            // A repeated header continues the section it names.
            auto it =
                std::find_if(_sections.begin(), _sections.end(), [&](const Section& s) { return s.name == name; });
            // For a new name this index equals the old size, which is where the push_back puts the
            // section. It has to be taken first, because push_back may invalidate the iterator.
            current = static_cast<size_t>(it - _sections.begin());
            if (it == _sections.end()) _sections.push_back({name, {}});
            continue;
        }
        Section& section = _sections[current];
        // The first '=' splits the line, so later ones belong to the value: a="x=y" has key a and
        // value "x=y".
        size_t eq = line.find('=');
        if (line.empty() || line.front() == ';' || line.front() == '#' || eq == std::string_view::npos) {
            // Comments and blank lines are kept raw without counting as failures; other text
            // without '=' makes the result false.
            if (!line.empty() && line.front() != ';' && line.front() != '#') all_read = false;
            section.lines.push_back({"", {}, std::string(raw)});
            continue;
        }
        std::string key(trim(line.substr(0, eq)));
        // Parsing through JsonText bounds the nesting, so an overly deep value is discarded here
        // and its line kept raw.
        Value value = JsonText::parse(trim(line.substr(eq + 1)));
        if (!is_valid_key(key) || value.is_discarded()) {
            all_read = false;
            section.lines.push_back({"", {}, std::string(raw)});
            continue;
        }
        // A repeated key keeps its first place and takes the last value: a=1, b=2, a=3 ends as
        // a=3, b=2.
        auto existing =
            std::find_if(section.lines.begin(), section.lines.end(), [&](const Line& l) { return l.key == key; });
        if (existing != section.lines.end()) existing->value = std::move(value);
        else section.lines.push_back({key, std::move(value), ""});
    }
    return all_read;
}

std::string ConfigFile::to_text() const {
    std::string out;
    for (const Section& s : _sections) {
        // The unnamed section gets no header, so its lines read back as lines before any header.
        if (!s.name.empty()) out += "[" + s.name + "]\n";
        for (const Line& line : s.lines) {
            if (line.key.empty()) out += line.raw;
            else out += line.key + "=" + line.value.dump(-1, ' ', false, Value::error_handler_t::replace);
            out += '\n';
        }
    }
    return out;
}

bool ConfigFile::save(const std::string& path) const { return write_file_atomic(path, to_text()); }

bool ConfigFile::has_section(const std::string& section) const {
    const Section* s = find_section(section);
    // parse() always creates the unnamed section, so it counts as present only once it holds a
    // key. A named section counts even when empty.
    return s && (!s->name.empty() ||
                 std::any_of(s->lines.begin(), s->lines.end(), [](const Line& l) { return !l.key.empty(); }));
}

bool ConfigFile::has_section_key(const std::string& section, const std::string& key) const {
    return find_line(section, key) != nullptr;
}

std::vector<std::string> ConfigFile::sections() const {
    std::vector<std::string> names;
    for (const Section& s : _sections)
        if (has_section(s.name)) names.push_back(s.name);
    return names;
}

std::vector<std::string> ConfigFile::section_keys(const std::string& section) const {
    std::vector<std::string> keys;
    if (const Section* s = find_section(section))
        for (const Line& line : s->lines)
            if (!line.key.empty()) keys.push_back(line.key);
    return keys;
}

ConfigFile::Value ConfigFile::get_value(const std::string& section, const std::string& key,
                                        const Value& fallback) const {
    const Line* line = find_line(section, key);
    return line ? line->value : fallback;
}

bool ConfigFile::get_bool(const std::string& section, const std::string& key, bool fallback) const {
    const Line* line = find_line(section, key);
    return line && line->value.is_boolean() ? line->value.get<bool>() : fallback;
}

long long ConfigFile::get_int(const std::string& section, const std::string& key, long long fallback) const {
    const Line* line = find_line(section, key);
    if (!line || !line->value.is_number()) return fallback;
    if (line->value.is_number_float()) {
        double d = line->value.get<double>();
        // Casting a double outside the range of long long is undefined, so values near or beyond
        // 2^63 give the fallback; NaN fails both comparisons and does too. In range the cast cuts
        // toward zero: 2.9 gives 2, -2.9 gives -2.
        if (!(d > -9.2e18 && d < 9.2e18)) return fallback;
        return static_cast<long long>(d);
    }
    return line->value.get<long long>();
}

double ConfigFile::get_real(const std::string& section, const std::string& key, double fallback) const {
    const Line* line = find_line(section, key);
    return line && line->value.is_number() ? line->value.get<double>() : fallback;
}

std::string ConfigFile::get_string(const std::string& section, const std::string& key,
                                   const std::string& fallback) const {
    const Line* line = find_line(section, key);
    return line && line->value.is_string() ? line->value.get<std::string>() : fallback;
}

void ConfigFile::set_value(const std::string& section, const std::string& key, const Value& value) {
    // Refusing the key here keeps raw lines from matching in the loop below, since their key is
    // empty.
    if (!is_valid_key(key)) {
        log_error("ConfigFile.set_value: invalid key \"%s\"", key.c_str());
        return;
    }
    Section* s = find_section(section);
    if (!s) {
        _sections.push_back({section, {}});
        // The pointer is taken after push_back, which may move the sections.
        s = &_sections.back();
    }
    for (Line& line : s->lines) {
        if (line.key == key) {
            line.value = value;
            return;
        }
    }
    // New keys go after the last key of the section, before trailing blank lines.
    auto it = s->lines.end();
    while (it != s->lines.begin() && std::prev(it)->key.empty() && trim(std::prev(it)->raw).empty()) --it;
    // Only blank lines are stepped over; a trailing comment stops the walk, and the new key lands
    // after it.
    s->lines.insert(it, {key, value, ""});
}

void ConfigFile::erase_section_key(const std::string& section, const std::string& key) {
    // Raw lines around the key, such as a comment above it, remain.
    if (Section* s = find_section(section)) std::erase_if(s->lines, [&](const Line& l) { return l.key == key; });
}

void ConfigFile::erase_section(const std::string& section) {
    // The section's comments and unreadable lines go with it.
    std::erase_if(_sections, [&](const Section& s) { return s.name == section; });
}

}  // namespace engine
