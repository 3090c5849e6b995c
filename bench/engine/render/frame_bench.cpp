// Whole frames off-screen at 540 x 960: tree update, drawing through the canvas and the
// batcher, and the GL work (glFinish, so llvmpipe's rasterising is inside the frame).
//   board: 81 textured tiles, 20 of them with polylines and textured polygons redrawn
//          every frame, 300 sprites flying on tweens, 40 outlined labels;
//   burst: 5,000 tweened sprites of one picture;
// The board's pictures come from one atlas page, as the game's do. Its frames alternate
// with the anchor's (bench/support/frame_timer.h: 381 still quads of 56 px, one draw call
// with one sampler, about the board's pixel work at its cheapest): wall_ratio, cpu_ratio.
// Counters (CPU time of the main thread): update_ms (tree and tweens), draw_ms (canvas,
// batcher and the GL calls that submit its draws), cpu_ms (the whole frame, the GL's wait
// included); wall_ms, the median wall-clock frame time, which includes llvmpipe
// rasterising on its worker threads, and fps from it; draw_calls.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <random>

#include "bench/support/frame_timer.h"
#include "engine/core/main_loop.h"
#include "engine/render/canvas.h"
#include "engine/core/canvas_item.h"
#include "engine/text/font.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_atlas.h"
#include "engine/core/tree_renderer.h"
#include "engine/core/tween.h"
#include "engine/platform/sdl_backend.h"

namespace {

using namespace engine;
constexpr float TAU = 2 * std::numbers::pi_v<float>;
constexpr float CELL = 60;
const Vec2 BOARD_ORIGIN{0, 200};

// Five "cat" pictures baked once through a render target, packed into one atlas page.
std::vector<TextureRef> bake_cats(Renderer& renderer) {
    const Color colours[] = {Color::hex(0xff7a66), Color::hex(0x6cc3ff), Color::hex(0xffc93c), Color::hex(0x8fd16a),
                             Color::hex(0xc58cff)};
    std::vector<Image> pictures;
    auto target = RenderTarget::create({.width = 64, .height = 64, .samples = 4});
    for (const Color& c : colours) {
        renderer.begin_frame(*target);
        Canvas& canvas = renderer.canvas();
        const Vec2 ears[] = {{12, 26}, {18, 4}, {30, 18}, {34, 18}, {46, 4}, {52, 26}};
        canvas.draw_polygon(ears, c);
        canvas.draw_circle({32, 36}, 24, c);
        canvas.draw_circle({24, 32}, 4, {0.2f, 0.15f, 0.1f, 1});
        canvas.draw_circle({40, 32}, 4, {0.2f, 0.15f, 0.1f, 1});
        renderer.end_frame();
        pictures.push_back(target->read_pixels());
    }
    std::vector<const Image*> images;
    for (const Image& picture : pictures) images.push_back(&picture);
    return TextureAtlas::pack(images);
}

class Tile : public Node2D {
public:
    Tile(TextureRef texture, bool effects) : _texture(std::move(texture)), _effects(effects) { set_process(true); }
    void process(double delta) override { _time += float(delta); }
    void draw(Canvas& canvas) override {
        canvas.draw_texture(*_texture, {{2, 2}, {CELL - 4, CELL - 4}});
        if (!_effects) return;
        // A wobbling ring and a turning star, rebuilt every frame.
        _ring.clear();
        for (int i = 0; i < 24; ++i) {
            float a = TAU * float(i) / 24;
            float r = 26 + 2 * std::sin(a * 5 + _time * 6);
            _ring.push_back(Vec2{30, 30} + Vec2::from_angle(a) * r);
        }
        canvas.draw_polyline(_ring, {1, 0.85f, 0.3f, 0.9f}, 3, true);
        _star.clear();
        _uvs.clear();
        for (int i = 0; i < 10; ++i) {
            float a = TAU * float(i) / 10 + _time;
            float r = i % 2 ? 8 : 18;
            Vec2 p = Vec2::from_angle(a) * r;
            _star.push_back(Vec2{30, 30} + p);
            _uvs.push_back(Vec2{0.5f, 0.5f} + p / 40);
        }
        canvas.draw_textured_polygon(_star, _uvs, *_texture, {1, 1, 1, 0.7f});
    }

private:
    TextureRef _texture;
    bool _effects;
    float _time = 0;
    std::vector<Vec2> _ring, _star, _uvs;
};

class Sprite : public Node2D {
public:
    explicit Sprite(TextureRef texture, float edge = 32) : _texture(std::move(texture)), _edge(edge) {}
    void draw(Canvas& canvas) override { canvas.draw_texture(*_texture, {{-_edge / 2, -_edge / 2}, {_edge, _edge}}); }

private:
    TextureRef _texture;
    float _edge;
};

// A label laid out once and drawn with its outline every frame, as the HUD's are.
class OutlinedLabel : public Node2D {
public:
    OutlinedLabel(const Font& font, const std::string& text) : _layout(font.layout(18, text)) {}
    void draw(Canvas& canvas) override {
        canvas.draw_text_layout(_layout, {0, 0}, {1, 1, 1, 1}, {.size = 4, .color = Color::hex(0x6b4a3f)});
    }

private:
    TextLayout _layout;
};

// A sprite flying back and forth between two random points, turning as it goes.
void fly(Sprite& sprite, std::mt19937& rng) {
    std::uniform_real_distribution<float> x(0, 540), y(0, 960), t(0.6f, 1.6f);
    Vec2 a{x(rng), y(rng)}, b{x(rng), y(rng)};
    double seconds = t(rng);
    sprite.set_position(a);
    sprite.create_tween()
        .tween_property(sprite, &Node2D::set_position, a, b, seconds, Ease::InOutSine)
        .parallel()
        .tween_property(sprite, &Node2D::set_rotation, 0.f, TAU, seconds)
        .tween_property(sprite, &Node2D::set_position, b, a, seconds, Ease::InOutSine)
        .set_loops(0);
}

struct Scene {
    MainLoop app{make_sdl_backend()};
    std::vector<TextureRef> cats;
    std::mt19937 rng{7};

