// The rainbow vortex on the fixed clock: a real rainbow swapped with a plain cat, through the
// whole frame loop, until the sprite map matches the Board again (with a screenshot taken as
// the cats spiral in); and the vortex without a centre tile, without movers, and with a mover
// that starts inside the capture radius.

#include <algorithm>
#include <set>

#include "scripts/play/board_effects.h"
#include "scripts/play/effect_mark.h"
#include "scripts/play/game_assets.h"
#include "scripts/play/vortex_sim.h"
#include "scripts/rules/game_logic.h"
#include "scripts/rules/levels.h"
#include "scripts/rules/specials.h"
#include "scripts/play/sweep_clear.h"
#include "tests/game/play/replay_fixture.h"
#include "tests/support/game_logic_peer.h"

namespace {

using replay_test::ReplayTest;
using replay_test::SLACK;

// The middle of the 9 by 9 board, four cells from each edge, so there are cats on all sides to
// draw in.
constexpr Cell CENTRE{4, 4};
// The centre's collapse has two parts. The school leaves when the first 45 % is over, and the ring
// goes on for the remaining 55 %, so the two constants always add up to the whole collapse.
constexpr double CRUSH = BoardEffects::VORTEX_CENTER_COLLAPSE * 0.45;
constexpr double REBOUND = BoardEffects::VORTEX_CENTER_COLLAPSE - CRUSH;

// Adds a second recorder to the replay log: it keeps each fish's place in its formation, which
// tells a school from lone fish. Tests run the vortex to its end and then check the school's size,
// origin and moment.
class ReplayVortex : public ReplayTest {
protected:
    // Connects to the current view, so it must follow add_view(). It works with or without
    // listen(), which keeps a separate log.
    void listen_school() {
        view->cat_cleared.connect([this](engine::Vec2 at, int, int, int index, int size) {
            school.push_back({at, index, size, clock});
        });
    }
    // Counts the EffectMark children of the view. In a step without beams these are the vortex
    // rings, one per centre.
    int marks() const {
        int n = 0;
        for (const auto& child : view->children())
            if (dynamic_cast<EffectMark*>(child.get())) ++n;
        return n;
    }
    // Runs frames until done, at most `limit` s; the time it took.
    double run_until_done(double limit) {
        // Measures from the present clock, so callers add the time they have already ticked. The
        // limit keeps a stuck replay from hanging the test; it does not report one, so callers
        // check done afterwards.
        const double from = clock;
        while (!done && clock - from < limit) tick();
        return clock - from;
    }
    // The rainbow at CENTRE with the cats of `color` as one step of the rules would hold it.
    StepRecord rainbow_step(int color) const {
        // The centre comes first in cleared, followed by the cats in board order, so the number of
        // cats is cleared.size() - 1. There are no falls or refills, and the cleared cells stay
        // empty at the end.
        StepRecord s;
        s.vortex_center = CENTRE;
        s.cleared = {CENTRE};
        s.cleared_colors = {Board::RAINBOW};
        for (int i = 0; i < Board::CELLS; ++i) {
            const Cell c = Board::cell_at(i);
            if (c == CENTRE || board->get_cell(c) != color) continue;
            s.cleared.push_back(c);
            s.cleared_colors.push_back(color);
        }
        s.points_each = 3;
        return s;
    }
    // The school left together from the centre: one size n, indices 0..n-1 once each.
    void expect_one_school(size_t n, Cell centre = CENTRE) const {
        // Must stop here on a wrong count, before the fish are compared with each other.
        ASSERT_EQ(school.size(), n);
        std::set<int> indices;
        for (const Fish& f : school) {
            EXPECT_EQ(f.size, int(n));
            EXPECT_NEAR(f.at, school.front().at, 1e-9) << "all at once";
            EXPECT_NEAR(f.where.x, view->cell_global_center(centre).x, 1e-3);
            EXPECT_NEAR(f.where.y, view->cell_global_center(centre).y, 1e-3);
            indices.insert(f.index);
        }
        // n different indices with lowest 0 and highest n - 1 can only be 0..n-1 without a gap or
        // a repeat. The guard below keeps an empty set from being dereferenced.
        EXPECT_EQ(indices.size(), n);
        if (n > 0) {
            EXPECT_EQ(*indices.begin(), 0);
            EXPECT_EQ(*indices.rbegin(), int(n) - 1);
        }
    }

