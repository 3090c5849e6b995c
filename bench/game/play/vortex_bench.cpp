// The rainbow vortex on a real board view, off-screen at 540 x 960 with the game's art,
// frame by frame from the step's start to its end, then again: a full-board double vortex
// (two rainbows swapped on a board of two colours, all 79 cats drawn in) and a sweep then
// vortex (a rainbow with a horizontal line cat on a board of five colours).
// Counters (CPU time of the main thread, per frame): update_ms (tree, tweens, the orbits,
// the capture times on a step's first frame), draw_ms (canvas, batcher, GL submission).

#include <functional>

#include "bench/support/frame_timer.h"
#include "engine/platform/sdl_backend.h"
#include "scripts/play/board_effects.h"
#include "scripts/play/board_view.h"
#include "scripts/play/game_assets.h"
#include "scripts/play/tile.h"
#include "tests/support/board_effects_peer.h"

namespace {

constexpr Cell CENTRE{4, 4}, PARTNER{5, 4};

std::vector<Board::Row> two_colours() {
    std::vector<Board::Row> rows(Board::HEIGHT);
    for (int y = 0; y < Board::HEIGHT; ++y)
        for (int x = 0; x < Board::WIDTH; ++x) rows[size_t(y)][size_t(x)] = (x / 2 + y) % 2;
    rows[CENTRE.y][CENTRE.x] = rows[PARTNER.y][PARTNER.x] = Board::RAINBOW;
    return rows;
}

std::vector<Board::Row> five_colours() {
    std::vector<Board::Row> rows(Board::HEIGHT);
    for (int y = 0; y < Board::HEIGHT; ++y)
        for (int x = 0; x < Board::WIDTH; ++x) rows[size_t(y)][size_t(x)] = (x + 2 * y) % Board::COLORS;
    rows[CENTRE.y][CENTRE.x] = Board::RAINBOW;
    return rows;
}

void clear(StepRecord& step, const Board& board, Cell c) {
    step.cleared.push_back(c);
    step.cleared_colors.push_back(board.get_cell(c));
}

// Both rainbows and every cat: the groups of colours 0 and 1.
StepRecord double_vortex(const Board& board) {
    StepRecord step;
    step.vortex_groups = {{CENTRE, 0}, {PARTNER, 1}};
    for (int i = 0; i < Board::CELLS; ++i) clear(step, board, Board::cell_at(i));
    step.points_each = 3;
    return step;
}

// The rainbow, the line cat's row and every cat of the line cat's colour.
StepRecord sweep_then_vortex(const Board& board) {
    StepRecord step;
    step.vortex_center = CENTRE;
    const int colour = board.get_cell(PARTNER);
    StepRecord::Detonation line{.pos = PARTNER, .kind = StepRecord::Detonation::Kind::SHAKE, .cells = {}};
    for (int i = 0; i < Board::CELLS; ++i) {
        const Cell c = Board::cell_at(i);
        if (c.y == PARTNER.y) line.cells.push_back(c);
        if (c.y == PARTNER.y || c == CENTRE || board.get_cell(c) == colour) clear(step, board, c);
    }
    step.detonations = {line};
    step.points_each = 3;
    return step;
}

void run_frames(benchmark::State& state, const std::function<std::vector<Board::Row>()>& rows,
                const std::function<StepRecord(const Board&)>& make_step) {
    engine::MainLoop app(engine::make_sdl_backend());
    if (!open_offscreen(app, state)) return;
    GameAssets assets;
    assets.load_all();
    auto board = std::make_shared<Board>(3);
    auto made = std::make_unique<BoardView>();
    made->setup(board, assets.cat_textures, assets.backing);
    made->set_tile_art(assets.tile_art);
    BoardView& view = app.tree().root().add_child(std::move(made));
    view.center();

    bool done = true;
    auto restart = [&] {
        board->load_grid(rows());
        view.reconcile();
        StepRecord step = make_step(*board);
        board->clear(step.cleared);
        done = false;
        [](BoardEffects& fx, StepRecord s, bool& flag) -> engine::Task<> {
            co_await BoardEffectsPeer::play_step(fx, std::move(s));
            flag = true;
        }(*view.effects(), std::move(step), done);
    };
    FrameTimer timer;
    int64_t steps = 0;
    for (auto _ : state) {
        if (done) {
            state.PauseTiming();
            restart();
            ++steps;
            state.ResumeTiming();
        }
        timer.frame(app);
    }
    timer.report(state);
    state.counters["steps"] = double(steps);
}

void BM_DoubleVortexFullBoard(benchmark::State& state) { run_frames(state, two_colours, double_vortex); }
BENCHMARK(BM_DoubleVortexFullBoard)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_SweepThenVortex(benchmark::State& state) { run_frames(state, five_colours, sweep_then_vortex); }
BENCHMARK(BM_SweepThenVortex)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
