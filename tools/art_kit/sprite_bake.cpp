/*
 * Turns one picture into a padded transparent square. Each step works on the previous step's
 * result and leaves through ToolRun::fail with status 1 when it cannot go on, so OutputSet
 * receives nothing until content has been found.
 */
#include "tools/art_kit/sprite_bake.h"

#include "engine/base/log.h"
#include "tools/art_kit/content_box.h"
#include "tools/art_kit/key_out.h"
#include "tools/art_kit/output_set.h"
#include "tools/art_kit/tool_run.h"

namespace art {

int SpriteBake::run(const std::string& source, const std::string& output, const std::string& noun) {
    auto img = ToolRun::load(source);
    if (!img) return ToolRun::fail("cannot load " + source);
    // Keying changes the image in place and has to come before the box search, where an opaque
    // backdrop would count as content.
    int keyed = KeyOut::white_border(*img);
    ToolRun::say(engine::format("keyed out %d background pixels", keyed));
    auto box = ContentBox::find(*img, ContentBox::OPAQUE);
    if (!box) return ToolRun::fail("no opaque content after keying");
    engine::Image square = ContentBox::square(*img, *box, PAD);
    OutputSet out;
    out.add(output, square);
    if (!out.commit().ok) return ToolRun::fail("failed to write " + output);
    // The last size printed is the content box before PAD is added.
    ToolRun::say(engine::format("wrote %s  (%dx%d, %s %dx%d)", output.c_str(), square.width(), square.height(),
                                noun.c_str(), box->width, box->height));
    return 0;
}

}  // namespace art
