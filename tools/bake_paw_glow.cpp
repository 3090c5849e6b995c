// Bakes the gold halo drawn behind the current level's node on the map.
#include <string>

#include "engine/base/log.h"
#include "tools/art_kit/content_box.h"
#include "tools/art_kit/glow.h"
#include "tools/art_kit/output_set.h"
#include "tools/art_kit/tool_run.h"

using art::ToolRun;

namespace {

const std::string SOURCE = "assets/ui/node_current.png";
const std::string OUTPUT = "assets/ui/node_glow.png";

}  // namespace

// Reads the packaged node picture, so that file has to be in place before this tool runs.
int main() {
    if (!ToolRun::enter_project(PROJECT_DATA_DIR)) return 1;
    auto src = ToolRun::load(SOURCE);
    if (!src) return ToolRun::fail("cannot load " + SOURCE);
    // Only the presence of content matters here. The box itself is dropped, and the glow is
    // computed from the whole picture.
    if (!art::ContentBox::find(*src, art::ContentBox::ANY)) return ToolRun::fail("no opaque content in " + SOURCE);
    engine::Image glow = art::Glow::around(*src);
    art::OutputSet out;
    out.add(OUTPUT, glow);
    if (!out.commit().ok) return ToolRun::fail("save failed");
    // The size comes from the glow, not from the source.
    ToolRun::say(engine::format("wrote %s (%dx%d)", OUTPUT.c_str(), glow.width(), glow.height()));
    return 0;
}
