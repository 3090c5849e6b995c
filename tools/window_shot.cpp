/*
 * Redraws the loop's tree, reads the framebuffer back and saves it as a PNG; queued tags take the
 * same path through flush(), and one failure marks the whole run.
 */
#include "tools/window_shot.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/tree_renderer.h"
#include "engine/render/renderer.h"

bool WindowShot::capture(const std::string& tag) {
    const std::string path = "build/" + _prefix + tag + ".png";
    engine::Renderer* renderer = _loop.renderer();
    bool saved = false;
    if (renderer) {
        // Drawn again into the back buffer: after a present its contents are undefined.
        const int w = _loop.backend().drawable_width(), h = _loop.backend().drawable_height();
        const float s = _loop.scale();
        // Scale only, no offset: with s = 2, tree point (10, 5) lands on pixel (20, 10).
        renderer->begin_frame(w, h, {{s, 0}, {0, s}, {0, 0}});
        engine::render_tree(_loop.tree().root(), renderer->canvas());
        renderer->end_frame();
        std::error_code ignored;
        std::filesystem::create_directories("build", ignored);
        saved = renderer->capture_framebuffer(w, h).save_png(path);
    }
    if (saved) {
        std::printf("saved %s\n", path.c_str());
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        _failed = true;
    }
    return saved;
}

void WindowShot::flush() {
    std::vector<std::string> tags;
    // Emptying the queue first means a request made during a capture waits for the next flush and
    // cannot disturb this loop.
    tags.swap(_pending);
    for (const std::string& tag : tags) capture(tag);
}
