// The play screen's frames at 540 x 960 off-screen with the game's art, CPU time of the main
// thread split into update_ms (tree, tweens, flyers) and draw_ms (canvas, batcher, GL), all
// of it in cpu_ms and the median wall time in wall_ms (see bench/support/frame_timer.h):
// an idle board with 10 line cats and 10 sparkle cats (allocs_per_frame should be 0 once its
// effect stamps are made) and the same board plain, each against the anchor quads drawn
// between its frames (wall_ratio and cpu_ratio), five waves of 40 cleared cats each with
// their fish in the air (max_flyers), and win bursts of 5,000 and 50,000 points
// (max_flyers stays within FishFlight::BURST_MAX_FISH, worst_frame_ms is the slowest frame,
// exact is 1 when the total ends right).

#include <filesystem>
#include <optional>

#include "bench/support/frame_timer.h"
#include "engine/base/os.h"
#include "engine/platform/sdl_backend.h"
#include "engine/ui/label.h"
#include "scripts/kit/ui_theme.h"
#include "scripts/locale/locale.h"
#include "scripts/player/game_identity.h"
#include "scripts/play/board_view.h"
#include "scripts/play/fish_flight.h"
#include "scripts/play/game_controller.h"
#include "scripts/play/intro_card.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/fish_flight_peer.h"

namespace {

// The screen of the build this bench is part of (the players' build has no test button) on a
// fixed-clock main loop over a fresh user data folder, its intro card gone.
struct Stage {
    engine::MainLoop app{engine::make_sdl_backend()};
    GameController* game = nullptr;
    FrameTimer timer;
    std::optional<AnchorQuads> anchor;  // made with the GL context

    bool open(benchmark::State& state) {
        if (!open_offscreen(app, state)) return false;
        GameIdentity::install();
        anchor.emplace();
        const auto dir = std::filesystem::temp_directory_path() / ("game_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        engine::OS::set_user_data_dir(dir.string());
        Locale::install();
        game = &app.tree().root().add_child(std::make_unique<GameController>());
        frame();
        if (IntroCard* card = game->intro_card()) card->queue_free();
        for (int i = 0; i < 30; ++i) frame();  // caches warm
        timer = {};
        return true;
    }
    void frame() { timer.frame(app); }
    int flyers() const { return game->fish_layer()->child_count(); }
};

void BM_IdleBoardWithSpecials(benchmark::State& state) {
    Stage stage;
    if (!stage.open(state)) return;
    Board& board = *stage.game->logic->board;
    const std::vector<Cell> cats = stage.game->logic->cat_cells();
    const size_t specials = size_t(state.range(0));
    for (size_t i = 0; i < specials && i < cats.size(); ++i) {
        const Cell c = cats[i * cats.size() / specials];
        const int suit = board.get_cell(c);
        if (i % 2) board.set_sparkle(c, suit);
        else board.set_line_clear(c, i % 4 ? Board::NOD : Board::SHAKE, suit);
    }
    stage.game->view()->reconcile();
    // Ten seconds: the chevrons' and sparks' stamps are made as the effects first reach
    // each size and opacity; after that a frame makes none.
    for (int i = 0; i < 600; ++i) stage.frame();
    for (int i = 0; i < 30; ++i) stage.timer.frame_with_anchor(stage.app, *stage.anchor);
    stage.timer = {};
    stage.anchor->costs = {};
    const long allocs_before = allocation_counter::count();
    for (auto _ : state) stage.timer.frame_with_anchor(stage.app, *stage.anchor);
    state.counters["allocs_per_frame"] =
        double(allocation_counter::count() - allocs_before) / double(std::max(stage.timer.frames(), 1L));
    stage.timer.report(state, &*stage.anchor);
}
// 20: half line cats, half sparkle cats; 0: the same board plain, for comparison.
BENCHMARK(BM_IdleBoardWithSpecials)->Arg(20)->Arg(0)->Unit(benchmark::kMillisecond);

// The view's signals of a replay, wave by wave, into the real flyers and combo pop-up.
void BM_CascadeWithFishInFlight(benchmark::State& state) {
    Stage stage;
    if (!stage.open(state)) return;
    constexpr int WAVES = 5, CATS_PER_WAVE = 40, FRAMES_PER_WAVE = 12;
    BoardView& view = *stage.game->view();
    int most = 0;
    for (auto _ : state) {
        for (int wave = 0; wave < WAVES; ++wave) {
            view.combo_advanced.emit(wave + 1);
            for (int i = 0; i < CATS_PER_WAVE; ++i) {
                const Cell c{i % Board::WIDTH, (i / Board::WIDTH + wave) % Board::HEIGHT};
                view.cat_cleared.emit(view.cell_global_center(c), 1, i % Board::COLORS, 0, 0);
            }
            for (int f = 0; f < FRAMES_PER_WAVE; ++f) {
                stage.frame();
                most = std::max(most, stage.flyers());
            }
        }
        view.combo_ended.emit();
        while (stage.game->fish_flight()->flights_running() > 0) stage.frame();
    }
    state.counters["max_flyers"] = most;
    stage.timer.report(state);
}
BENCHMARK(BM_CascadeWithFishInFlight)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WinBurst(benchmark::State& state) {
    Stage stage;
    if (!stage.open(state)) return;
    const int gained = int(state.range(0));
    auto& total = stage.game->add_child(std::make_unique<engine::Label>(""));
    total.set_position({200, 500});
    total.set_size({160, 40});
    int most = 0;
    bool exact = true;
    for (auto _ : state) {
        engine::Task<> burst = FishFlightPeer::animate_total_fish(*stage.game->fish_flight(), &total, 1000, gained);
        while (!burst.is_done() || stage.game->fish_flight()->flights_running() > 0) {
            stage.frame();
            most = std::max(most, stage.flyers());
        }
        exact = exact && total.text() == UITheme::group_thousands(1000 + gained);
    }
    state.counters["max_flyers"] = most;
    state.counters["exact"] = exact ? 1 : 0;
    stage.timer.report(state);
}
BENCHMARK(BM_WinBurst)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
