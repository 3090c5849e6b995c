// A real move of the rules replayed on the fixed clock: the swap slide and the bounce of a
// refused swap, where the tiles stand after every wave, the signals' order and counts, a
// view freed in the middle of a replay and a new board reconciled in the middle of one.

#include <algorithm>
#include <set>

#include "scripts/rules/game_logic.h"
#include "scripts/rules/levels.h"
#include "tests/game/play/replay_fixture.h"
#include "tests/support/game_logic_peer.h"

namespace {

using replay_test::ReplayTest;
using replay_test::SLACK;

class ReplayMove : public ReplayTest {
protected:
    // Starts a round of a campaign level and finds its first legal horizontal swap.
    void start(int level) {
        rules = std::make_unique<GameLogic>(board);
        GameLogicPeer::rng(*rules).seed(11);
        rules->start_round(levels.get_level(level));
        add_view();
        listen();
        for (int i = 0; i < Board::CELLS; ++i) {
            const Cell a = Board::cell_at(i), b{a.x + 1, a.y};
            if (Board::in_bounds(b) && GameLogicPeer::is_legal_swap(*rules, a, b)) {
                swap = {a, b};
                return;
            }
        }
        FAIL() << "no legal swap";
    }
    // Replays the accepted swap's steps; done turns true when the replay returns.
    void play_swap(std::vector<StepRecord> steps, bool& done) {
        [](BoardView& v, std::pair<Cell, Cell> sw, std::vector<StepRecord> st, bool& flag) -> engine::Task<> {
            co_await v.play_move(sw.first, sw.second, true, std::move(st));
            flag = true;
        }(*view, swap, std::move(steps), done);
    }
    // Every tile of `cells` rests at its cell and no other tile is in the map.
    void expect_tiles_at(const std::set<Cell>& cells, const std::string& when) const {
        for (Cell c : cells) {
            const Tile* tile = view->tile_at(c);
            ASSERT_NE(tile, nullptr) << when;
            EXPECT_EQ(tile->grid_pos, c) << when;
            EXPECT_NEAR(tile->position().x, view->cell_pos(c).x, 1e-3) << when;
            EXPECT_NEAR(tile->position().y, view->cell_pos(c).y, 1e-3) << when;
        }
        EXPECT_EQ(view->sprite_count(), int(cells.size())) << when;
    }

