// Bakes the board's cell backing from numbers alone and checks it before writing.
#include <string>

#include "engine/base/log.h"
#include "tools/art_kit/cell_backing.h"
#include "tools/art_kit/output_set.h"
#include "tools/art_kit/tool_run.h"

using art::ToolRun;

namespace {

const std::string OUTPUT = "assets/cell_backing.png";

}  // namespace

// There is no source to load; the project folder matters only for the relative output path.
int main() {
    if (!ToolRun::enter_project(PROJECT_DATA_DIR)) return 1;
    engine::Image tile = art::CellBacking::bake();
    // An empty string means the tile passed. Otherwise the text itself is the failure line, and an
    // existing file is left as it was.
    std::string fault = art::CellBacking::check(tile);
    if (!fault.empty()) return ToolRun::fail(fault);
    art::OutputSet out;
    out.add(OUTPUT, tile);
    if (!out.commit().ok) return ToolRun::fail("failed to write " + OUTPUT);
    ToolRun::say(engine::format("wrote %s  (%dx%d)", OUTPUT.c_str(), tile.width(), tile.height()));
    return 0;
}
