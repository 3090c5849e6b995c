// The system's fonts by family name, through fontconfig (desktop).

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/text/font.h"

namespace engine {

namespace {

// A family name fontconfig knows for the matched font, compared without case.
bool match_has_family(FcPattern* match, const std::string& family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
    return false;
}

}  // namespace

std::optional<Font> Font::system(const std::string& family) {
    static const bool ready = [] {
        if (!FcInit()) return false;
        std::atexit([] { FcFini(); });  // fontconfig keeps its caches until told to let go
        return true;
    }();
    if (!ready) {
        log_error("Font.system: cannot initialise fontconfig");
        return std::nullopt;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<Font> font;
    FcChar8* file = nullptr;
    int index = 0;
    if (match_has_family(match, family) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        font = load(reinterpret_cast<const char*>(file), index);
    }
    FcPatternDestroy(match);
    return font;
}

}  // namespace engine
