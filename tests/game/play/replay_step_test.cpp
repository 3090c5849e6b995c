// Single steps replayed on the fixed clock: when each cat of a line-cat sweep and a sparkle
// wave leaves, falls and refills, obstacles collected before the clear, and the planners.

#include "scripts/play/beam_plan.h"
#include "scripts/play/board_effects.h"
#include "scripts/play/effect_mark.h"
#include "scripts/rules/specials.h"
#include "scripts/play/sweep_clear.h"
#include "tests/game/play/replay_fixture.h"

namespace {

using replay_test::ReplayTest;
using replay_test::SLACK;
using Det = StepRecord::Detonation;
using Kind = Det::Kind;

// Tests here shape the board before add_view() and call listen() before play(), because play()
// runs the step up to its first wait inside the call. Signals such as special_fired and
// cube_collected are already in the log when it returns, before a frame has run.
class ReplayStep : public ReplayTest {
protected:
    // Loads the plain rows after the base set-up, so a test starts from known colours and
    // overwrites just the cells it needs.
    void SetUp() override {
        ReplayTest::SetUp();
        board->load_grid(board_test::plain_rows());
    }
    // A row cat at (4, 4) clearing its row, as the rules write it.
    StepRecord row_sweep() {
        // Call this after the board has been edited: the colours are read from the board at that
        // moment. cleared and cleared_colors are filled in step, one colour per cell, and the
        // cat's own cell (4, 4) is in both cleared and the detonation's cells.
        StepRecord s;
        Det det{.pos = {4, 4}, .kind = Kind::SHAKE};
        for (int x = 0; x < Board::WIDTH; ++x) {
            s.cleared.push_back({x, 4});
            s.cleared_colors.push_back(board->get_cell({x, 4}));
            det.cells.push_back({x, 4});
        }
        // The detonation is copied into the record, so its cells must be complete by now.
        s.detonations = {det};
        s.points_each = 2;
        return s;
    }
    // Counts the marks by type, since tiles and marks are both children of the view. It can't tell
    // one kind of mark from another, so a test using it needs a step whose marks all belong to the
    // beams.
    int beams() const {
        int n = 0;
        for (const auto& child : view->children())
            if (dynamic_cast<EffectMark*>(child.get())) ++n;
        return n;
    }
};

TEST_F(ReplayStep, ARowCatSweepsOutwardAtTheBeamsPace) {
    board->set_clearer({4, 4}, Board::SHAKE);
    add_view();
    listen();
    play(row_sweep());
    EXPECT_EQ(named("special_fired").size(), 1u);
    EXPECT_EQ(named("special_fired")[0].value, Special::LINE);
    EXPECT_FLOAT_EQ(view->tile_at({4, 4})->nod_amp, BoardEffects::DETONATE_AMP);
    // Stops one slack short of 0.1 s, so that a frame of rounding can't carry the check past the
    // start of the pop.
    tick_for(0.1 - SLACK);
    EXPECT_GE(view->tile_at({4, 4})->scale().x, 1.0f) << "charging, not yet popping";
    // Two slacks cross from one before the pop's start to one after its end.
    tick_for(BoardEffects::POP_TIME + 2 * SLACK);
    EXPECT_NEAR(view->tile_at({4, 4})->scale().x, 0.0f, 1e-6) << "the line cat itself pops at 0.1 s";
    // The comparison is exact because nothing has touched this tile's scale yet: at distance 4 the
    // beam is due at 0.1 + 0.05 * 4 = 0.3 s.
    EXPECT_EQ(view->tile_at({0, 4})->scale().x, 1.0f) << "the far end waits for the beam";
    tick_for(2);
    ASSERT_TRUE(done);
    EXPECT_EQ(named("cat_cleared").size(), 8u) << "the line cat gives no fish";
    for (int x = 0; x < Board::WIDTH; ++x) {
        if (x == 4) continue;
        const int d = std::abs(x - 4), dir = x < 4 ? -1 : 1;
        // The fish leaves from a point pushed SLIDE_PX outward along the beam. cleared_at()
        // matches within half a pixel and gives -1 otherwise, so a wrong place fails the time
        // check too. For x = 1: d = 3, dir = -1, expected at 0.1 + 0.15 + 0.12 = 0.37 s.
        const double at = cleared_at({x, 4}, {BoardEffects::SLIDE_PX * float(dir), 0});
        EXPECT_NEAR(at, 0.1 + 0.05 * d + 0.12, SLACK) << "cell " << x;
    }
    for (const replay_test::Event& e : named("cat_cleared")) EXPECT_EQ(e.value, 2);
    // The record has no moves and no spawns, so the swept row must stay empty.
    for (int x = 0; x < Board::WIDTH; ++x) EXPECT_EQ(view->tile_at({x, 4}), nullptr);
    EXPECT_EQ(beams(), 0) << "every mark is gone";
}

TEST_F(ReplayStep, MidSweepTheBeamsRunAlongTheRow) {
    board->set_clearer({4, 4}, Board::SHAKE);
    add_view();
    play(row_sweep());
    // At 0.22 s the 0.1 s charge is over, while the outermost cells are not due until 0.3 s, so
    // both sides are still running.
    tick_for(0.22);
    EXPECT_GT(beams(), 2);
    shoot_as("replay_mid_sweep", {540, 740});
    tick_for(2);
    EXPECT_TRUE(done);
}

TEST_F(ReplayStep, ASparkleWaveReachesEachRingInTurn) {
    add_view();
    listen();
    StepRecord s;
    // The cells within two steps of the centre form a diamond of 1 + 4 + 8 = 13. The sparkle
    // itself gives no fish, which leaves 12 signals, while all 13 tiles go from the map.
    Det det{.pos = {4, 4}, .kind = Kind::SPARKLE, .radius = 2};
    for (int y = 0; y < Board::HEIGHT; ++y)
        for (int x = 0; x < Board::WIDTH; ++x)
            if (std::abs(x - 4) + std::abs(y - 4) <= 2) {
                s.cleared.push_back({x, y});
                s.cleared_colors.push_back(board->get_cell({x, y}));
                det.cells.push_back({x, y});
            }
    s.detonations = {det};
    play(s);
    tick_for(2);
    ASSERT_TRUE(done);
    EXPECT_EQ(named("cat_cleared").size(), 12u);
    // Moments at which the wave reaches a cell: about 0.23 s at one step and 0.46 s at two. (6, 4)
    // and (5, 5) share a moment although the diagonal one is nearer in a straight line, which pins
    // the wave to steps along the axes.
    const std::pair<Cell, double> cases[] = {
        {{5, 4}, 0.6 / 2.6}, {{4, 3}, 0.6 / 2.6}, {{6, 4}, 1.2 / 2.6}, {{5, 5}, 1.2 / 2.6}};
    for (const auto& [cell, flash] : cases)
        EXPECT_NEAR(cleared_at(cell), flash + BoardEffects::SPARKLE_FLASH_TIME, SLACK) << cell.x << "," << cell.y;
    EXPECT_EQ(view->sprite_count(), Board::CELLS - 13);
}

TEST_F(ReplayStep, FallsDropAndRefillsFallOrFadeIn) {
    // The cube at (4, 2) stands right above the cleared (4, 3), so the refill there has no open
    // way down and must fade in. Column 0 is open: its tile falls two cells and two refills
    // follow.
    board->set_cell({4, 2}, Board::CUBE);
    add_view();
    // The pointer is kept so that the later comparison proves the same tile moved, not that a new
    // one was made at the target.
    Tile* falling = view->tile_at({0, 0});
    StepRecord s;
    s.cleared = {{0, 1}, {0, 2}, {4, 3}};
    s.cleared_colors = {0, 0, 0};
    s.moves = {{{0, 0}, {0, 2}}};
    s.spawns = {{{0, 0}, 1}, {{0, 1}, 2}, {{4, 3}, 3}};
    play(s);
    const engine::Vec2 from = falling->position();
    tick_for(BoardEffects::POP_TIME - SLACK);
    EXPECT_EQ(falling->position(), from) << "falls wait for the clear";
    // Ends one slack after the fall, when the refills have been made but have barely started. That
    // is why the top one is still above its cell (y grows downward) and the one under the cube is
    // still partly transparent.
    tick_for(BoardEffects::FALL_TIME + 2 * SLACK);
    EXPECT_EQ(view->tile_at({0, 2}), falling);
    EXPECT_NEAR(falling->position().y, view->cell_pos({0, 2}).y, 1e-3) << "fallen";
    Tile* top = view->tile_at({0, 0});
    Tile* under_cube = view->tile_at({4, 3});
    ASSERT_NE(top, nullptr);
    ASSERT_NE(under_cube, nullptr);
    EXPECT_LT(top->position().y, view->cell_pos({0, 0}).y) << "drops in from above";
    // Asks the planner directly with the same spawns. Two refills in column 0 start two cells
    // higher than they land: (0, 0) from row -2 and (0, 1) from row -1.
    const std::map<Cell, BoardView::SpawnStart> starts = view->spawn_starts(s.spawns);
    EXPECT_EQ(starts.at({0, 0}).start, view->cell_pos({0, -2})) << "two refills: two cells each";
    EXPECT_TRUE(starts.at({4, 3}).fade);
    EXPECT_NEAR(under_cube->position().y, view->cell_pos({4, 3}).y, 1e-3) << "fades in where it stands";
    EXPECT_LT(under_cube->modulate().a, 1.0f);
    EXPECT_EQ(top->texture(), textures[1]);
    // The clock already stood one slack into the refill, so this lands just after touchdown,
    // inside the squash. A longer wait would miss the squashed scale checked below.
    tick_for(BoardEffects::SPAWN_FALL_TIME);
    EXPECT_NEAR(top->position().y, view->cell_pos({0, 0}).y, 1e-3);
    EXPECT_NEAR(view->tile_at({0, 1})->position().y, view->cell_pos({0, 1}).y, 1e-3);
    EXPECT_FLOAT_EQ(under_cube->modulate().a, 1.0f);
    EXPECT_NE(top->scale(), (engine::Vec2{1, 1})) << "squashed on landing";
    tick_for(BoardEffects::SQUASH_TIME + SLACK);
    EXPECT_TRUE(done);
    EXPECT_EQ(top->scale(), (engine::Vec2{1, 1}));
}

TEST_F(ReplayStep, ObstaclesAreCollectedBeforeTheClear) {
    board->set_cell({2, 2}, Board::CUBE);
    add_view();
    listen();
    StepRecord s;
    s.cleared = {{0, 0}};
    s.cleared_colors = {board->get_cell({0, 0})};
    s.cubes_broken = {{2, 2}};
    // The same two cells are in both ice lists, yet the test expects one signal per cell, two and
    // not four. (1, 0) is not among the cleared cells, so its ice is collected without a cat
    // leaving there.
    s.ice_broken = s.ice_cleared = {{0, 0}, {1, 0}};
    play(s);
    EXPECT_EQ(view->tile_at({2, 2}), nullptr) << "the flyer takes the cube's place at once";
    ASSERT_EQ(named("cube_collected").size(), 1u);
    EXPECT_EQ(named("cube_collected")[0].where, view->cell_global_center({2, 2}));
    EXPECT_EQ(named("ice_collected").size(), 2u);
    EXPECT_TRUE(named("cat_cleared").empty());
    tick_for(1);
    EXPECT_TRUE(done);
    ASSERT_EQ(named("cat_cleared").size(), 1u);
    // The log is in order of emission, so a last entry of cat_cleared proves that the cube and the
    // ice came first.
    EXPECT_EQ(log.back().name, "cat_cleared");
}

TEST_F(ReplayStep, CookiesPeeledAndBrokenAreCollectedOnce) {
    board->set_cookie({2, 2}, 5);
    board->set_cookie({5, 5}, 3);
    add_view();
    listen();
    // The board is peeled after the view was built, as in a real move, where the rules finish
    // before the replay begins. The tile must therefore catch up with two bites during the replay.
    board->peel_cookies({{2, 2}});
    board->peel_cookies({{2, 2}});
    // The bites follow from the count and a seed taken from the cell, so the test can work out the
    // same marks as the view. The last of them is the newest, and its centre is a fraction of the
    // cookie's span.
    const auto marks = Tile::bite_marks(2, BoardView::cookie_bite_seed({2, 2}));
    ASSERT_EQ(marks.size(), 2u);
    const float span = view->cookie_span();
    const engine::Vec2 newest = view->global_position() + view->cell_pos({2, 2}) + marks[1].center * span;
    StepRecord s;
    s.cookies_peeled = {{2, 2}};
    s.cookies_broken = {{5, 5}};
    s.cookies_broken_layers = {3};
    play(s);
    // One signal for the peeled cookie and one for the broken one, the peeled one first. The index
    // below relies on that order.
    const std::vector<replay_test::Event> collected = named("cookie_collected");
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_NEAR(collected[0].where.x, newest.x, 1e-3);
    EXPECT_NEAR(collected[0].where.y, newest.y, 1e-3);
    ASSERT_EQ(named("cookie_burst").size(), 1u);
    const replay_test::Event burst = named("cookie_burst")[0];
    EXPECT_EQ(burst.value, 3);
    const engine::Vec2 middle = view->global_position() + view->cell_pos({5, 5}) + engine::Vec2{span, span} * 0.5f;
    EXPECT_NEAR(burst.where.x, middle.x, 1e-3);
    EXPECT_NEAR(burst.where.y, middle.y, 1e-3);
    EXPECT_EQ(view->tile_at({5, 5}), nullptr) << "the broken block's tile goes";
    // The record lists one peel but the tile shows two bites, because the board has been peeled
    // twice.
    EXPECT_EQ(view->tile_at({2, 2})->bite_count(), 2);
    // Nothing is cleared, falls or refills, so the step needs no animation time and must end
    // within two frames.
    tick(2);
    EXPECT_TRUE(done);
}

TEST_F(ReplayStep, ALineCatWithASparkleSweepsAndTheBlastPopsAtTheAnticipation) {
    add_view();
    listen();
    // The blast's cells lie outside row 4, so neither effect can claim a cell of the other. With a
    // line cat in the step the blast no longer spreads ring by ring: its cells pop together.
    StepRecord s = row_sweep();
    const Det blast{.pos = {4, 6}, .kind = Kind::SPARKLE, .cells = {{4, 6}, {4, 7}, {3, 6}}};
    s.detonations.push_back(blast);
    for (Cell c : blast.cells) {
        s.cleared.push_back(c);
        s.cleared_colors.push_back(board->get_cell(c));
    }
    play(s);
    tick_for(2);
    ASSERT_TRUE(done);
    EXPECT_NEAR(cleared_at({4, 7}), BeamPlan::ANTICIPATION, SLACK);
    EXPECT_NEAR(cleared_at({3, 6}), BeamPlan::ANTICIPATION, SLACK);
    EXPECT_LT(cleared_at({4, 6}), 0) << "a fired special gives no fish";
    // The sweep keeps its own pace beside the blast: the far end at distance 4 gives its fish at
    // 0.42 s, as it would alone.
    EXPECT_NEAR(cleared_at({8, 4}, {BoardEffects::SLIDE_PX, 0}), 0.1 + 0.2 + 0.12, SLACK);
}

TEST_F(ReplayStep, ACellWithoutATileStillGivesItsFish) {
    add_view();
    listen();
    // Leaves (3, 3) in the record without a tile to animate, while (4, 3) keeps its tile for
    // comparison. The fish must come from the record, or the move's points would fall short.
    view->free_sprite({3, 3});
    StepRecord s;
    s.cleared = {{3, 3}, {4, 3}};
    s.cleared_colors = {1, 1};
    s.moves = {{{3, 2}, {3, 3}}};
    play(s);
    tick_for(1);
    EXPECT_TRUE(done);
    EXPECT_GE(cleared_at({3, 3}), 0);
    EXPECT_GE(cleared_at({4, 3}), 0);
}

// A sparkle whose own tile is gone has nothing to pop: the wave waits one frame. Freed
// meanwhile the way the play screen frees a view at a restart, the step never goes on to
// its refills.
TEST_F(ReplayStep, ASparkleWaveWithNothingToPopDiesWithItsView) {
    add_view();
    view->free_sprite({4, 4});
    StepRecord s;
    s.cleared = {{4, 4}};
    s.cleared_colors = {board->get_cell({4, 4})};
    s.detonations = {Det{.pos = {4, 4}, .kind = Kind::SPARKLE, .cells = {{4, 4}}}};
    s.spawns = {{{4, 0}, 2}};
    play(s);
    ASSERT_FALSE(done);
    // remove_child() hands over ownership, so reset() destroys the view at once while the step is
    // still suspended. queue_free() would not put the destruction at this exact point.
    std::unique_ptr<engine::Node> freed = root->remove_child(*view);
    freed.reset();
    // The pointer would dangle from here on. done belongs to the fixture, so it can still be read
    // after the view has gone.
    view = nullptr;
    tick_for(1);
    EXPECT_FALSE(done);
}

// A side's length is the number of cells from the cat to the edge, and its duration is that times
// the pace: 4 * 0.05 = 0.2 s. A cat on the edge, such as (2, 0), gets no side of zero cells, just
// the one running 8 cells the other way.
TEST(ReplayPlans, BeamSides) {
    struct Case {
        Kind kind;
        Cell pos;
        std::vector<BeamPlan::Side> sides;
    };
    const Case cases[] = {
        {Kind::SHAKE, {4, 4}, {{{-1, 0}, 4, 0.2}, {{1, 0}, 4, 0.2}}},
        {Kind::NOD, {2, 0}, {{{0, 1}, 8, 0.4}}},
        {Kind::NOD, {2, 8}, {{{0, -1}, 8, 0.4}}},
        {Kind::SHAKE, {8, 1}, {{{-1, 0}, 8, 0.4}}},
        {Kind::SPARKLE, {4, 4}, {}},
        {Kind::RAINBOW, {4, 4}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<BeamPlan::Side> got = BeamPlan::sides(c.kind, c.pos, 9, 9, 0.05);
        ASSERT_EQ(got.size(), c.sides.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].dir, c.sides[i].dir);
            EXPECT_EQ(got[i].cells, c.sides[i].cells);
            EXPECT_NEAR(got[i].duration, c.sides[i].duration, 1e-9);
        }
    }
    // The delay depends on whether a line cat is in the step, wherever it stands in the list. A
    // sparkle alone or an empty list starts at once.
    EXPECT_EQ(BeamPlan::base_delay({Det{.kind = Kind::SPARKLE}}), 0);
    EXPECT_EQ(BeamPlan::base_delay({Det{.kind = Kind::SPARKLE}, Det{.kind = Kind::NOD}}), BeamPlan::ANTICIPATION);
    EXPECT_EQ(BeamPlan::base_delay({}), 0);
}

