// The per-frame update of a board of tiles allocates nothing: sparkle cats renewing their
// sparks, a blinking selection, line cats. Counted through the
// sanitizer's allocation hook (every new and malloc), so only sanitized builds run it;
// without drawing, as the GL driver allocates on its own while it draws.

#include <gtest/gtest.h>

#include "engine/core/scene_tree.h"
#include "scripts/play/nod_geometry.h"
#include "scripts/play/tile.h"
#include "tests/support/allocation_counter.h"

namespace {

TEST(TileIdle, UpdatingABoardOfTilesDoesNotAllocate) {
    engine::SceneTree tree;
    auto& board = tree.root().add_child(std::make_unique<engine::Control>());
    for (int i = 0; i < 81; ++i) {
        Tile& tile = board.add_child(std::make_unique<Tile>());
        tile.grid_pos = {i % 9, i / 9};
        tile.set_size({56, 56});
        tile.set_position({float(i % 9) * 60, float(i / 9) * 60});
        if (i % 7 == 0) tile.set_nod(i % 2 ? NodGeometry::AXIS_NOD : NodGeometry::AXIS_SHAKE);
        if (i % 6 == 1) tile.set_sparkle(true);
        if (i == 40) tile.set_selected(true);
    }
    for (int i = 0; i < 5; ++i) tree.update(1.0 / 60);
    const long before = allocation_counter::count();
    // Long enough for every spark to be renewed and the selection to blink twice.
    for (int i = 0; i < 660; ++i) tree.update(1.0 / 60);
    EXPECT_EQ(allocation_counter::count() - before, 0);
    auto probe = std::make_unique<int>(1);
    EXPECT_GT(allocation_counter::count(), before) << "the counter counts";
}

}  // namespace
