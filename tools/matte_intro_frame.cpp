// Cuts the wood frame of popups and cards out of its light-grey backdrop and trims it.
#include <string>

#include "engine/base/log.h"
#include "tools/art_kit/content_box.h"
#include "tools/art_kit/key_out.h"
#include "tools/art_kit/output_set.h"
#include "tools/art_kit/tool_run.h"

using art::ToolRun;

namespace {

const std::string SOURCE = "assets/_intro_frame_src.png";
const std::string OUTPUT = "assets/ui/intro_frame.png";

// Scales the 8-bit alpha to 0..1 for the report, so 255 reads as 1.00 and 51 as 0.20.
float alpha_at(const engine::Image& img, int x, int y) { return img.pixel(x, y).a / 255.0f; }

}  // namespace

int main() {
    if (!ToolRun::enter_project(PROJECT_DATA_DIR)) return 1;
    auto src = ToolRun::load(SOURCE);
    if (!src) return ToolRun::fail("could not load source");
    // Keying changes the loaded image in place, so it has to come before the box search and the
    // crop that read its result.
    int cleared = art::KeyOut::light_grey_corners(*src);
    auto box = art::ContentBox::find(*src, art::ContentBox::ANY);
    if (!box) return ToolRun::fail("nothing left after keying");
    engine::Image frame = src->sub_image(*box);
    art::OutputSet out;
    out.add(OUTPUT, frame);
    bool saved = out.commit().ok;
    // The samples are taken from the trimmed frame, so (2, 2) counts from the crop's corner and
    // not the source's. The line is printed after a failed save too, with err=1.
    ToolRun::say(engine::format("cleared %d px; trimmed to %dx%d; corner alpha=%.2f; center alpha=%.2f; save err=%d",
                                cleared, frame.width(), frame.height(), alpha_at(frame, 2, 2),
                                alpha_at(frame, frame.width() / 2, frame.height() / 2), saved ? 0 : 1));
    return saved ? 0 : 1;
}
