// Cuts the map's top bar (also the player banner's panel) out of its light-grey
// backdrop, keeping the source's full size.
#include <string>

#include "engine/base/log.h"
#include "tools/art_kit/content_box.h"
#include "tools/art_kit/key_out.h"
#include "tools/art_kit/output_set.h"
#include "tools/art_kit/tool_run.h"

using art::ToolRun;

namespace {

const std::string SOURCE = "assets/ui/_topbar_src.png";
const std::string OUTPUT = "assets/ui/map_topbar.png";

float alpha_at(const engine::Image& img, int x, int y) { return img.pixel(x, y).a / 255.0f; }

}  // namespace

int main() {
    if (!ToolRun::enter_project(PROJECT_DATA_DIR)) return 1;
    auto img = ToolRun::load(SOURCE);
    if (!img) return ToolRun::fail("could not load source");
    int cleared = art::KeyOut::light_grey_corners(*img);
    // The box only shows that something survived the keying. Its extent is dropped and the whole
    // image is written, so positions in the output match those in the source.
    if (!art::ContentBox::find(*img, art::ContentBox::ANY)) return ToolRun::fail("nothing left after keying");
    art::OutputSet out;
    out.add(OUTPUT, *img);
    bool saved = out.commit().ok;
    int w = img->width(), h = img->height();
    // The two corner samples mirror each other: in an image 100 wide, columns 2 and 97 each lie
    // two pixels from their edge. The third is in the middle column, 12 rows down, so these fixed
    // offsets need a source taller than that.
    ToolRun::say(engine::format("cleared %d px; corners alpha=%.2f %.2f; center frame alpha=%.2f; save err=%d", cleared,
                                alpha_at(*img, 2, 2), alpha_at(*img, w - 3, h - 3), alpha_at(*img, w / 2, 12),
                                saved ? 0 : 1));
    return saved ? 0 : 1;
}
