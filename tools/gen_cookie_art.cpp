// Draws the packaged cookie block off-screen and writes it once its edges are clear.
#include <string>

#include "engine/base/log.h"
#include "tools/art_kit/alpha_check.h"
#include "tools/art_kit/cookie_art.h"
#include "tools/art_kit/offscreen_painter.h"
#include "tools/art_kit/output_set.h"
#include "tools/art_kit/tool_run.h"

using art::ToolRun;

namespace {

const std::string OUTPUT = "assets/ui/cookie.png";
constexpr int SAMPLES = 8;

}  // namespace

// Draw, check, then write: the file is touched only after the edge check has passed.
int main() {
    if (!ToolRun::enter_project(PROJECT_DATA_DIR)) return 1;
    art::OffscreenPainter painter;
    // Stays in scope until main returns, so engine log lines are held back during drawing as well,
    // and the tool's own lines stand alone.
    engine::LogCapture quiet;
    if (!painter.open()) return ToolRun::fail("cannot open an off-screen GL context");
    // An empty result means there was no render target, not a bad drawing; the edge check judges
    // the drawing.
    auto img = painter.paint(art::CookieArt::SIZE, SAMPLES, art::CookieArt::draw_cookie);
    if (!img) return ToolRun::fail("cannot create the render target");
    float edge = art::AlphaCheck::edge_alpha(*img);
    // An alpha exactly at the limit still passes.
    if (edge > art::AlphaCheck::EDGE_MAX)
        return ToolRun::fail(
            engine::format("cookie art edge check FAILED: an edge pixel has alpha %f (expected ~0)", edge));
    ToolRun::say("edge check OK: all four edges transparent");
    art::OutputSet out;
    out.add(OUTPUT, *img);
    if (!out.commit().ok) return ToolRun::fail("failed to write " + OUTPUT);
    ToolRun::say(engine::format("wrote %s (%dx%d)", OUTPUT.c_str(), img->width(), img->height()));
    return 0;
}
