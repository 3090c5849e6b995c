// Slices the level map's sprites out of one sheet: each named rectangle keyed from its
// border (red or transparent backdrop) and trimmed. All ten are written or none.
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "tools/art_kit/output_set.h"
#include "tools/art_kit/sheet_slicer.h"
#include "tools/art_kit/tool_run.h"

using art::ToolRun;

namespace {

const std::string SOURCE = "assets/_map_ui_src.png";
const std::string OUTPUT_DIR = "assets/ui/";

struct NamedRect {
    const char* name;
    engine::PixelRect rect;
};

// Rects read x, y, width, height in sheet pixels: home_button covers x from 28 up to 190 (28 +
// 162), clear of map_gear at 224. Each name becomes a file name, so it must be unique.
const std::vector<NamedRect> RECTS = {
    {"home_button", {28, 66, 162, 158}},   {"map_gear", {224, 66, 158, 158}},    {"coin_bar", {416, 84, 352, 130}},
    {"fish_sign", {784, 88, 234, 404}},    {"node_green", {32, 266, 200, 208}},  {"node_blue", {272, 266, 200, 206}},
    {"node_orange", {512, 264, 204, 212}}, {"node_locked", {30, 532, 202, 210}}, {"star_gold", {64, 1016, 112, 112}},
    {"star_brown", {228, 1016, 114, 114}},
};

}  // namespace

int main() {
    // Has to come first, since SOURCE and OUTPUT_DIR are relative paths.
    if (!ToolRun::enter_project(PROJECT_DATA_DIR)) return 1;
    auto sheet = ToolRun::load(SOURCE);
    if (!sheet) return ToolRun::fail("cannot load " + SOURCE);
    art::OutputSet out;
    // Held back until the commit succeeds, so a failed run never claims to have written a file.
    std::vector<std::string> lines;
    for (const auto& r : RECTS) {
        // One empty cut ends the run before commit(), even if earlier sprites were fine.
        auto sprite = art::SheetSlicer::cut(*sheet, r.rect);
        if (!sprite)
            return ToolRun::fail(std::string("empty after keying (rect too small or all-background?): ") + r.name);
        std::string path = OUTPUT_DIR + r.name + ".png";
        // Reads the size before the next statement moves the sprite away.
        lines.push_back(engine::format("wrote %s  (%dx%d)", path.c_str(), sprite->width(), sprite->height()));
        out.add(path, std::move(*sprite));
    }
    auto written = out.commit();
    if (!written.ok) return ToolRun::fail("failed to write " + written.failed_path);
    for (const auto& line : lines) ToolRun::say(line);
    return 0;
}
