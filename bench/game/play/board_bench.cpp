// The board view's work outside drawing: reconcile after a real move of the rules (tiles
// created, freed and restyled), reconcile of an unchanged board, and a re-centre on a new
// width. Headless: a bare scene tree, no pictures, so boards without cookies (their bites
// need a GL shader).

#include <benchmark/benchmark.h>

#include "engine/core/scene_tree.h"
#include "scripts/play/board_view.h"
#include "scripts/rules/game_logic.h"
#include "scripts/rules/levels.h"
#include "tests/support/game_logic_peer.h"

namespace {

struct Scene {
    engine::SceneTree tree;
    std::shared_ptr<Board> board = std::make_shared<Board>(5);
    GameLogic rules{board};
    BoardView* view = nullptr;

    explicit Scene(int level) {
        GameLogicPeer::rng(rules).seed(5);
        rules.start_round(Levels().get_level(level));
        view = &tree.root().add_child(std::make_unique<BoardView>());
        view->setup(board, {});
        view->center();
        view->reconcile();
    }
    // One legal swap played; a new round when none is left.
    void play_one(int level) {
        for (int i = 0; i < Board::CELLS; ++i) {
            const Cell a = Board::cell_at(i);
            for (Cell b : {Cell{a.x + 1, a.y}, Cell{a.x, a.y + 1}})
                if (rules.status == GameLogic::Status::PLAYING && Board::in_bounds(b) &&
                    GameLogicPeer::is_legal_swap(rules, a, b) && rules.try_swap(a, b))
                    return;
        }
        rules.start_round(Levels().get_level(level));
    }
};

void BM_ReconcileAfterMove(benchmark::State& state) {
    const int level = int(state.range(0));
    Scene scene(level);
    for (auto _ : state) {
        state.PauseTiming();
        scene.play_one(level);
        state.ResumeTiming();
        scene.view->reconcile();
    }
}
BENCHMARK(BM_ReconcileAfterMove)->Arg(0)->Arg(9)->Arg(30);

void BM_ReconcileUnchanged(benchmark::State& state) {
    Scene scene(9);
    for (auto _ : state) scene.view->reconcile();
}
BENCHMARK(BM_ReconcileUnchanged);

void BM_CenterOnNewWidth(benchmark::State& state) {
    Scene scene(9);
    bool wide = false;
    for (auto _ : state) {
        scene.tree.set_visible_size({wide ? 540.0f : 360.0f, 960});
        wide = !wide;
        scene.view->center();
    }
}
BENCHMARK(BM_CenterOnNewWidth);

}  // namespace