// Distances are counted along each line from its own cat. (5, 4) is 3 from the row cat and 1 from
// the later cat at (5, 3), which wins; (4, 4) is 2 from both the row and the column cat, so list
// order decides.
TEST(ReplayPlans, TheNearestLineCatClaimsACellAndATieKeepsTheFirst) {
    const Det row{.pos = {2, 4}, .kind = Kind::SHAKE, .cells = {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}};
    const Det col{.pos = {4, 2}, .kind = Kind::NOD, .cells = {{4, 2}, {4, 3}, {4, 4}, {4, 5}}};
    const Det near{.pos = {5, 3}, .kind = Kind::NOD, .cells = {{5, 3}, {5, 4}}};
    const Det blast{.pos = {6, 6}, .kind = Kind::SPARKLE, .cells = {{6, 6}, {7, 7}}};
    const std::vector<Cell> cleared = {{0, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {4, 3}, {4, 5}, {6, 6}, {7, 7}};
    // Swapping row and col here would change the answer for (4, 4).
    const BoardView::SweepPlan plan = SweepClear::plan({row, col, near, blast}, cleared);
    const std::pair<Cell, BoardView::SweepReach> cases[] = {
        {{0, 4}, {2, {-1, 0}}}, {{2, 4}, {0, {0, 0}}},
        {{3, 4}, {1, {1, 0}}},  {{4, 4}, {2, {1, 0}}},  // the column cat is as near: the row came first
        {{5, 4}, {1, {0, 1}}},                          // a nearer later cat takes it
        {{4, 3}, {1, {0, 1}}},  {{4, 5}, {3, {0, 1}}},
        {{6, 6}, {0, {0, 0}}},  {{7, 7}, {0, {0, 0}}},
    };
    // Cells of the sparkle are in the plan too, with distance 0 and no direction, so a lookup
    // works for every cleared cell.
    EXPECT_EQ(plan.size(), cleared.size());
    for (const auto& [cell, reach] : cases) {
        ASSERT_TRUE(plan.count(cell));
        EXPECT_EQ(plan.at(cell).dist, reach.dist) << cell.x << "," << cell.y;
        EXPECT_EQ(plan.at(cell).dir, reach.dir) << cell.x << "," << cell.y;
    }
}

}  // namespace
