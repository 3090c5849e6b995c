// An idle frame of a board with tilting line cats, glittering sparkle cats and a selected
// tile allocates nothing. Counted through the sanitizer's allocation hook, so only sanitized
// builds run it; without drawing, as the GL driver allocates on its own.

#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "scripts/play/board_view.h"
#include "scripts/rules/game_logic.h"
#include "scripts/rules/levels.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/game_logic_peer.h"

namespace {

TEST(BoardIdle, AnIdleBoardFrameDoesNotAllocate) {
    engine::SceneTree tree;
    auto board = std::make_shared<Board>(11);
    GameLogic rules(board);
    GameLogicPeer::rng(rules).seed(11);
    rules.start_round(Levels().get_level(11));
    board->set_line_clear({4, 4}, Board::NOD, 1);
    board->set_line_clear({5, 4}, Board::SHAKE, 2);
    board->set_sparkle({4, 5}, 3);
    auto& view = tree.root().add_child(std::make_unique<BoardView>());
    view.setup(board, {});
    view.center();
    view.reconcile();
    view.tile_at({4, 3})->set_selected(true);
    for (int i = 0; i < 5; ++i) tree.update(1.0 / 60);
    ASSERT_GT(view.tile_at({4, 4})->nod_amp, 0);
    const long before = allocation_counter::count();
    const float phase = view.tile_at({4, 4})->nod_phase;
    for (int i = 0; i < 600; ++i) tree.update(1.0 / 60);
    EXPECT_EQ(allocation_counter::count() - before, 0);
    EXPECT_NE(view.tile_at({4, 4})->nod_phase, phase) << "the frames did run the tilt";
    auto probe = std::make_unique<int>(1);
    EXPECT_GT(allocation_counter::count(), before) << "the counter counts";
}

}  // namespace
