// The pure readers of a step record, where refilled cats enter, the recolour wave and the
// signals of a move handed to the view's player.

#include "scripts/rules/game_logic.h"
#include "scripts/rules/levels.h"
#include "scripts/rules/specials.h"
#include "tests/game/play/board_fixture.h"
#include "tests/support/game_logic_peer.h"

namespace {

using board_test::BoardTest;
using Det = StepRecord::Detonation;

// Cells and colours pair up by index: `colors[i]` is the colour of `cleared[i]`. The lengths are
// not checked here, which the fish test uses to build a step whose second cell has no colour.
StepRecord step_with(std::vector<Cell> cleared, std::vector<int> colors) {
    StepRecord s;
    s.cleared = std::move(cleared);
    s.cleared_colors = std::move(colors);
    return s;
}

// Whatever marks a vortex wins over the detonations: `vortex` still carries the SHAKE detonation
// copied from `line`, yet reads as RAINBOW. A vortex centre or a list of vortex groups is enough
// by itself, and a sparkle detonation counts as LINE.
TEST(BoardSteps, SpecialKindOfAStep) {
    StepRecord empty;
    StepRecord line;
    line.detonations = {Det{.pos = {1, 1}, .kind = Det::Kind::SHAKE}};
    StepRecord sparkle;
    sparkle.detonations = {Det{.pos = {1, 1}, .kind = Det::Kind::SPARKLE}};
    StepRecord vortex = line;
    vortex.vortex_center = Cell{4, 4};
    StepRecord groups;
    groups.vortex_groups = {{{2, 2}, 1}, {{2, 3}, 4}};
    const std::pair<const StepRecord*, int> cases[] = {
        {&empty, Special::NONE},     {&line, Special::LINE},      {&sparkle, Special::LINE},
        {&vortex, Special::RAINBOW}, {&groups, Special::RAINBOW},
    };
    for (const auto& [step, kind] : cases) EXPECT_EQ(BoardView::special_kind_for_step(*step), kind);
}

// Of the five cleared cells two give no fish: (1, 0) because its colour is RAINBOW, and (2, 0)
// because a detonation sits on it, although its colour is a plain 2. The others keep the order of
// the cleared list.
TEST(BoardSteps, FishAreBornOnlyFromPlainClearedCats) {
    StepRecord s = step_with({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {2, Board::RAINBOW, 2, 3, 2});
    s.detonations = {Det{.pos = {2, 0}, .kind = Det::Kind::NOD}};
    const std::vector<BoardView::FishCell> expected{{{0, 0}, 2}, {{3, 0}, 3}, {{4, 0}, 2}};
    EXPECT_EQ(BoardView::fish_cells(s), expected);
    EXPECT_TRUE(BoardView::fish_cells(StepRecord{}).empty());
    // Colours missing for some cells: those give no fish rather than a made-up colour.
    EXPECT_EQ(BoardView::fish_cells(step_with({{0, 0}, {1, 0}}, {4})).size(), 1u);
}

// The group {(2, 2), 1} takes its centre plus the colour 1 cells (0, 0) and (6, 1). Its fish leave
// out the centre, which was cleared as a RAINBOW. The cat of colour 2 at (7, 7) matches no group
// and so lands in no plan.
TEST(BoardSteps, VortexGroupsTakeTheirCentreAndTheCatsOfTheirColour) {
    StepRecord s =
        step_with({{2, 2}, {2, 3}, {0, 0}, {5, 5}, {6, 1}, {7, 7}}, {Board::RAINBOW, Board::RAINBOW, 1, 4, 1, 2});
    // The last two groups share the centre (2, 3), so a plan belongs to a group and not to a cell.
    // Colour -1 matches no cat.
    s.vortex_groups = {{{2, 2}, 1}, {{2, 3}, 4}, {{2, 3}, -1}};
    const auto plans = BoardView::vortex_groups_plan(s);
    ASSERT_EQ(plans.size(), 3u);
    EXPECT_EQ(plans[0].center, (Cell{2, 2}));
    EXPECT_EQ(plans[0].cleared, (std::vector<Cell>{{2, 2}, {0, 0}, {6, 1}}));
    EXPECT_EQ(plans[0].colors, (std::vector<int>{Board::RAINBOW, 1, 1}));
    EXPECT_EQ(plans[0].fish, (std::vector<BoardView::FishCell>{{{0, 0}, 1}, {{6, 1}, 1}}));
    EXPECT_EQ(plans[1].cleared, (std::vector<Cell>{{2, 3}, {5, 5}}));
    EXPECT_EQ(plans[1].fish, (std::vector<BoardView::FishCell>{{{5, 5}, 4}}));
    EXPECT_EQ(plans[2].cleared, (std::vector<Cell>{{2, 3}})) << "a fizzled rainbow takes only itself";
    EXPECT_TRUE(plans[2].fish.empty());
}

// The two parts must not overlap, or a cell would be cleared twice, and must not leave a cell out.
// Being in the sweep plan does not decide it alone: the line cat's own cell (0, 0) and the
// rainbow's centre (2, 0) are both planned, yet go to the vortex, which leaves only (1, 0) to the
// line.
TEST(BoardSteps, SweepAndVortexPartsCoverTheClearedCellsOnce) {
    // A horizontal line cat at (0, 0) sweeping right; the rainbow's centre at (2, 0).
    const std::vector<Cell> cleared{{0, 0}, {1, 0}, {2, 0}, {6, 6}, {7, 2}};
    const std::vector<int> colors{3, 3, Board::RAINBOW, 3, 3};
    // Each entry maps a cell to its distance from the line cat and the direction of the sweep; the
    // cat's own cell has distance 0 and no direction.
    const BoardView::SweepPlan plan{{{0, 0}, {0, {0, 0}}}, {{1, 0}, {1, {1, 0}}}, {{2, 0}, {2, {1, 0}}}};
    const auto parts = BoardView::partition_sweep_vortex(cleared, colors, plan, {2, 0});
    EXPECT_EQ(parts.line.cleared, (std::vector<Cell>{{1, 0}}));
    EXPECT_EQ(parts.line.colors, (std::vector<int>{3}));
    EXPECT_EQ(parts.vortex.cleared, (std::vector<Cell>{{0, 0}, {2, 0}, {6, 6}, {7, 2}}));
    EXPECT_EQ(parts.vortex.colors, (std::vector<int>{3, Board::RAINBOW, 3, 3}));

    // Fish are split by the plan and know no centre, so the fish at (2, 0) goes with the line
    // although the cell itself went to the vortex above. The unplanned (6, 6) stays with the
    // vortex.
    const std::vector<BoardView::FishCell> fish{{{1, 0}, 3}, {{2, 0}, 3}, {{6, 6}, 3}};
    const auto split = BoardView::split_fish_by_sweep(fish, plan);
    EXPECT_EQ(split.line, (std::vector<BoardView::FishCell>{{{1, 0}, 3}, {{2, 0}, 3}}));
    EXPECT_EQ(split.vortex, (std::vector<BoardView::FishCell>{{{6, 6}, 3}}));
}

class BoardSpawns : public BoardTest {};

// A column's spawns start as many cells above their targets as there are spawns in the open
// segment at its top. Column 3 has three, so row 0 starts at -3 cells and row 2 at -1, and the
// stream keeps its spacing. Below ice or a void nothing can fall in from the top, so those cats
// fade in on their own cell.
TEST_F(BoardSpawns, OpenColumnsFallInAsOneStreamWalledCellsFadeIn) {
    board->load_grid(board_test::plain_rows());
    board->set_ice({5, 3}, 1);
    board->set_cell({6, 2}, Board::VOID);
    add_view();
    const float cell = view->layout().cell;
    const auto starts =
        view->spawn_starts({{{3, 0}, 1}, {{3, 1}, 2}, {{3, 2}, 0}, {{5, 4}, 1}, {{5, 0}, 2}, {{6, 3}, 4}});
    ASSERT_EQ(starts.size(), 6u);
    for (int y = 0; y < 3; ++y) {
        const auto& s = starts.at({3, y});
        EXPECT_FALSE(s.fade);
        EXPECT_NEAR(s.start.x, 3 * cell, 1e-3);
        EXPECT_NEAR(s.start.y, (y - 3) * cell, 1e-3) << "three cells above its target";
    }
    // Had the walled spawn at (5, 4) been counted too, this start would be two cells up instead of
    // one.
    EXPECT_NEAR(starts.at({5, 0}).start.y, -1 * cell, 1e-3) << "one spawn in column 5's top segment";
    EXPECT_TRUE(starts.at({5, 4}).fade) << "under ice";
    EXPECT_EQ(starts.at({5, 4}).start, view->cell_pos({5, 4}));
    EXPECT_TRUE(starts.at({6, 3}).fade) << "under a void";
}

class BoardWave : public BoardTest {};

// The board changes first and the view is not reconciled, so the tiles keep their old pictures
// until the wave reaches them. A ring is the sum of the column and row distances: (6, 6) is 2 + 2
// = 4 away from the centre.
TEST_F(BoardWave, TilesTakeTheirNewPicturesRingByRingThenTheWaveReportsOnce) {
    board->load_grid(board_test::plain_rows());
    add_view();
    const Cell center{4, 4};
    const std::vector<Cell> cells{{4, 4}, {5, 4}, {6, 6}, {0, 0}};  // rings 0, 1, 4, 8
    // Adding one modulo 5 gives every cell a different colour from before, so an old picture can't
    // pass for the new one.
    for (Cell c : cells) board->set_cell(c, (board->get_cell(c) + 1) % 5);
    int done = 0;
    view->wave_recolor(cells, center, [&] { ++done; });
    auto shows_board = [&](Cell c) { return view->tile_at(c)->texture() == textures[board->get_cell(c)]; };
    // Two frames are 0.033 s: ring 0 has started, ring 1 waits until 0.045 s.
    frame(2);
    EXPECT_TRUE(shows_board({4, 4}));
    EXPECT_FALSE(shows_board({5, 4}));
    EXPECT_GT(view->tile_at({4, 4})->scale().x, 1) << "popping";
    frame(2);  // past 0.045 s
    EXPECT_TRUE(shows_board({5, 4}));
    EXPECT_FALSE(shows_board({0, 0}));
    // The last ring starts at 8 x 0.045 = 0.36 s; the wave ends 0.2 s later, at 0.56 s.
    frame(28);  // 32 frames, 0.533 s
    EXPECT_TRUE(shows_board({0, 0}));
    EXPECT_EQ(done, 0);
    // 36 frames are 0.6 s, past the end at 0.56 s.
    frame(4);
    EXPECT_EQ(done, 1);
    // Another half second shows that the report does not repeat.
    frame(30);
    EXPECT_EQ(done, 1);
    for (Cell c : cells) EXPECT_FLOAT_EQ(view->tile_at(c)->scale().x, 1);
}

// The callback must come even when there is nothing to animate, or a caller waiting for it would
// hang. With a tile, (1, 1) would be in ring 6 and start only at 0.27 s; the report is expected
// within 15 frames, 0.25 s, so a cell without a tile does not hold the wave up.
TEST_F(BoardWave, AWaveWithoutTilesStillReports) {
    board->load_grid(std::vector<Board::Row>(9, Board::Row{7, 7, 7, 7, 7, 7, 7, 7, 7}));
    add_view();
    int done = 0;
    view->wave_recolor({{1, 1}}, {4, 4}, [&] { ++done; });
    frame(15);
    EXPECT_EQ(done, 1);
}

class BoardMoveSignals : public BoardTest {};

TEST_F(BoardMoveSignals, AnAcceptedMoveCountsItsWavesAndARefusedOneNothing) {
    Levels levels;
    GameLogic rules(board);
    // The generator is seeded before the round starts, so what the round draws from it repeats
    // from run to run.
    GameLogicPeer::rng(rules).seed(3);
    rules.start_round(levels.get_level(2));
    add_view();
    std::vector<int> combos, specials;
    int ended = 0;
    view->combo_advanced.connect([&](int n) { combos.push_back(n); });
    view->special_fired.connect([&](int k) { specials.push_back(k); });
    view->combo_ended.connect([&] { ++ended; });

    StepRecord line;
    line.detonations = {Det{.pos = {1, 1}, .kind = Det::Kind::NOD}};
    // These steps clear nothing, so the combo count follows the number of steps and not the cells.
    // Only the middle one has a special kind; the plain steps report none.
    view->play_move({0, 0}, {1, 0}, true, {StepRecord{}, line, StepRecord{}});
    frame(600);  // the replay plays out on the clock
    EXPECT_EQ(combos, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(specials, (std::vector<int>{Special::LINE}));
    EXPECT_EQ(ended, 1);

    combos.clear();
    view->play_move({0, 0}, {0, 1}, false, {});
    frame(600);  // the replay plays out on the clock
    EXPECT_TRUE(combos.empty());
    // `ended` is not reset between the moves: it stays at 1 after the refused one and reaches 2
    // after the real one.
    EXPECT_EQ(ended, 1);

    // A real move: one combo per wave the rules wrote.
    bool moved = false;
    for (int i = 0; i < Board::CELLS && !moved; ++i) {
        const Cell a = Board::cell_at(i), b{a.x + 1, a.y};
        // `try_swap` changes the board and fills `last_steps` at once, while the view still shows
        // the position before the move.
        if (Board::in_bounds(b) && GameLogicPeer::is_legal_swap(rules, a, b)) moved = rules.try_swap(a, b);
    }
    ASSERT_TRUE(moved);
    view->play_move({0, 0}, {1, 0}, true, rules.last_steps);
    frame(600);  // the replay plays out on the clock
    // The refused move left `combos` empty, so its size now counts this replay alone.
    ASSERT_EQ(combos.size(), rules.last_steps.size());
    for (size_t i = 0; i < combos.size(); ++i) EXPECT_EQ(combos[i], int(i) + 1);
    EXPECT_EQ(ended, 2);
}

}  // namespace
