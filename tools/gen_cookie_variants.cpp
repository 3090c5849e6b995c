// Draws the four alternative cookie designs into a scratch folder for comparison.
// A design whose edges are not clear is not written and fails the run.
#include <string>

#include "engine/base/log.h"
#include "tools/art_kit/alpha_check.h"
#include "tools/art_kit/cookie_art.h"
#include "tools/art_kit/offscreen_painter.h"
#include "tools/art_kit/output_set.h"
#include "tools/art_kit/tool_run.h"

using art::ToolRun;

namespace {

const std::string SCRATCH_DIR = "build/cookie_variants/";
constexpr int SAMPLES = 8;
constexpr char DESIGNS[] = {'A', 'B', 'C', 'D'};

}  // namespace

// Designs are handled one at a time and the first failure ends the run. If C fails, A and B are
// already written and D is never drawn.
int main() {
    if (!ToolRun::enter_project(PROJECT_DATA_DIR)) return 1;
    // One painter, opened once, serves all four designs.
    art::OffscreenPainter painter;
    engine::LogCapture quiet;
    if (!painter.open()) return ToolRun::fail("cannot open an off-screen GL context");
    for (char design : DESIGNS) {
        // The painter passes only a canvas, so the lambda carries the design letter along.
        auto img = painter.paint(art::CookieArt::SIZE, SAMPLES,
                                 [design](engine::Canvas& c) { art::CookieArt::draw_variant(c, design); });
        if (!img) return ToolRun::fail("cannot create the render target");
        float edge = art::AlphaCheck::edge_alpha(*img);
        if (edge > art::AlphaCheck::EDGE_MAX)
            return ToolRun::fail(engine::format("variant %c edge check FAILED: alpha %f (expected ~0)", design, edge));
        ToolRun::say(engine::format("variant %c edge check OK", design));
        // Adding a char appends the letter itself, giving build/cookie_variants/cookie_vA.png for
        // the first design.
        std::string path = SCRATCH_DIR + "cookie_v" + design + ".png";
        // A new set for each design keeps its commit independent of the others.
        art::OutputSet out;
        out.add(path, *img);
        if (!out.commit().ok) return ToolRun::fail("failed to write " + path);
        ToolRun::say(engine::format("wrote %s (%dx%d)", path.c_str(), img->width(), img->height()));
    }
    ToolRun::say("done");
    return 0;
}
