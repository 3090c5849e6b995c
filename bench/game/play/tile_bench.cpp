// A full board of 81 tiles drawn off-screen at 540 x 960 with the game's art: plain cats,
// ten line cats tilting (16 textured strips and chevrons each), four sparkle cats, ice of
// both layers, cubes of every level and a bitten cookie through its shader.
// Counters (CPU time of the main thread): update_ms (tree, sparks, tweens), draw_ms
// (canvas, batcher, GL submission); draw_calls per frame.

#include "bench/support/frame_timer.h"
#include "engine/platform/sdl_backend.h"
#include "scripts/rules/board.h"
#include "scripts/play/game_assets.h"
#include "scripts/play/nod_geometry.h"
#include "scripts/play/tile.h"

namespace {

constexpr float CELL = 60;
constexpr float NOD_RATE = 4.2f;  // rad/s, as the board view advances line cats

// Line cats' phase advanced every frame, as the board view does.
class BoardLayer : public engine::Node2D {
public:
    BoardLayer() { set_process(true); }

protected:
    void process(double delta) override {
        for (const auto& child : children())
            if (auto* tile = dynamic_cast<Tile*>(child.get()); tile && tile->nod_axis() >= 0)
                tile->nod_phase += NOD_RATE * float(delta);
    }
};

void dress(Tile& tile, int i, const GameAssets& assets) {
    tile.set_art(assets.tile_art);
    tile.set_texture(assets.cat_textures[size_t(i % Board::COLORS)]);
    if (i % 8 == 0) {
        tile.set_nod(i % 16 == 0 ? NodGeometry::AXIS_NOD : NodGeometry::AXIS_SHAKE);
        tile.nod_amp = 0.4f;
        tile.nod_phase = float(i);
    } else if (i % 20 == 3) {
        tile.set_sparkle(true);
    } else if (i % 9 == 4) {
        tile.set_ice(1 + i % 2);
    } else if (i % 13 == 6) {
        tile.set_texture(assets.cat_textures[Board::CUBE]);
        tile.set_cube_level(1 + i % 3);
    }
}

void BM_TileBoard(benchmark::State& state) {
    engine::MainLoop app(engine::make_sdl_backend());
    if (!open_offscreen(app, state)) return;
    GameAssets assets;
    assets.load_all();
    auto& board = app.tree().root().add_child(std::make_unique<BoardLayer>());
    board.set_position({0, 200});
    for (int i = 0; i < 81; ++i) {
        auto& tile = board.add_child(std::make_unique<Tile>());
        tile.grid_pos = {i % 9, i / 9};
        tile.set_size({CELL - 4, CELL - 4});
        tile.set_position({float(i % 9) * CELL + 2, float(i / 9) * CELL + 2});
        dress(tile, i, assets);
    }
    auto& cookie = board.add_child(std::make_unique<Tile>());
    cookie.set_texture(assets.cookie_goal);
    cookie.set_size({2 * CELL - 4, 2 * CELL - 4});
    cookie.set_position({3 * CELL + 2, 9 * CELL + 2});
    cookie.set_cookie_bites(5, 3 * 101 + 9 * 337 + 7);

    FrameTimer timer;
    for (auto _ : state) timer.frame(app);
    timer.report(state);
}
BENCHMARK(BM_TileBoard)->Unit(benchmark::kMillisecond);

}  // namespace