    bool open() { return app.open({.window = {.offscreen = true, .vsync = false}, .clock = MainLoop::Clock::Fixed}); }
    // `kinds` different pictures among the sprites.
    void add_sprites(int count, size_t kinds) {
        auto& layer = app.tree().root().add_child(std::make_unique<Node2D>());
        for (int i = 0; i < count; ++i) fly(layer.add_child(std::make_unique<Sprite>(cats[size_t(i) % kinds])), rng);
    }
    // `count` still quads of one picture, `edge` pixels wide, strewn over the screen.
    void add_quads(int count, float edge) {
        auto& layer = app.tree().root().add_child(std::make_unique<Node2D>());
        std::uniform_real_distribution<float> x(edge / 2, 540 - edge / 2), y(edge / 2, 960 - edge / 2);
        for (int i = 0; i < count; ++i)
            layer.add_child(std::make_unique<Sprite>(cats[0], edge)).set_position({x(rng), y(rng)});
    }
    void add_board() {
        auto& board = app.tree().root().add_child(std::make_unique<Node2D>());
        board.set_position(BOARD_ORIGIN);
        for (int i = 0; i < 81; ++i) {
            auto& tile = board.add_child(std::make_unique<Tile>(cats[size_t(i) % cats.size()], i % 4 == 0 && i < 80));
            tile.set_position({float(i % 9) * CELL, float(i / 9) * CELL});
        }
    }
    bool add_labels() {
        auto font = Font::first_system({"Inter", "Noto Sans", "DejaVu Sans"});
        if (!font) return false;
        Font bold = font->with_weight(800);
        auto& layer = app.tree().root().add_child(std::make_unique<Node2D>());
        for (int i = 0; i < 40; ++i) {
            auto& label = layer.add_child(std::make_unique<OutlinedLabel>(bold, "Level " + std::to_string(i + 1)));
            label.set_position({float(i % 4) * 135 + 8, float(i / 4) * 20 + 2});
        }
        return true;
    }
};

// Steady frames after the first three (which rasterise glyphs and upload atlas pages),
// each followed by the anchor's frame when there is one.
void run_frames(benchmark::State& state, Scene& scene, bool anchored) {
    std::optional<AnchorQuads> anchor;
    if (anchored) anchor.emplace();
    FrameTimer timer;
    for (int i = 0; i < 3; ++i) timer.frame(scene.app);
    timer = {};
    for (auto _ : state) {
        if (anchor) timer.frame_with_anchor(scene.app, *anchor);
        else timer.frame(scene.app);
    }
    timer.report(state, anchor ? &*anchor : nullptr);
    state.counters["fps"] = 1000 / std::max(timer.costs.wall_ms_median(), 1e-3);
}

void BM_BoardFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.open()) return state.SkipWithError("no GL context");
    scene.cats = bake_cats(*scene.app.renderer());
    scene.add_board();
    scene.add_sprites(300, scene.cats.size());
    if (!scene.add_labels()) return state.SkipWithError("no system font");
    run_frames(state, scene, true);
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpriteBurst(benchmark::State& state) {
    Scene scene;
    if (!scene.open()) return state.SkipWithError("no GL context");
    scene.cats = bake_cats(*scene.app.renderer());
    scene.add_sprites(int(state.range(0)), 1);  // a burst of one kind: fish, coins, stars
    run_frames(state, scene, false);
}
BENCHMARK(BM_SpriteBurst)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The canvas and batcher alone: `count` rotated sprites, no tree.
void BM_CanvasSprites(benchmark::State& state) {
    Scene scene;
    if (!scene.open()) return state.SkipWithError("no GL context");
    scene.cats = bake_cats(*scene.app.renderer());
    Renderer& renderer = *scene.app.renderer();
    for (auto _ : state) {
        renderer.begin_frame(540, 960);
        Canvas& canvas = renderer.canvas();
        for (int i = 0; i < state.range(0); ++i) {
            canvas.set_transform(Transform2D::make({float(i % 540), float(i % 960)}, float(i), {1, 1}));
            canvas.draw_texture(*scene.cats[size_t(i) % scene.cats.size()], {{-16, -16}, {32, 32}});
        }
        renderer.end_frame();
        glFinish();  // the frame's GL work, as a frame that is shown waits for it
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CanvasSprites)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
