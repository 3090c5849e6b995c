/*
 * Reads a tab-separated table of font families into a list, then answers lookups by scanning that
 * list in file order.
 */
#include "engine/text/src/system_font_table.h"

#include <strings.h>

#include <sstream>

#include "engine/base/file_util.h"
#include "engine/base/log.h"

namespace engine {

SystemFontTable SystemFontTable::read(const std::string& table_path) {
    SystemFontTable table;
    std::optional<std::string> text = read_text_file(table_path);
    if (!text) {
        log_error("SystemFontTable: cannot open %s", table_path.c_str());
        return table;
    }
    const std::string folder = parent_dir(table_path);
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string family, file, index;
        // The face index is read separately below because it may be missing, which gives face 0; a
        // missing or empty family or file drops the line.
        if (!std::getline(fields, family, '\t') || !std::getline(fields, file, '\t') || family.empty() || file.empty())
            continue;
        std::getline(fields, index, '\t');
        table._families.push_back({family, {folder + "/" + file, index.empty() ? 0 : std::atoi(index.c_str())}});
    }
    return table;
}

std::optional<SystemFontFile> SystemFontTable::find(const std::string& family) const {
    // The first match wins, so a family listed twice resolves to its earlier line.
    for (const auto& [name, file] : _families)
        if (strcasecmp(name.c_str(), family.c_str()) == 0) return file;
    return std::nullopt;
}

}  // namespace engine
