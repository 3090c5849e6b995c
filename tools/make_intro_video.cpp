// Draws the intro video from the packaged art, frame by frame off-screen, and encodes it as
// Ogg Theora: the start background fades in, the title drops in, the five cats tumble down
// onto a row and bounce, then everything fades to black.
#include <array>
#include <cmath>
#include <string>

#include "engine/base/file_util.h"
#include "engine/base/log.h"
#include "engine/core/ease.h"
#include "engine/render/render_target.h"
#include "engine/ui/texture_rect.h"
#include "tools/art_kit/offscreen_painter.h"
#include "tools/art_kit/theora_encoder.h"
#include "tools/art_kit/tool_run.h"

using art::ToolRun;

namespace {

const std::string OUTPUT = "assets/splash.ogv";
const std::string BACKGROUND = "assets/start_bg.png";
const std::string TITLE = "assets/start_title.png";
const std::string CAT = "assets/cats/cat_%d.png";
constexpr int CATS = 5;

constexpr engine::Vec2 CANVAS = {540, 960};  // drawn in canvas units at 2x
constexpr float SCALE = 2;
constexpr int FPS = 24;
constexpr double DURATION = 5.0;  // seconds
constexpr int QUALITY = 34;       // keeps the file near a megabyte
constexpr int SAMPLES = 1;        // the art carries soft edges of its own; supersampling quadruples the work

constexpr double FADE = 0.5;  // seconds of fade in and of fade out
constexpr double TITLE_START = 0.35, TITLE_TIME = 0.8;
// Taller phones cut the sides: title and cats keep inside the middle 420 units.
constexpr float TITLE_WIDTH = 420, TITLE_Y = 250;  // units; the title's centre
constexpr double CAT_START = 1.2, CAT_STAGGER = 0.22, CAT_FALL = 0.55, CAT_HOP = 0.32;
constexpr float CAT_SIZE = 76, CAT_BAND = 420, CAT_ROW_Y = 724, CAT_HOP_HEIGHT = 30;  // they land on the wooden ledge
constexpr float CAT_SPIN = 2.6f;                                                      // radians turned during the fall
constexpr double PI = 3.14159265358979;

struct Art {
    engine::TextureRef background, title;
    std::array<engine::TextureRef, CATS> cats;
};

float progress(double t, double start, double length) { return float(std::clamp((t - start) / length, 0.0, 1.0)); }

void draw_background(engine::Canvas& canvas, const Art& art, double t) {
    // A slow push-in keeps the still background alive.
    float zoom = 1.0f + 0.05f * float(t / DURATION);
    engine::Vec2 size = CANVAS * zoom;
    engine::draw_texture_stretched(canvas, *art.background, {(CANVAS - size) * 0.5f, size},
                                   engine::TextureRect::Stretch::KeepAspectCovered);
}

void draw_title(engine::Canvas& canvas, const Art& art, double t) {
    float p = progress(t, TITLE_START, TITLE_TIME);
    if (p <= 0) return;
    engine::Vec2 tex = art.title->size();
    engine::Vec2 size{TITLE_WIDTH, TITLE_WIDTH * tex.y / tex.x};
    float y = -size.y + (TITLE_Y + size.y) * engine::ease(engine::Ease::OutBack, p);
    float breathe = 1.0f + 0.02f * float(std::sin((t - TITLE_START) * 3.0));
    canvas.set_transform(engine::Transform2D::make({CANVAS.x / 2, y}, 0, {breathe, breathe}));
    canvas.draw_texture(*art.title, {size * -0.5f, size});
    canvas.set_transform({});
}

// Falls spinning from above the screen, lands, hops once, then bobs.
void draw_cat(engine::Canvas& canvas, const engine::Texture& cat, int index, double t) {
    double start = CAT_START + CAT_STAGGER * index;
    if (t < start) return;
    float gap = (CAT_BAND - CATS * CAT_SIZE) / (CATS - 1);
    float x = (CANVAS.x - CAT_BAND + CAT_SIZE) / 2 + index * (CAT_SIZE + gap);
    float fall = progress(t, start, CAT_FALL);
    float y = -CAT_SIZE + (CAT_ROW_Y + CAT_SIZE) * engine::ease(engine::Ease::InQuad, fall);
    float side = index % 2 ? 1.0f : -1.0f;
    float angle = side * CAT_SPIN * (1 - engine::ease(engine::Ease::OutCubic, fall));
    engine::Vec2 squash{1, 1};
    double landed = t - start - CAT_FALL;
    if (landed >= 0) {
        float hop = progress(landed, 0, CAT_HOP);
        y -= CAT_HOP_HEIGHT * float(std::sin(PI * hop));
        float squeeze = 0.12f * float(std::sin(PI * progress(landed, 0, 0.12)));
        squash = {1 + squeeze, 1 - squeeze};
        if (hop >= 1) y -= 6 * float(std::sin((landed - CAT_HOP) * 4.0 + index));
    }
    canvas.set_transform(engine::Transform2D::make({x, y}, angle, squash));
    canvas.draw_texture(cat, {{-CAT_SIZE / 2, -CAT_SIZE / 2}, {CAT_SIZE, CAT_SIZE}});
    canvas.set_transform({});
}

void draw_frame(engine::Canvas& canvas, const Art& art, double t) {
    draw_background(canvas, art, t);
    draw_title(canvas, art, t);
    for (int i = 0; i < CATS; ++i) draw_cat(canvas, *art.cats[size_t(i)], i, t);
    float dark = std::max(1 - progress(t, 0, FADE), progress(t, DURATION - FADE, FADE));
    if (dark > 0) canvas.draw_rect({{0, 0}, CANVAS}, {0, 0, 0, dark});
}

std::optional<Art> load_art(engine::TextureCache& textures) {
    Art art{textures.load(BACKGROUND), textures.load(TITLE), {}};
    bool complete = art.background && art.title;
    for (int i = 0; i < CATS; ++i) {
        art.cats[size_t(i)] = textures.load(engine::format(CAT.c_str(), i));
        complete = complete && art.cats[size_t(i)];
    }
    if (!complete) return std::nullopt;
    return art;
}

}  // namespace

