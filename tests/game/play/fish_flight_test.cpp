// Flyers over a real HUD on the fixed clock: where each kind starts and lands, counters that
// advance only on landing, what happens without the layer or a goal, reset and freed parts.

#include <cmath>
#include <optional>

#include "engine/ui/label.h"
#include "tests/game/play/flyers_fixture.h"
#include "scripts/play/board_view.h"
#include "scripts/play/cookie_chunk.h"
#include "scripts/play/fish_path.h"
#include "tests/support/fish_flight_peer.h"
#include "tests/support/game_logic_peer.h"

namespace {

// A level index; the tests that depend on its two goals being ice and then cookies would fail if
// the level list were reordered.
constexpr int ICE_FIRST_COOKIES_SECOND = 11;
constexpr engine::Vec2 FROM{200, 600};
// A flyer's position is its top-left corner, so half its size is subtracted wherever a test
// compares it with a centre such as FROM.
constexpr engine::Vec2 FISH_HALF{FishFlight::FISH_SIZE / 2, FishFlight::FISH_SIZE / 2};
constexpr engine::Vec2 CAT_HALF{FishFlight::CAT_FLY_SIZE / 2, FishFlight::CAT_FLY_SIZE / 2};
// Pull-back, then the flight along the curve.
constexpr double ARC_TIME = FishFlight::FLY_ANTICIPATE_TIME + FishFlight::FISH_FLY_TIME;

void expect_near(engine::Vec2 actual, engine::Vec2 expected, float tolerance = 0.5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Looks only at the first goal of levels 0 to 99 and gives -1 when none matches, which is not a
// level index.
int first_level_with_goal(Goal goal) {
    Levels levels;
    for (int i = 0; i < 100; ++i)
        if (levels.get_level(i).goal.kind == goal) return i;
    return -1;
}

// What has landed so far, in order: the points each fish brought, and the goal slot of each item
// counted.
struct Landings {
    std::vector<int> points;
    std::vector<int> slots;
};

class FishFlightTest : public FlyersTest {
protected:
    // Needs the flight, so it comes after show_flight and before the launch whose landings it
    // should catch. The handlers write into the member, so a test can clear it with landed = {}
    // and keep recording.
    Landings& record() {
        flight->fish_arrived.connect([this](int p) { landed.points.push_back(p); });
        flight->goal_reached.connect([this](int s) { landed.slots.push_back(s); });
        return landed;
    }
    engine::Vec2 score_tray() const { return hud->score_tray()->tray_center(); }
    Landings landed;
};

TEST_F(FishFlightTest, ScoreFishStartsAtTheCatAndAddsItsPointsOnlyWhenItLands) {
    show_flight(first_level_with_goal(Goal::SCORE) >= 0 ? first_level_with_goal(Goal::SCORE) : 0);
    record();
    // Slot 0 means the colour has no goal tray; 1 and 2 are the trays.
    const int slot = hud->goal_slot_for(2);
    ASSERT_EQ(slot, 0) << "pick a colour that is no goal";
    // The arguments after the position are points, colour, the fish's index in its step and the
    // number of fish in that step.
    FishFlightPeer::cat_cleared(*flight, FROM, 7, 2, 0, 0);
    engine::CanvasItem* fish = only_flyer();
    ASSERT_NE(fish, nullptr);
    expect_near(fish->position(), FROM - FISH_HALF);
    EXPECT_EQ(flight->fish_in_flight(), 1);

    std::optional<engine::Vec2> landed_at;
    // The position is read inside the signal because the image is still on the layer then; a frame
    // later it is gone.
    flight->fish_arrived.connect([&](int) {
        if (engine::CanvasItem* f = only_flyer()) landed_at = f->position();
    });
    // Stops 0.1 s short of the landing; the next run ends about 0.1 s past it, so the score must
    // change inside that window.
    run(FishFlight::FISH_POPIN_TIME + ARC_TIME - 0.1);
    EXPECT_TRUE(landed.points.empty());
    EXPECT_EQ(hud->shown_score(), 0);

    run(0.2);
    ASSERT_TRUE(landed_at);
    // It lands on its wobble, which still sways a few px at the end.
    expect_near(*landed_at, score_tray() - FISH_HALF, FishFlight::FISH_WOBBLE_AMP + 2);
    EXPECT_EQ(landed.points, std::vector<int>{7});
    EXPECT_EQ(hud->shown_score(), 7);
    EXPECT_EQ(flight->fish_in_flight(), 0);
    EXPECT_EQ(flight->flights_running(), 0);
    frame();
    EXPECT_TRUE(flyers().empty());
}

TEST_F(FishFlightTest, FishInFlightStaggerTheirStartsUpToEight) {
    show_flight(0);
    record();
    // The index sets how long each fish waits before it starts, capped at eight staggers, so
    // indexes 9, 10 and 11 wait as long as index 8.
    for (int i = 0; i < 12; ++i) FishFlightPeer::cat_cleared(*flight, FROM, 1, 4, i, 12);
    EXPECT_EQ(flight->fish_in_flight(), 12);
    // The first fish has popped in while the ninth to the twelfth still wait at scale 0.
    run(FishFlight::FISH_POPIN_TIME + 0.02);
    auto fish = flyers();
    ASSERT_EQ(fish.size(), 12u);
    EXPECT_NEAR(fish[0]->scale().x, 1.0f, 1e-3f);
    for (int i = 8; i < 12; ++i) EXPECT_EQ(fish[i]->scale().x, 0.0f) << i;
    // The last of them starts 8 staggers late, not 11.
    run(FishFlight::FISH_POPIN_TIME + ARC_TIME + 8 * FishFlight::FISH_STAGGER - 0.2);
    // Some fish are in and some are not, which shows that they land one after another and not as a
    // group.
    EXPECT_GT(landed.points.size(), 0u);
    EXPECT_LT(landed.points.size(), 12u);
    run(0.3);
    EXPECT_EQ(landed.points.size(), 12u);
    EXPECT_EQ(hud->shown_score(), 12);
}

TEST_F(FishFlightTest, GoalCatCountsAtItsTrayThenFliesOnAsAFishToTheScore) {
    const int level = first_level_with_goal(Goal::COLLECT_COLOR);
    ASSERT_GE(level, 0);
    show_flight(level);
    record();
    const int color = logic->goal.color;
    ASSERT_EQ(hud->goal_slot_for(color), 1);
    std::optional<engine::Vec2> counted_at;
    flight->goal_reached.connect([&](int) {
        // The centre is compared, not the corner, because the flyer changes from cat size to fish
        // size at the tray and only the centre is the same for both.
        if (auto* f = static_cast<engine::Control*>(only_flyer())) counted_at = f->position() + f->size() * 0.5f;
    });
    FishFlightPeer::cat_cleared(*flight, FROM, 5, color, 0, 0);
    ASSERT_NE(only_flyer(), nullptr);
    expect_near(only_flyer()->position(), FROM - CAT_HALF);
    EXPECT_NEAR(static_cast<engine::Control*>(only_flyer())->size().x, FishFlight::CAT_FLY_SIZE, 1e-3f);

    // A goal cat has no pop-in, so its first leg takes ARC_TIME alone, unlike a score fish.
    run(ARC_TIME - 0.05);
    EXPECT_TRUE(landed.slots.empty());
    EXPECT_EQ(hud->shown_goal(), 0);
    run(0.1);
    EXPECT_EQ(landed.slots, std::vector<int>{1});
    EXPECT_EQ(hud->shown_goal(), 1);
    EXPECT_TRUE(landed.points.empty()) << "the fish is still on its way";
    // The cat already counts as a fish in flight for its second leg, so nothing waiting on the
    // fish can finish between the two legs.
    EXPECT_EQ(flight->fish_in_flight(), 1);
    EXPECT_EQ(flight->flights_running(), 1) << "the second leg follows without a gap";
    auto* fish = static_cast<engine::Control*>(only_flyer());
    ASSERT_NE(fish, nullptr);
    EXPECT_NEAR(fish->size().x, FishFlight::FISH_SIZE, 1e-3f);
    ASSERT_TRUE(counted_at);
    expect_near(*counted_at, hud->goal_tray(1)->tray_center());

    run_out();
    EXPECT_EQ(landed.points, std::vector<int>{5});
    EXPECT_EQ(hud->shown_score(), 5);
    EXPECT_EQ(flight->fish_in_flight(), 0);
}

TEST_F(FishFlightTest, WithoutTheLayerACatCountsAndScoresAtOnce) {
    const int level = first_level_with_goal(Goal::COLLECT_COLOR);
    show_flight(level);
    record();
    flight->set_fish_layer(nullptr);
    // No frame runs between this call and the checks: without a layer both counts must arrive
    // inside the call itself.
    FishFlightPeer::cat_cleared(*flight, FROM, 7, logic->goal.color, 0, 0);
    EXPECT_EQ(landed.slots, std::vector<int>{1});
    EXPECT_EQ(landed.points, std::vector<int>{7});
    EXPECT_EQ(hud->shown_score(), 7);
    EXPECT_EQ(hud->shown_goal(), 1);
    EXPECT_TRUE(flyers().empty());
}

TEST_F(FishFlightTest, ObstacleItemsFlyOnlyToTheirOwnGoalTray) {
    show_flight(ICE_FIRST_COOKIES_SECOND);
    ASSERT_EQ(logic->goal.kind, Goal::CLEAR_ICE);
    ASSERT_EQ(logic->goal2.kind, Goal::CLEAR_COOKIES);
    record();
    // One launch with the slots it should count at and half the size of its image; empty slots
    // mean that nothing may fly.
    struct Case {
        const char* name;
        std::function<void()> launch;
        std::vector<int> slots;
        engine::Vec2 half;
    };
    // A crumb's radius is also half its size. The small crumb asks for 2 and is raised to
    // COOKIE_CHUNK_MIN_R.
    const float crumb = 10;
    const Case cases[] = {
        {"ice", [&] { FishFlightPeer::ice_collected(*flight, FROM); }, {1}, CAT_HALF},
        {"crumb", [&] { FishFlightPeer::cookie_collected(*flight, FROM, crumb); }, {2}, {crumb, crumb}},
        {"small crumb",
         [&] { FishFlightPeer::cookie_collected(*flight, FROM, 2); },
         {2},
         {FishFlight::COOKIE_CHUNK_MIN_R, FishFlight::COOKIE_CHUNK_MIN_R}},
        {"cube", [&] { FishFlightPeer::cube_collected(*flight, FROM); }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one flight and HUD, so only the record is cleared. The HUD totals add up
        // over the loop: one ice gives 1, two crumbs give 2.
        landed = {};
        c.launch();
        if (c.slots.empty()) {
            EXPECT_TRUE(flyers().empty());
            run_out();
            EXPECT_TRUE(landed.slots.empty());
            continue;
        }
        ASSERT_NE(only_flyer(), nullptr);
        expect_near(only_flyer()->position(), FROM - c.half);
        EXPECT_EQ(flight->fish_in_flight(), 0) << "items neither wait on nor count as fish";
        frame(10);
        EXPECT_TRUE(landed.slots.empty());
        run_out();
        EXPECT_EQ(landed.slots, c.slots);
        EXPECT_TRUE(landed.points.empty()) << "items bring no fish";
    }
    EXPECT_EQ(hud->shown_goal(), 1);
    EXPECT_EQ(hud->shown_goal2(), 2);
}

TEST_F(FishFlightTest, CrumbWaitsABeatBeforeItFlies) {
    show_flight(ICE_FIRST_COOKIES_SECOND);
    FishFlightPeer::cookie_collected(*flight, FROM, 9);
    auto* chunk = dynamic_cast<CookieChunk*>(only_flyer());
    ASSERT_NE(chunk, nullptr);
    EXPECT_NEAR(chunk->radius(), 9, 1e-3f);
    // A crumb of radius 9 launched at (200, 600) has its corner at (191, 591) and must still be
    // there just before the beat ends.
    run(FishFlight::COOKIE_CHUNK_BEAT - 0.03);
    expect_near(chunk->position(), FROM - engine::Vec2{9, 9}, 1e-3f);
    run(0.1);
    EXPECT_GT((chunk->position() - (FROM - engine::Vec2{9, 9})).length(), 1.0f) << "sliding back by now";
}

TEST_F(FishFlightTest, BrokenCookieSendsOneFishPerLayerWorthAPointEach) {
    show_flight(ICE_FIRST_COOKIES_SECOND);
    record();
    // The last argument is the number of layers: four layers send four fish, each worth one point.
    FishFlightPeer::cookie_burst(*flight, FROM, 4);
    auto fish = flyers();
    ASSERT_EQ(fish.size(), 4u);
    for (engine::CanvasItem* f : fish) {
        expect_near(f->position(), FROM - FishFlight::FISH_BURST_SIZE * 0.5f, 1e-3f);
        // A mirrored fish has a negative x scale, so only the size of the scale is compared.
        EXPECT_NEAR(std::fabs(f->scale().x), 0.2f, 1e-3f);
    }
    run(FishFlight::FISH_BURST_TIME + 0.02);
    for (engine::CanvasItem* f : flyers()) {
        // Measures the jump away from the cookie, which may vary by a quarter either way, before
        // the fish turn towards the score.
        float jumped = (f->position() - (FROM - FishFlight::FISH_BURST_SIZE * 0.5f)).length();
        EXPECT_GT(jumped, FishFlight::FISH_BURST_DIST * 0.75f);
        EXPECT_LT(jumped, FishFlight::FISH_BURST_DIST * 1.25f);
    }
    EXPECT_TRUE(landed.points.empty());
    run_out();
    EXPECT_EQ(landed.points, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(hud->shown_score(), 4);

    landed = {};
    // Zero layers launch nothing, and a burst without the layer drops its points, whereas a
    // cleared cat still scores without the layer.
    FishFlightPeer::cookie_burst(*flight, FROM, 0);
    flight->set_fish_layer(nullptr);
    FishFlightPeer::cookie_burst(*flight, FROM, 3);
    run_out();
    EXPECT_TRUE(landed.points.empty()) << "no fish, no points";
}

TEST_F(FishFlightTest, CoinCallsBackWhenItLandsOrAtOnceWhenItCannotFly) {
    show_flight(0);
    const engine::Vec2 to{400, 100};
    int arrived = 0;
    flight->fly_coin(FROM, to, [&] { ++arrived; });
    ASSERT_NE(only_flyer(), nullptr);
    expect_near(only_flyer()->position(), FROM - FishFlight::COIN_FLY_SIZE * 0.5f);
    EXPECT_NEAR(only_flyer()->scale().x, 0.6f, 1e-3f);
    run(FishFlight::COIN_FLY_TIME - 0.05);
    EXPECT_EQ(arrived, 0);
    run(0.1);
    EXPECT_EQ(arrived, 1);

    flight->set_fish_layer(nullptr);
    // With no layer the callback runs before fly_coin returns, so code that waits for the coin is
    // not left hanging.
    flight->fly_coin(FROM, to, [&] { ++arrived; });
    EXPECT_EQ(arrived, 2);
}

TEST_F(FishFlightTest, StarsBurstOutAndFade) {
    show_flight(0);
    flight->burst_stars(FROM, 5);
    auto stars = flyers();
    ASSERT_EQ(stars.size(), 5u);
    run(FishFlight::STAR_BURST_TIME * 0.3);
    for (engine::CanvasItem* s : flyers()) EXPECT_NEAR(s->modulate().a, 1.0f, 1e-3f) << "not fading yet";
    // This brings the time to the full burst time. The travel is over, but the fade began later
    // and is only partly done; by 1.4 burst times both have ended.
    run(FishFlight::STAR_BURST_TIME * 0.7);
    for (engine::CanvasItem* s : flyers()) {
        EXPECT_LT(s->modulate().a, 0.5f);
        EXPECT_GT(s->modulate().a, 0.2f) << "the fade lasts as long as the travel";
        float dist = (s->position() - (FROM - FishFlight::STAR_BURST_SIZE * 0.5f)).length();
        EXPECT_GT(dist, FishFlight::STAR_BURST_DIST * 0.7f);
    }
    run(FishFlight::STAR_BURST_TIME * 0.4);
    EXPECT_EQ(flight->flights_running(), 0);
    frame();
    EXPECT_TRUE(flyers().empty());
    flight->burst_stars(FROM, 0);
    EXPECT_TRUE(flyers().empty());
}

TEST_F(FishFlightTest, ResetMidFlightLandsNothing) {
    const int level = first_level_with_goal(Goal::COLLECT_COLOR);
    show_flight(level);
    record();
    int coins = 0;
    // Adding 1 modulo 5 picks a colour other than the first goal's, wrapping 4 to 0, so this cat
    // goes straight to the score while the next one heads for a tray.
    FishFlightPeer::cat_cleared(*flight, FROM, 3, (logic->goal.color + 1) % 5, 0, 0);
    FishFlightPeer::cat_cleared(*flight, FROM, 3, logic->goal.color, 0, 0);
    flight->fly_coin(FROM, {10, 10}, [&] { ++coins; });
    run(0.3);
    FishFlightPeer::reset_fish(*flight);
    // No frame has run since the reset, so the counts and the images must be cleared at once.
    EXPECT_EQ(flight->fish_in_flight(), 0);
    EXPECT_EQ(flight->flights_running(), 0);
    EXPECT_TRUE(flyers().empty());
    // Runs well past every landing time, so a flight that survived the reset would show up in the
    // record or push the fish count below zero.
    run_out();
    EXPECT_TRUE(landed.points.empty());
    EXPECT_TRUE(landed.slots.empty());
    EXPECT_EQ(coins, 0);
    EXPECT_EQ(hud->shown_score(), 0);
    EXPECT_EQ(flight->fish_in_flight(), 0) << "never negative";
}

TEST_F(FishFlightTest, HudFreedMidFlightLeavesTheFlightsLandingSafely) {
    const int level = first_level_with_goal(Goal::COLLECT_COLOR);
    show_flight(level);
    record();
    FishFlightPeer::cat_cleared(*flight, FROM, 3, logic->goal.color, 0, 0);
    FishFlightPeer::cat_cleared(*flight, FROM, 2, (logic->goal.color + 1) % 5, 0, 0);
    run(0.3);
    // The HUD is freed on the frame that follows, so from there the test reads only the flight and
    // its own record, not the HUD.
    hud->queue_free();
    frame();
    run_out();
    EXPECT_EQ(landed.slots, std::vector<int>{1});
    EXPECT_EQ(landed.points.size(), 2u);
    EXPECT_EQ(flight->fish_in_flight(), 0);
    // A cat cleared after the HUD is gone only scores.
    landed = {};
    // Without a HUD there is no goal slot to ask for, so any colour goes straight to scoring.
    FishFlightPeer::cat_cleared(*flight, FROM, 4, 0, 0, 0);
    run_out();
    EXPECT_EQ(landed.points, std::vector<int>{4});
}

TEST_F(FishFlightTest, LayerFreedMidFlightStopsNothingElse) {
    show_flight(0);
    record();
    FishFlightPeer::cat_cleared(*flight, FROM, 3, 1, 0, 0);
    run(0.3);
    // The images are children of the layer and go with it, while the flight's timing must carry
    // on. The pointer is stale after the next frame, so flyers() is not called again.
    fish_layer->queue_free();
    frame();
    run_out();
    EXPECT_EQ(flight->flights_running(), 0);
    EXPECT_EQ(landed.points, std::vector<int>{3}) << "the count still lands";
}

TEST_F(FishFlightTest, SettleResumesOnlyAfterTheLastLanding) {
    show_flight(0);
    FishFlightPeer::cat_cleared(*flight, FROM, 1, 1, 0, 0);
    FishFlightPeer::cookie_burst(*flight, FROM, 2);
    bool settled = false;
    // The flight and the flag are passed by reference into the coroutine, so both must outlive its
    // wait.
    auto wait = [](FishFlight& f, bool& done) -> engine::Task<> {
        co_await f.settle();
        done = true;
    };
    engine::Task<> task = wait(*flight, settled);
    // Flyers are still in the air after one second, so the wait must not have ended yet; the score
    // of 3 at the end is one cat plus a burst of two.
    run(1.0);
    EXPECT_FALSE(settled);
    run_out();
    EXPECT_TRUE(settled);
    EXPECT_EQ(hud->shown_score(), 3);
}

// The play screen awaits settle at a round's end; freed with its screen (a quit), the flyers
// must not hand that wait back to a screen that is gone.
TEST_F(FishFlightTest, SettleNeverResumesOnceTheFlyersAreFreed) {
    show_flight(0);
    FishFlightPeer::cat_cleared(*flight, FROM, 1, 1, 0, 0);
    bool settled = false;
    auto wait = [](FishFlight& f, bool& done) -> engine::Task<> {
        co_await f.settle();
        done = true;
    };
    engine::Task<> task = wait(*flight, settled);
    run(0.2);
    flight->queue_free();
    // The node goes away during the next frames, so the pointer is cleared to keep later code from
    // using it.
    flight = nullptr;
    run_out();
    EXPECT_FALSE(settled);
    // The wait ends as cancelled, so the code after co_await is not run.
    EXPECT_TRUE(task.is_cancelled());
}

// A real move of the rules replayed through the board view's signals, emitted as the
// replay emits them: the HUD ends on the rules' numbers, and only once everything landed.
TEST_F(FishFlightTest, CountersEndOnTheRulesNumbersAfterARealMove) {
    show_flight(ICE_FIRST_COOKIES_SECOND);
    auto view_owner = std::make_unique<BoardView>();
    BoardView& view = root->add_child(std::move(view_owner));
    view.setup(logic->board, assets->cat_textures, assets->backing);
    view.set_tile_art(assets->tile_art);
    view.center();
    view.reconcile();
    // The flight has to listen to the view before the first signal below is emitted, or those
    // items would be missing from the counters.
    FishFlightPeer::follow(*flight, view);
    frame();

    std::optional<std::pair<Cell, Cell>> swap;
    for (int i = 0; i < Board::CELLS && !swap; ++i) {
        Cell a = Board::cell_at(i);
        // Right and lower neighbours are enough to try each adjacent pair once: (2, 3) tries (3,
        // 3) and (2, 4), and its pair with (1, 3) is tried from (1, 3).
        for (Cell b : {Cell{a.x + 1, a.y}, Cell{a.x, a.y + 1}})
            if (!swap && Board::in_bounds(b) && GameLogicPeer::is_legal_swap(*logic, a, b)) swap = std::pair{a, b};
    }
    ASSERT_TRUE(swap);
    // The rules finish the whole move here, so the score and goal progress are final before any
    // flyer is launched.
    ASSERT_TRUE(logic->try_swap(swap->first, swap->second));
    for (const StepRecord& step : logic->last_steps) {
        auto fish = BoardView::fish_cells(step);
        for (size_t i = 0; i < fish.size(); ++i)
            view.cat_cleared.emit(view.cell_global_center(fish[i].pos), step.points_each, fish[i].col, int(i),
                                  int(fish.size()));
        for (Cell c : step.ice_cleared) view.ice_collected.emit(view.cell_global_center(c));
        for (Cell c : step.cubes_broken) view.cube_collected.emit(view.cell_global_center(c));
        for (Cell c : step.cookies_peeled) view.cookie_collected.emit(view.cell_global_center(c), 8);
        // The cells and their layer counts are parallel lists sharing an index. A broken cookie
        // sends both a crumb for the goal and a burst for the score.
        for (size_t i = 0; i < step.cookies_broken.size(); ++i) {
            engine::Vec2 at = view.cell_global_center(step.cookies_broken[i]);
            view.cookie_collected.emit(at, 8);
            view.cookie_burst.emit(at, step.cookies_broken_layers[i]);
        }
    }
    // A move worth nothing would let the final comparison pass as 0 against 0.
    ASSERT_GT(logic->score, 0);
    EXPECT_EQ(hud->shown_score(), 0) << "nothing has landed yet";
    run(0.5);
    view.queue_free();  // the board may go while its fish are in the air
    run_out();
    EXPECT_EQ(hud->shown_score(), logic->score);
    EXPECT_EQ(hud->shown_goal(), logic->goal_progress());
    EXPECT_EQ(hud->shown_goal2(), logic->goal_progress2());
}

TEST_F(FishFlightTest, ScreenshotMidFlight) {
    const int level = first_level_with_goal(Goal::COLLECT_COLOR);
    show_flight(level);
    add_background();
    // The background was added last and would cover everything, so it moves to the front of the
    // child list to be drawn first.
    root->move_child(*root->get_child(root->child_count() - 1), 0);
    for (int i = 0; i < 5; ++i)
        FishFlightPeer::cat_cleared(*flight, {120.0f + 60 * i, 640}, 1, (logic->goal.color + 1) % 5, i, 5);
    FishFlightPeer::cat_cleared(*flight, {300, 700}, 1, logic->goal.color, 0, 0);
    FishFlightPeer::cookie_burst(*flight, {380, 560}, 4);
    flight->burst_stars({120, 820}, 6);
    flight->fly_coin({450, 880}, {270, 300}, [] {});
    run(0.55);
    engine::Image shot = shoot_as("flyers_mid_flight", {540, 960});
    EXPECT_EQ(shot.width(), 1080);
    // Seventeen flyers were launched: five fish, one cat, four burst fish, six stars and a coin.
    // The bound leaves room for some to have finished.
    EXPECT_GT(flyers().size(), 10u);
    // Everything in the air shows, inside the window.
    for (engine::CanvasItem* flyer : flyers()) EXPECT_TRUE(shows_in_window(*flyer)) << flyer->name();
}

}  // namespace
