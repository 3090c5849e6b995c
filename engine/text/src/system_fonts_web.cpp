// The "system" fonts of the web build: the browser lends none to wasm, so the build packages
// the families the game asks for and finds them through the packaged table.

#include "engine/base/os.h"
#include "engine/text/font.h"
#include "engine/text/src/system_font_table.h"

namespace engine {

std::optional<Font> Font::system(const std::string& family) {
    static const SystemFontTable table = SystemFontTable::read(OS::resource_path(SystemFontTable::PACKAGED_TABLE));
    std::optional<SystemFontFile> file = table.find(family);
    if (!file) return std::nullopt;
    return load(file->path, file->face_index);
}

}  // namespace engine