    // The first fish of a formation (size > 0) on, as a school of their own.
    void keep_formation_fish() {
        // Drops the lone fish for good, so anything about them must be checked before this call.
        // The order is kept, and school.front() is then the first fish of the formation.
        std::vector<Fish> kept;
        for (const Fish& f : school)
            if (f.size > 0) kept.push_back(f);
        school.swap(kept);
    }
    // A move of the rules, replayed through the view until it has finished.
    void replay_move(Cell a, Cell b, std::vector<StepRecord> steps) {
        // The lambda captures nothing and takes its data as parameters, since parameters live in
        // the coroutine's frame while captures would die with the temporary lambda at the first
        // wait. done must still be false on entry, or run_until_done() would return without a
        // frame.
        [](BoardView& v, Cell from, Cell to, std::vector<StepRecord> st, bool& flag) -> engine::Task<> {
            co_await v.play_move(from, to, true, std::move(st));
            flag = true;
        }(*view, a, b, std::move(steps), done);
        run_until_done(30);
        ASSERT_TRUE(done);
    }
    void expect_ends_on_the_board() {
        // Counted before reconcile(), so the check concerns what the replay itself left behind.
        EXPECT_EQ(marks(), 0);
        view->reconcile();  // gives refilled specials their marks; moves nothing
        expect_matches_board();
    }

