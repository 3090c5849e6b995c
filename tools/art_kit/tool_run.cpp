/*
 * Gives the art tools their common start and their two output channels, progress on standard
 * output and failures on standard error.
 */
#include "tools/art_kit/tool_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/base/log.h"

namespace art {

bool ToolRun::enter_project(const char* default_root) {
    const char* override_root = std::getenv("ART_PROJECT_DIR");
    // A variable set to an empty string counts as unset.
    const char* root = override_root && *override_root ? override_root : default_root;
    if (chdir(root) == 0) return true;
    fail(engine::format("cannot enter project folder %s", root));
    return false;
}

std::optional<engine::Image> ToolRun::load(const std::string& path) {
    // Lives until the return, so it covers the whole load.
    engine::LogCapture quiet;
    return engine::Image::load(path);
}

int ToolRun::fail(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
}

void ToolRun::say(const std::string& line) { std::printf("%s\n", line.c_str()); }

}  // namespace art
