// Bakes the blue avatar from its transparent source and derives the pink one from it.
// Both are written or neither.
#include <string>

#include "engine/base/log.h"
#include "tools/art_kit/content_box.h"
#include "tools/art_kit/output_set.h"
#include "tools/art_kit/recolour.h"
#include "tools/art_kit/tool_run.h"

using art::ToolRun;

namespace {

const std::string SOURCE = "assets/ui/_avatar_src.png";
const std::string BLUE_OUTPUT = "assets/ui/avatar.png";
const std::string PINK_OUTPUT = "assets/ui/avatar_pink.png";
constexpr int PAD = 6;

}  // namespace

// The asset paths are relative, so entering the project folder has to come before any load or
// write.
int main() {
    if (!ToolRun::enter_project(PROJECT_DATA_DIR)) return 1;
    auto src = ToolRun::load(SOURCE);
    if (!src) return ToolRun::fail("cannot load " + SOURCE);
    // The source is already transparent, so the box is sought without a keying step.
    auto box = art::ContentBox::find(*src, art::ContentBox::OPAQUE);
    if (!box) return ToolRun::fail("no opaque content");
    engine::Image blue = art::ContentBox::square(*src, *box, PAD);
    // blue_to_pink recolours in place, so it works on a copy; blue stays as it was and both
    // pictures share size and framing.
    engine::Image pink = blue;
    int recoloured = art::Recolour::blue_to_pink(pink);
    art::OutputSet out;
    out.add(BLUE_OUTPUT, blue);
    out.add(PINK_OUTPUT, pink);
    auto written = out.commit();
    // One commit covers two files, so the message takes the path from the result.
    if (!written.ok) return ToolRun::fail("failed to write " + written.failed_path);
    ToolRun::say(engine::format("wrote %s (%dx%d)", BLUE_OUTPUT.c_str(), blue.width(), blue.height()));
    // The pixel count shows at a glance whether the recolouring found any blue.
    ToolRun::say(engine::format("wrote %s (%d px recoloured)", PINK_OUTPUT.c_str(), recoloured));
    return 0;
}