    // where is in global coordinates and at is on the replay clock. size is 0 for a lone fish, and
    // index has a meaning just within a formation.
    struct Fish {
        engine::Vec2 where;
        int index = 0, size = 0;
        double at = 0;
    };
    std::vector<Fish> school;
};

// A level's board with the swap a, b about to be played by the rules.
struct Round {
    // The rules share the fixture's board, so a move played here changes the board the view is
    // compared with. start_round() sets up the level on it, so tests place their rainbows after
    // making a Round. The seed is set before that, which makes the board and its refills the same
    // in each run.
    GameAssets assets;
    Levels levels;
    GameLogic rules;
    explicit Round(std::shared_ptr<Board> board) : rules(board) {
        assets.load_all();
        GameLogicPeer::rng(rules).seed(11);
        rules.start_round(levels.get_level(0));
    }
};

TEST_F(ReplayVortex, ARainbowSwappedWithAPlainCatSpiralsInAndEndsOnTheBoard) {
    Round round(board);
    GameLogic& rules = round.rules;
    textures = round.assets.cat_textures;
    art = round.assets.tile_art;
    // The neighbour's colour is read before the move, and the two checks below make sure it is a
    // plain cat and not an obstacle or another special.
    board->set_cell(CENTRE, Board::RAINBOW);
    const int color = board->get_cell({CENTRE.x + 1, CENTRE.y});
    ASSERT_GE(color, 0);
    ASSERT_LT(color, Board::RAINBOW);
    add_view(round.assets.backing);
    listen();
    listen_school();
    // try_swap() plays the whole move on the board at once, so the view must already exist: its
    // tiles have to show the board from before the move for the replay to start from.
    ASSERT_TRUE(rules.try_swap(CENTRE, {CENTRE.x + 1, CENTRE.y}));
    const std::vector<StepRecord> steps = rules.last_steps;
    ASSERT_FALSE(steps.empty());
    // The vortex sits where the rainbow lands after the swap, at (5, 4), and not at CENTRE.
    ASSERT_EQ(steps[0].vortex_center, (Cell{CENTRE.x + 1, CENTRE.y}));
    const size_t fish = BoardView::fish_cells(steps[0]).size();
    ASSERT_GT(fish, 1u);

    // Started by hand and not through replay_move(), because this test has to stop in the middle
    // of the vortex.
    [](BoardView& v, std::vector<StepRecord> st, bool& flag) -> engine::Task<> {
        co_await v.play_move(CENTRE, {CENTRE.x + 1, CENTRE.y}, true, std::move(st));
        flag = true;
    }(*view, steps, done);
    // 0.3 s after the swap slide the cats have left their cells, but the crush has not come yet.
    tick_for(BoardView::SWAP_TIME + 0.3);
    EXPECT_GE(marks(), 1) << "the ring waits at the centre";
    int moved = 0;
    for (const BoardView::FishCell& f : BoardView::fish_cells(steps[0])) {
        const Tile* tile = view->tile_at(f.pos);
        // More than one pixel from its own cell counts as moved. A tile may already be missing
        // from the map, hence the null check.
        if (tile && (tile->position() - view->cell_pos(f.pos)).length() > 1) ++moved;
    }
    EXPECT_GT(moved, 0) << "cats are under way";
    shoot_as("replay_vortex", tree->visible_size());
    EXPECT_TRUE(school.empty()) << "the school waits for the crush";

    run_until_done(30);
    ASSERT_TRUE(done);
    const std::vector<replay_test::Event> specials = named("special_fired");
    ASSERT_FALSE(specials.empty());
    EXPECT_EQ(specials[0].value, Special::RAINBOW);

    // The first wave's fish left as one school; later waves' fish are lone.
    std::vector<Fish> first(school.begin(), school.begin() + std::ptrdiff_t(std::min(fish, school.size())));
    // After the swap school holds just the first wave, as expect_one_school() needs, and first
    // holds the full recording. That is why the loop below walks first from index fish on to find
    // the later waves.
    school.swap(first);
    expect_one_school(fish, *steps[0].vortex_center);
    for (size_t i = fish; i < first.size(); ++i) EXPECT_EQ(first[i].size, 0);

    EXPECT_EQ(marks(), 0) << "the ring is gone";
    // Checked before reconcile(), so the replay alone has to leave the right pictures. Rotation
    // and alpha are compared exactly, as a tile at rest must carry no trace of the spin or the
    // fade.
    for (int i = 0; i < Board::CELLS; ++i) {
        const Cell c = Board::cell_at(i);
        const Tile* tile = view->tile_at(c);
        if (!tile) continue;
        EXPECT_EQ(tile->texture(), textures[size_t(board->get_cell(c))]);
        EXPECT_EQ(tile->rotation(), 0.0f);
        EXPECT_EQ(tile->modulate().a, 1.0f);
    }
    view->reconcile();  // gives refilled specials their marks; moves nothing
    expect_matches_board();
}

TEST_F(ReplayVortex, WithoutACentreTileTheMoversRingAndSchoolStillRun) {
    board->load_grid(board_test::plain_rows());
    board->set_cell(CENTRE, Board::RAINBOW);
    add_view();
    listen_school();
    // Frees just the tile; the board and the record still name the rainbow. The vortex must take
    // its centre from the record and not from a tile.
    view->free_sprite(CENTRE);
    const StepRecord step = rainbow_step(0);
    const size_t cats = step.cleared.size() - 1;
    ASSERT_GT(cats, 3u);
    play(step);
    // Past the start of the vortex and well before its end, so the ring alone is counted: the step
    // has no beams.
    tick_for(0.2);
    EXPECT_EQ(marks(), 1);
    const double took = 0.2 + run_until_done(10);
    ASSERT_TRUE(done);
    expect_one_school(cats);
    // Both times count from zero, as no frame ran before play(). The school leaves at the end of
    // the crush, so what remains is the rebound.
    EXPECT_NEAR(took - school.front().at, REBOUND, SLACK) << "the ring runs on after the school";
    for (Cell c : step.cleared) EXPECT_EQ(view->tile_at(c), nullptr);
    // A tile taken out of the map but still a child of the view would make the two counts differ.
    EXPECT_EQ(tile_children(), view->sprite_count());
}

// With nobody to wait for, the collapse starts at once and sets the whole length of the vortex. No
// fish leaves, since the rainbow itself gives none.
TEST_F(ReplayVortex, WithoutMoversTheVortexEndsAfterTheCollapse) {
    board->load_grid(board_test::plain_rows());
    board->set_cell(CENTRE, Board::RAINBOW);
    add_view();
    listen_school();
    StepRecord step;
    step.vortex_center = CENTRE;
    step.cleared = {CENTRE};
    step.cleared_colors = {Board::RAINBOW};
    play(step);
    tick_for(0.1);
    ASSERT_NE(view->tile_at(CENTRE), nullptr);
    // Read early, while the centre still turns the opposite way before it collapses.
    EXPECT_LT(view->tile_at(CENTRE)->rotation(), -0.1f) << "winding back";
    const double took = 0.1 + run_until_done(5);
    ASSERT_TRUE(done);
    EXPECT_NEAR(took, BoardEffects::VORTEX_CENTER_COLLAPSE, SLACK);
    EXPECT_TRUE(school.empty());
    EXPECT_EQ(view->tile_at(CENTRE), nullptr);
    EXPECT_EQ(marks(), 0);
}

// Below a fit scale of about 0.46 a neighbour's leaned-out start already lies within the
// capture radius: it leans, then vanishes at once, and the vortex holds only for its lean.
TEST_F(ReplayVortex, AMoverStartingInsideTheCaptureRadiusLeansThenVanishes) {
    tree->set_visible_size({292, 960});  // scale (292 - 48) / 612 < 0.4
    board->load_grid(board_test::plain_rows());
    board->set_cell(CENTRE, Board::RAINBOW);
    add_view();
    // Confirms that the narrow window really gives the small scale this case needs; with larger
    // tiles the cat would orbit and the times below would not hold.
    ASSERT_LT(view->tile_size(), 0.46f * BoardView::TILE_SIZE);
    listen_school();
    const Cell cat{CENTRE.x + 1, CENTRE.y};
    StepRecord step;
    step.vortex_center = CENTRE;
    step.cleared = {CENTRE, cat};
    step.cleared_colors = {Board::RAINBOW, board->get_cell(cat)};
    step.points_each = 3;
    // Works out the leaned-out start relative to the centre with the simulation's own function, to
    // prove that the cat begins inside the capture radius.
    const engine::Vec2 start = VortexSim::lean_start(view->cell_pos(cat) - view->cell_pos(CENTRE),
                                                     BoardEffects::VORTEX_LEAN_FRAC * view->tile_size());
    ASSERT_LT(start.length(), VortexSim::CAPTURE_RADIUS);
    // The lean's length varies from cat to cat but is fixed by a number made from the cell: for
    // (5, 4) it is 5 * 101 + 4 = 509. The same number must be used here, or the moments below
    // would be off.
    const double lean =
        VortexSim::lean_duration(cat.x * 101 + cat.y, BoardEffects::VORTEX_LEAN_MIN, BoardEffects::VORTEX_LEAN_MAX);
    Tile* tile = view->tile_at(cat);
    play(step);
    tick_for(lean / 2);
    // The cat stands to the right of the centre, so leaning out means a larger x.
    EXPECT_GT(tile->position().x, view->cell_pos(cat).x + 0.5f) << "leaning out";
    EXPECT_EQ(tile->modulate().a, 1.0f);
    tick_for(lean / 2 + 2 * SLACK);
    // The tile is invisible but still in the map: a captured cat stays there until the vortex
    // ends.
    ASSERT_EQ(view->tile_at(cat), tile);
    EXPECT_EQ(tile->modulate().a, 0.0f) << "gone at once";
    const double took = lean + 2 * SLACK + run_until_done(5);
    ASSERT_TRUE(done);
    // The tolerance is doubled because the lean and the collapse follow one another and each may
    // start a frame late.
    EXPECT_NEAR(took, lean + BoardEffects::VORTEX_CENTER_COLLAPSE, 2 * SLACK);
    expect_one_school(1);
    EXPECT_NEAR(school.front().at, lean + CRUSH, SLACK);
}

TEST_F(ReplayVortex, ARainbowSwappedWithALineCatSweepsTheLineThenDrawsTheRestIn) {
    Round round(board);
    textures = round.assets.cat_textures;
    art = round.assets.tile_art;
    const Cell cat{CENTRE.x + 1, CENTRE.y};
    board->set_cell(CENTRE, Board::RAINBOW);
    // The colour has to be read first, as the line cat that replaces the plain one is given it.
    const int color = board->get_cell(cat);
    ASSERT_LT(color, Board::RAINBOW);
    board->set_line_clear(cat, Board::SHAKE, color);
    add_view(round.assets.backing);
    listen();
    listen_school();
    ASSERT_TRUE(round.rules.try_swap(CENTRE, cat));
    const std::vector<StepRecord> steps = round.rules.last_steps;
    ASSERT_FALSE(steps.empty());
    const StepRecord& first = steps[0];
    ASSERT_TRUE(first.vortex_center);
    ASSERT_TRUE(std::any_of(first.detonations.begin(), first.detonations.end(), [](const StepRecord::Detonation& d) {
        return d.kind == StepRecord::Detonation::Kind::SHAKE || d.kind == StepRecord::Detonation::Kind::NOD;
    }));
    // Splits the expected fish with the view's own planners: those a beam claims leave during the
    // sweep, the others go into the vortex. The two checks below make sure that both groups exist,
    // or the test would prove nothing.
    const BoardView::SweepPlan plan = SweepClear::plan(first.detonations, first.cleared);
    const BoardView::FishSplit fish = BoardView::split_fish_by_sweep(BoardView::fish_cells(first), plan);
    ASSERT_FALSE(fish.line.empty());
    ASSERT_GT(fish.vortex.size(), 1u);

    replay_move(CENTRE, cat, steps);
    const std::vector<replay_test::Event> specials = named("special_fired");
    ASSERT_GE(specials.size(), 2u);
    EXPECT_EQ(specials[0].value, Special::LINE);
    EXPECT_EQ(specials[1].value, Special::RAINBOW);
    // The gap must exceed the 0.1 s charge by a slack, so a rainbow starting along with the first
    // beam cell would fail.
    EXPECT_GE(specials[1].at - specials[0].at, 0.1 + SLACK) << "the rainbow waits for the sweep";
    size_t lone_before = 0;
    // Counts before keep_formation_fish() discards the lone fish. The time limit leaves out lone
    // fish of later waves, which also have size 0.
    for (const Fish& f : school)
        if (f.size == 0 && f.at < specials[1].at) ++lone_before;
    EXPECT_EQ(lone_before, fish.line.size()) << "the line fish leave during the sweep, one by one";
    keep_formation_fish();
    expect_one_school(fish.vortex.size(), *first.vortex_center);
    EXPECT_GT(school.front().at, specials[1].at);
    expect_ends_on_the_board();
}

TEST_F(ReplayVortex, TwoSwappedRainbowsDrawTwoVorticesAtOnce) {
    Round round(board);
    textures = round.assets.cat_textures;
    art = round.assets.tile_art;
    // Two neighbouring rainbows, so the two vortices overlap while each must still draw its own
    // cats.
    const Cell other{CENTRE.x, CENTRE.y + 1};
    board->set_cell(CENTRE, Board::RAINBOW);
    board->set_cell(other, Board::RAINBOW);
    add_view(round.assets.backing);
    listen();
    listen_school();
    ASSERT_TRUE(round.rules.try_swap(CENTRE, other));
    const std::vector<StepRecord> steps = round.rules.last_steps;
    ASSERT_FALSE(steps.empty());
    // The plan gives each rainbow its own centre, cats and fish, and the checks below go group by
    // group.
    const std::vector<BoardView::VortexGroupPlan> groups = BoardView::vortex_groups_plan(steps[0]);
    ASSERT_EQ(groups.size(), 2u);

    [](BoardView& v, std::vector<StepRecord> st, bool& flag) -> engine::Task<> {
        co_await v.play_move(CENTRE, {CENTRE.x, CENTRE.y + 1}, true, std::move(st));
        flag = true;
    }(*view, steps, done);
    // Late enough for some cats to have finished leaning out, since a leaning cat is farther from
    // its centre and would not count as nearer below.
    tick_for(BoardView::SWAP_TIME + 0.35);
    EXPECT_EQ(marks(), 2) << "a ring waits at each centre";
    shoot_as("replay_double_vortex", tree->visible_size());
    for (const BoardView::VortexGroupPlan& g : groups) {
        int nearer = 0;  // cats of this colour under way to their own rainbow
        for (Cell c : g.cleared) {
            const Tile* tile = view->tile_at(c);
            const engine::Vec2 home = view->cell_pos(c) - view->cell_pos(g.center);
            // The one pixel margin keeps rounding from counting as progress.
            if (tile && (tile->position() - view->cell_pos(g.center)).length() < home.length() - 1) ++nearer;
        }
        EXPECT_GT(nearer, 0) << "group around " << g.center.x << "," << g.center.y;
    }
    run_until_done(30);
    ASSERT_TRUE(done);
    const std::vector<replay_test::Event> specials = named("special_fired");
    ASSERT_FALSE(specials.empty());
    EXPECT_EQ(specials[0].value, Special::RAINBOW);

    std::vector<Fish> all;
    // Empties school into all, so that each group can be put back alone for expect_one_school().
    // The groups are told apart by where their fish start, within 0.001 pixel of a centre, and
    // school is cleared before the next one.
    all.swap(school);
    for (const BoardView::VortexGroupPlan& g : groups) {
        const engine::Vec2 from = view->cell_global_center(g.center);
        for (const Fish& f : all)
            if (f.size > 0 && (f.where - from).length() < 1e-3f) school.push_back(f);
        expect_one_school(g.fish.size(), g.center);
        school.clear();
    }
    expect_ends_on_the_board();
}

// The orbit advances in fixed simulation steps, so a slower frame rate only samples the same
// path more coarsely, and the vortex takes as long.
TEST_F(ReplayVortex, TheOrbitFollowsTheSamePathAt30And120FramesPerSecond) {
    struct Run {
        std::vector<engine::Vec2> path;
        engine::Vec2 centre;
        double took = 0;
    };
    // A corner cell, as far from the centre as a cat can be, gives the longest path to compare.
    const Cell far{0, 0};
    auto run = [this, far](double dt) {
        board->load_grid(board_test::plain_rows());
        board->set_cell(CENTRE, Board::RAINBOW);
        add_view();
        StepRecord step = rainbow_step(board->get_cell(far));
        // Held through a Ref and tested each frame, because the tile is freed before the replay
        // ends and a plain pointer would dangle.
        const engine::Ref<Tile> tile = view->tile_at(far);
        play(std::move(step));
        Run r;
        r.centre = view->cell_pos(CENTRE);
        while (!done && r.took < 10) {
            // Updates the tree directly, because tick() would use the fixed STEP. The replay clock
            // therefore stands still, and the run keeps its own time in took.
            tree->update(dt);
            r.took += dt;
            if (const Tile* t = tile.get()) r.path.push_back(t->position());
        }
        EXPECT_TRUE(done);
        // Removes this view and runs a frame to carry that out, so the second run starts with a
        // fresh one.
        view->queue_free();
        frame();
        return r;
    };
    const Run fine = run(1.0 / 120), coarse = run(1.0 / 30);
    // The two minimums ask for about the same stretch of time: 100 samples at 120 per second and
    // 25 at 30 are both 0.83 s.
    ASSERT_GT(fine.path.size(), 100u);
    ASSERT_GT(coarse.path.size(), 25u);
    // The end is noticed at the next frame, so the slower run may report up to one of its own
    // frames more.
    EXPECT_NEAR(coarse.took, fine.took, 1.0 / 30 + 1e-9);
    // Distance from a point to the fine path taken as joined segments, since a coarse sample may
    // fall between two fine ones. From (0, 0) to (10, 0) with p = (4, 3), u is 40 / 100 = 0.4, the
    // nearest point is (4, 0) and the distance 3.
    auto off_path = [&fine](engine::Vec2 p) {
        float best = 1e9f;
        for (size_t i = 1; i < fine.path.size(); ++i) {
            const engine::Vec2 a = fine.path[i - 1], ab = fine.path[i] - a;
            const float len2 = ab.x * ab.x + ab.y * ab.y;
            // A tile standing still gives a segment of length zero, where the division is skipped.
            // The clamp keeps the nearest point between the segment's ends.
            const float u = len2 > 0 ? std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
            best = std::min(best, (a + ab * u - p).length());
        }
        return best;
    };
    for (engine::Vec2 p : coarse.path) EXPECT_LT(off_path(p), 0.5f) << p.x << "," << p.y;
    // The last position recorded lies within the capture radius, so both runs really followed the
    // cat to the end of its orbit.
    for (const Run* r : {&fine, &coarse}) EXPECT_LT((r->path.back() - r->centre).length(), VortexSim::CAPTURE_RADIUS);
}

// As a player sees it: the cats leaning out, mid-orbit, and the ring as the school leaves.
TEST_F(ReplayVortex, ScreenshotsOfTheLeanTheOrbitAndTheRing) {
    GameAssets assets;
    assets.load_all();
    textures = assets.cat_textures;
    art = assets.tile_art;
    board->load_grid(board_test::plain_rows());
    board->set_cell(CENTRE, Board::RAINBOW);
    add_view(assets.backing);
    listen_school();
    play(rainbow_step(0));
    tick_for(0.1);
    shoot_as("replay_vortex_lean", tree->visible_size());
    // Brings the clock to 0.45 s, after the lean.
    tick_for(0.35);
    shoot_as("replay_vortex_orbit", tree->visible_size());
    while (school.empty() && clock < 10) tick();
    ASSERT_FALSE(school.empty());
    // A third of the way into the rebound the school has left and the ring is still there to be
    // drawn.
    tick_for(REBOUND / 3);
    EXPECT_EQ(marks(), 1);
    shoot_as("replay_vortex_ring", tree->visible_size());
    run_until_done(5);
    EXPECT_TRUE(done);
}

}  // namespace
