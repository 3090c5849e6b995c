#pragma once
// What every art tool does around its work: run from the project root, load its source
// quietly, and end with one failure line on standard error and status 1.
//
//   int main() {
//       if (!ToolRun::enter_project(PROJECT_DATA_DIR)) return 1;
//       auto src = ToolRun::load(SOURCE);
//       if (!src) return ToolRun::fail("cannot load " + std::string(SOURCE));

#include <optional>
#include <string>

#include "engine/image/image.h"

namespace art {

class ToolRun {
public:
    // Changes into ART_PROJECT_DIR when that variable is set (a test's scratch project),
    // else into default_root. False, with the failure line printed, when that fails.
    static bool enter_project(const char* default_root);
    // The image, or none; the engine's own log line is kept back so the tool's line is
    // the only one on standard error.
    static std::optional<engine::Image> load(const std::string& path);
    // Prints the line to standard error; returns the exit status 1.
    static int fail(const std::string& line);
    // Prints one progress line to standard output.
    static void say(const std::string& line);
};

}  // namespace art
