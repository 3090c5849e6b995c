// Bakes the five classic cats from one strip drawn on white: keyed, split into column
// bands, and centred on squares of one common side.
#include <string>

#include "engine/base/log.h"
#include "tools/art_kit/content_box.h"
#include "tools/art_kit/key_out.h"
#include "tools/art_kit/output_set.h"
#include "tools/art_kit/tool_run.h"

using art::ToolRun;

namespace {

const std::string SOURCE = "assets/cats/_strip_src.png";
// A printf pattern, filled with the band index 0 to 4.
constexpr const char* OUTPUT = "assets/cats/cat_%d.png";
constexpr int N = 5;
constexpr int PAD = 8;

}  // namespace

int main() {
    if (!ToolRun::enter_project(PROJECT_DATA_DIR)) return 1;
    auto strip = ToolRun::load(SOURCE);
    if (!strip) return ToolRun::fail("cannot load " + SOURCE);
    // Must come before the band search, which tells the cats apart by the cleared space between
    // them.
    int keyed = art::KeyOut::white_border(*strip);
    ToolRun::say(engine::format("keyed out %d background pixels", keyed));
    auto bands = art::ContentBox::column_bands(*strip);
    ToolRun::say(
        engine::format("found %d content bands: %s", int(bands.size()), art::ContentBox::describe(bands).c_str()));
    // The loops below index bands up to N, and band i becomes cat_i, so any other count would read
    // past the end or misnumber the files.
    if (int(bands.size()) != N)
        return ToolRun::fail(engine::format("expected %d cats, found %d — adjust WHITE_T", N, int(bands.size())));
    // The largest side of any cat sets the square for all, so their relative sizes survive. If the
    // longest side is 140, the square is 140 + 2 * 8 = 156.
    int side = 0;
    for (const auto& b : bands) side = std::max(side, std::max(b.width, b.height) + 2 * PAD);
    art::OutputSet out;
    for (int i = 0; i < N; ++i) out.add(engine::format(OUTPUT, i), art::ContentBox::centred(*strip, bands[i], side));
    auto written = out.commit();
    if (!written.ok) return ToolRun::fail("failed to write " + written.failed_path);
    // Reported only after the commit, so no line claims a file that was not written.
    for (int i = 0; i < N; ++i)
        ToolRun::say(engine::format("wrote %s  (%dx%d, cat %dx%d)", engine::format(OUTPUT, i).c_str(), side, side,
                                    bands[i].width, bands[i].height));
    return 0;
}
