// Prepares the hanging tray of the head-up display: an opaque source has its light
// backdrop keyed, then the tray is resampled to its packaged size.
#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "tools/art_kit/alpha_check.h"
#include "tools/art_kit/content_box.h"
#include "tools/art_kit/key_out.h"
#include "tools/art_kit/output_set.h"
#include "tools/art_kit/tool_run.h"

using art::ToolRun;

namespace {

const std::string SOURCE = "assets/ui/_step_tray_src.png";
const std::string OUTPUT = "assets/ui/step_tray.png";
// Used for both sides, so a source that is not square changes its proportions: 512x256 is halved
// across and keeps its height.
constexpr int SIZE = 256;

}  // namespace

int main() {
    if (!ToolRun::enter_project(PROJECT_DATA_DIR)) return 1;
    auto img = ToolRun::load(SOURCE);
    if (!img) return ToolRun::fail("load failed: cannot read " + SOURCE);
    auto kind = art::AlphaCheck::classify(*img);
    ToolRun::say(engine::format("detect_alpha = %d (0=NONE 1=BIT 2=BLEND)", int(kind)));
    // A source that already has alpha, of either kind, skips the keying and keeps its own edges.
    if (kind == art::AlphaCheck::Kind::NONE) {
        art::KeyOut::light_everywhere(*img);
        ToolRun::say("keyed light background to transparent");
    }
    // This runs for unkeyed sources as well, so one with alpha of its own but no content ends here
    // with the same message, before anything is written.
    if (!art::ContentBox::find(*img, art::ContentBox::ANY)) return ToolRun::fail("nothing left after keying");
    engine::Image tray = img->resized(SIZE, SIZE);
    art::OutputSet out;
    out.add(OUTPUT, tray);
    bool saved = out.commit().ok;
    // With an error code the path lookup reports failure by returning an empty path instead of
    // throwing. The exit status follows the save alone.
    std::error_code ec;
    std::string absolute = std::filesystem::absolute(OUTPUT, ec).string();
    ToolRun::say(
        engine::format("saved %s err=%d size=%dx%d", absolute.c_str(), saved ? 0 : 1, tray.width(), tray.height()));
    return saved ? 0 : 1;
}
