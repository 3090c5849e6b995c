// Stages the sweep of a horizontal line cat across row 4 and saves five screenshots of it:
// as the cat charges, as the beams leave, halfway, at the board's edge, and after the end.
#include <cstdio>
#include <memory>

#include "engine/core/main_loop.h"
#include "engine/platform/sdl_backend.h"
#include "scripts/play/board_effects.h"
#include "scripts/play/board_view.h"
#include "scripts/play/game_assets.h"
#include "tests/support/board_effects_peer.h"
#include "tools/beam_stage.h"
#include "tools/window_shot.h"

namespace {

constexpr int WIDTH = 600, HEIGHT = 700;
constexpr double END_WAIT = 0.3;  // s after the step's end
constexpr double MAX_RUN = 30;    // s; the step always ends long before
constexpr struct {
    const char* tag;
    double at;  // s from the start of the step
} TIMED[] = {{"charge", 0.05}, {"launch", 0.14}, {"mid", 0.28}, {"edge", 0.42}};

engine::Task<> play(BoardEffects& effects, StepRecord step, bool& done) {
    co_await BoardEffectsPeer::play_step(effects, std::move(step));
    done = true;
}

}  // namespace

int main() {
    engine::MainLoop loop(engine::make_sdl_backend());
    if (!loop.open({.window = {.title = "fx_beam_shot", .width = WIDTH, .height = HEIGHT, .resizable = false},
                    .clock = engine::MainLoop::Clock::Fixed,
                    .audio = false})) {
        std::fprintf(stderr, "fx_beam_shot: no window\n");
        return 1;
    }
    GameAssets assets;
    assets.load_all();

    auto board = std::make_shared<Board>(0);
    board->load_grid(BeamStage::rows());
    auto made = std::make_unique<BoardView>();
    made->setup(board, assets.cat_textures, assets.backing);
    made->set_tile_art(assets.tile_art);
    BoardView& view = loop.tree().root().add_child(std::move(made));
    loop.run_frames(2);
    view.reconcile();
    view.center();

    StepRecord step = BeamStage::step(*board);
    board->clear(step.cleared);
    WindowShot shots(loop, "beam_fx_");
    for (const auto& shot : TIMED) {
        const char* tag = shot.tag;
        loop.tree().create_timer(shot.at).timeout.connect([&shots, tag] { shots.request(tag); });
    }
    bool done = false;
    play(*view.effects(), std::move(step), done);
    double ran = 0, ended = -1;
    while (ran < MAX_RUN && loop.step()) {
        ran += engine::MainLoop::FIXED_STEP;
        shots.flush();
        if (done && ended < 0) ended = ran;
        if (ended >= 0 && ran - ended >= END_WAIT - 1e-9) break;
    }
    shots.capture("end");
    return shots.exit_status();
}