int main() {
    if (!ToolRun::enter_project(PROJECT_DATA_DIR)) return 1;
    art::OffscreenPainter painter;
    engine::LogCapture quiet;
    if (!painter.open()) return ToolRun::fail("cannot open an off-screen GL context");
    engine::Renderer& renderer = painter.renderer();
    auto art = load_art(renderer.textures());
    if (!art) return ToolRun::fail("cannot load the start menu art (run the art bake first)");
    const int width = int(CANVAS.x * SCALE), height = int(CANVAS.y * SCALE);
    auto target = engine::RenderTarget::create({.width = width, .height = height, .samples = SAMPLES});
    if (!target) return ToolRun::fail("cannot create the render target");
    art::TheoraEncoder video;
    if (!video.begin({.width = width, .height = height, .fps = FPS, .quality = QUALITY}))
        return ToolRun::fail("the Theora encoder refused the video size");
    const int frames = int(DURATION * FPS);
    for (int frame = 0; frame < frames; ++frame) {
        renderer.begin_frame(*target, {{SCALE, 0}, {0, SCALE}, {0, 0}});
        draw_frame(renderer.canvas(), *art, double(frame) / FPS);
        renderer.end_frame();
        if (!video.add_frame(target->read_pixels()))
            return ToolRun::fail(engine::format("frame %d failed to encode", frame));
    }
    std::vector<uint8_t> bytes = video.finish();
    if (!engine::write_file_atomic(OUTPUT, bytes)) return ToolRun::fail("failed to write " + OUTPUT);
    ToolRun::say(engine::format("wrote %s (%dx%d, %d frames at %d fps, %zu bytes)", OUTPUT.c_str(), width, height,
                                frames, FPS, bytes.size()));
    return 0;
}
