#pragma once
// The fonts a build without fontconfig (the web build) packages in place of the system's,
// found by family name: a table of lines "family<TAB>file[<TAB>face index]", the files
// relative to the table's folder. web/stage_data.sh writes it from web/system_fonts.txt.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct SystemFontFile {
    std::string path;
    int face_index = 0;
};

class SystemFontTable {
public:
    static constexpr const char* PACKAGED_TABLE = "system_fonts/families.txt";  // under the resources

    // An unreadable table is logged and holds no fonts; malformed lines are skipped.
    static SystemFontTable read(const std::string& table_path);
    // The file of a family, named without regard to case.
    std::optional<SystemFontFile> find(const std::string& family) const;

private:
    std::vector<std::pair<std::string, SystemFontFile>> _families;
};

}  // namespace engine