    Levels levels;
    std::unique_ptr<GameLogic> rules;
    std::pair<Cell, Cell> swap;
};

TEST_F(ReplayMove, TilesFollowTheRecordWaveByWaveAndEndOnTheBoard) {
    start(0);
    std::set<Cell> occupied;
    for (int i = 0; i < Board::CELLS; ++i)
        if (view->tile_at(Board::cell_at(i))) occupied.insert(Board::cell_at(i));
    const int score_before = rules->score;
    ASSERT_TRUE(rules->try_swap(swap.first, swap.second));
    const std::vector<StepRecord> steps = rules->last_steps;
    ASSERT_FALSE(steps.empty());

    // What the map must hold after each wave, worked out from the record alone.
    std::vector<std::set<Cell>> after;
    for (const StepRecord& s : steps) {
        for (Cell c : s.cleared) occupied.erase(c);
        for (Cell c : s.cubes_broken) occupied.erase(c);
        for (const StepRecord::Fall& m : s.moves) occupied.erase(m.from);
        for (const StepRecord::Fall& m : s.moves) occupied.insert(m.to);
        for (const StepRecord::Spawn& sp : s.spawns) occupied.insert(sp.pos);
        after.push_back(occupied);
    }
    size_t checked = 0;
    auto check_wave = [&](size_t wave) {
        expect_tiles_at(after[wave], "after wave " + std::to_string(wave + 1));
        ++checked;
    };
    view->combo_advanced.connect([&](int n) {
        if (n > 1) check_wave(size_t(n) - 2);
    });
    view->combo_ended.connect([&] { check_wave(steps.size() - 1); });

    bool done = false;
    play_swap(steps, done);
    tick_for(0.1);
    EXPECT_TRUE(named("combo_advanced").empty()) << "the swap slides first";
    tick_for(30);
    ASSERT_TRUE(done);
    EXPECT_EQ(checked, steps.size());

    // Order: one combo per wave, numbered, then one end.
    const std::vector<replay_test::Event> combos = named("combo_advanced");
    ASSERT_EQ(combos.size(), steps.size());
    for (size_t i = 0; i < combos.size(); ++i) EXPECT_EQ(combos[i].value, int(i) + 1);
    ASSERT_EQ(named("combo_ended").size(), 1u);
    EXPECT_EQ(log.back().name, "combo_ended");

    // One fish per plain cat cleared, lone fish, carrying the move's score.
    size_t fish = 0;
    int points = 0;
    for (const StepRecord& s : steps) {
        fish += BoardView::fish_cells(s).size();
        points += int(BoardView::fish_cells(s).size()) * s.points_each;
    }
    EXPECT_EQ(named("cat_cleared").size(), fish);
    int signalled = 0;
    for (const replay_test::Event& e : named("cat_cleared")) signalled += e.value;
    EXPECT_EQ(signalled, points);
    EXPECT_EQ(signalled, rules->score - score_before);
    for (int size : formation_sizes) EXPECT_EQ(size, 0);

    // Without a reconcile, each tile shows its cell's value.
    for (int i = 0; i < Board::CELLS; ++i) {
        const Cell c = Board::cell_at(i);
        if (const Tile* tile = view->tile_at(c)) {
            EXPECT_EQ(tile->texture(), textures[board->get_cell(c)]);
        }
    }
}

TEST_F(ReplayMove, ARefusedSwapSlidesOutAndBackAndSaysNothing) {
    start(0);
    const auto [a, b] = swap;
    Tile* ta = view->tile_at(a);
    Tile* tb = view->tile_at(b);
    bool done = false;
    [](BoardView& v, Cell x, Cell y, bool& flag) -> engine::Task<> {
        co_await v.play_move(x, y, false, {});
        flag = true;
    }(*view, a, b, done);
    float farthest = ta->position().x;
    int frames = 0;
    for (; !done && frames < 60; ++frames) {
        tick();
        farthest = std::max(farthest, ta->position().x);
        EXPECT_NEAR(ta->position().x + tb->position().x, view->cell_pos(a).x + view->cell_pos(b).x, 1e-3)
            << "side by side";
    }
    EXPECT_NEAR(farthest, view->cell_pos(b).x, 1e-3) << "out all the way";
    EXPECT_NEAR(frames * STEP, 2 * BoardView::SWAP_TIME, SLACK) << "0.32 s in all";
    EXPECT_EQ(view->tile_at(a), ta) << "back";
    EXPECT_EQ(view->tile_at(b), tb);
    EXPECT_NEAR(ta->position().x, view->cell_pos(a).x, 1e-3);
    EXPECT_NEAR(tb->position().x, view->cell_pos(b).x, 1e-3);
    EXPECT_TRUE(log.empty());
}

TEST_F(ReplayMove, AnAcceptedSwapTradesTheTilesWithASlide) {
    start(0);
    const auto [a, b] = swap;
    Tile* ta = view->tile_at(a);
    view->play_move(a, b, true, {});
    EXPECT_EQ(view->tile_at(b), ta) << "the map trades at once";
    EXPECT_EQ(ta->grid_pos, b);
    tick_for(BoardView::SWAP_TIME / 2);
    const float x = ta->position().x;
    EXPECT_GT(x, view->cell_pos(a).x + 1);
    EXPECT_LT(x, view->cell_pos(b).x - 1) << "under way";
    tick_for(BoardView::SWAP_TIME);
    EXPECT_NEAR(ta->position().x, view->cell_pos(b).x, 1e-3);
    ASSERT_EQ(named("combo_ended").size(), 1u);
}

TEST_F(ReplayMove, AViewFreedMidReplayStopsQuietly) {
    start(0);
    ASSERT_TRUE(rules->try_swap(swap.first, swap.second));
    bool resumed = false;
    play_swap(rules->last_steps, resumed);
    tick_for(0.3);
    EXPECT_FALSE(named("combo_advanced").empty());
    view->queue_free();
    view = nullptr;
    tick_for(5);
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(named("combo_ended").empty());
}

// A restart mid-replay: the play screen reconciles the next level's board while the old move
// still falls and refills. Whatever moment it lands on, no tile may be left drawn outside the
// map, and the reconcile after the replay leaves the tiles matching the new board.
class ReplayRestart : public ReplayMove, public testing::WithParamInterface<double> {};

TEST_P(ReplayRestart, AReconcileOfANewBoardLeavesOneTilePerOccupiedCell) {
    start(0);
    ASSERT_TRUE(rules->try_swap(swap.first, swap.second));
    bool done = false;
    play_swap(rules->last_steps, done);
    tick_for(GetParam());
    ASSERT_FALSE(done) << "interrupted mid-replay";
    board->load_grid(board_test::plain_rows());
    view->reconcile();
    tick_for(30);
    ASSERT_TRUE(done);
    EXPECT_EQ(tile_children(), view->sprite_count()) << "no tile outside the map";
    view->reconcile();
    expect_matches_board();
}

// From the clear of the first wave through its falls and refills into the next waves.
INSTANTIATE_TEST_SUITE_P(Moments, ReplayRestart, testing::Values(0.2, 0.3, 0.35, 0.4, 0.45, 0.5, 0.6, 0.8));

}  // namespace
