#pragma once
// The cookie block's designs, drawn with the engine's canvas into a 256 x 256 picture:
// the packaged cookie with a cat face, and four alternative designs "A" to "D" kept for
// comparison.
//
//   CookieArt::draw_cookie(canvas);          // inside a frame on a 256 x 256 target

#include "engine/render/canvas.h"

namespace art {

class CookieArt {
public:
    static constexpr int SIZE = 256;

    static void draw_cookie(engine::Canvas& canvas);
    // design 'A' to 'D'; anything else draws nothing.
    static void draw_variant(engine::Canvas& canvas, char design);
};

}  // namespace art
