// The win burst from the score tray into the result panel's fish total: waves, window,
// the throttled sound signal and the count-up as the fish land.

#include <numeric>

#include "engine/ui/label.h"
#include "scripts/kit/ui_theme.h"
#include "tests/game/play/flyers_fixture.h"
#include "tests/support/fish_flight_peer.h"

namespace {

class WinBurstTest : public FlyersTest {
protected:
    // The label goes into the tree with its ownership, so the reference stays good only while the
    // root holds it. Tests draw a frame after adding it, before the burst starts.
    engine::Label& add_total() {
        auto made = std::make_unique<engine::Label>("");
        made->set_position({200, 500});
        made->set_size({120, 40});
        return root->add_child(std::move(made));
    }
};

TEST_F(WinBurstTest, WavesHoldThreeToEightFishAndSumToTheBurst) {
    show_flight(0);
    for (int n : {3, 7, 8, 9, 20, 50, 200}) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(n);
            // Each size is split twenty times, so a split that varies from call to call has to
            // keep the bounds every time.
            std::vector<int> waves = FishFlightPeer::burst_waves(*flight, n);
            EXPECT_EQ(std::accumulate(waves.begin(), waves.end(), 0), n);
            for (int w : waves) {
                EXPECT_GE(w, FishFlight::BURST_WAVE_MIN);
                EXPECT_LE(w, FishFlight::BURST_WAVE_MAX);
            }
        }
    }
    // Two fish cannot fill a wave of three, so they come as one short wave; the lower bound holds
    // only from three fish up.
    EXPECT_EQ(FishFlightPeer::burst_waves(*flight, 2), std::vector<int>{2});
    EXPECT_TRUE(FishFlightPeer::burst_waves(*flight, 0).empty());
}

TEST_F(WinBurstTest, WindowGrowsWithTheWavesUpToThreeSeconds) {
    struct Case {
        int waves;
        double window;
    } cases[] = {{1, 1.0}, {2, 1.5}, {3, 2.0}, {5, 3.0}, {100, 3.0}, {0, 1.0}};
    // The window is half a second plus half a second per wave, held between 1 and 3: three waves
    // give 2.0, a hundred stop at 3.0, and none is raised from 0.5 to 1.0.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(FishFlightPeer::burst_window(c.waves), c.window) << c.waves;
}

TEST_F(WinBurstTest, SoundSignalWaitsSeventyMillisecondsBetweenLandings) {
    show_flight(0);
    int sounds = 0;
    flight->burst_fish_arrived.connect([&] { ++sounds; });
    struct Case {
        uint64_t at_ms;
        // A running total, not a count per step. The landing at 150 is silent, and the one at 170
        // sounds because the wait runs from 100, the last sound, not from the silent landing;
        // exactly 70 ms is enough.
        int sounds;
    } cases[] = {{100, 1}, {150, 1}, {170, 2}, {240, 3}, {289, 3}, {340, 4}};
    for (const Case& c : cases) {
        FishFlightPeer::maybe_play_burst_sfx(*flight, c.at_ms);
        EXPECT_EQ(sounds, c.sounds) << c.at_ms;
    }
}

TEST_F(WinBurstTest, TotalCountsUpOneFishAtATimeFromTheStartingTotal) {
    show_flight(0);
    engine::Label& total = add_total();
    frame();
    engine::Task<> burst = FishFlightPeer::animate_total_fish(*flight, &total, 100, 5);
    frame(2);
    // The fish are already in the air, yet the total must not move before one lands.
    EXPECT_EQ(total.text(), "100");
    EXPECT_EQ(flyers().size(), 5u);
    std::vector<std::string> seen;
    // The cap of 600 frames makes a flight that never ends fail the checks below instead of
    // hanging the run.
    for (int i = 0; i < 600 && flight->flights_running() > 0; ++i) {
        frame();
        if (seen.empty() || seen.back() != total.text()) seen.push_back(total.text());
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "100");
    EXPECT_EQ(seen.back(), "105");
    EXPECT_EQ(total.text(), "105");
}

TEST_F(WinBurstTest, LargeScoresFlyAtMostTheBoundOfFishAndStillCountTheExactTotal) {
    struct Case {
        int gained;
        // Above the bound a fish has to stand for more than one point: 12840 gained still flies
        // only BURST_MAX_FISH, and the label must end at 13840, grouped.
        size_t fish;
    } cases[] = {{FishFlight::BURST_MAX_FISH, FishFlight::BURST_MAX_FISH},
                 {12840, FishFlight::BURST_MAX_FISH},
                 {FishFlight::BURST_MAX_FISH + 1, FishFlight::BURST_MAX_FISH}};
    show_flight(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gained);
        engine::Label& total = add_total();
        frame();
        engine::Task<> burst = FishFlightPeer::animate_total_fish(*flight, &total, 1000, c.gained);
        frame(2);
        EXPECT_EQ(flyers().size(), c.fish);
        size_t most = 0;
        for (int i = 0; i < 600 && flight->flights_running() > 0; ++i) {
            // Sampled before each frame, so a later wave that pushes the flyers over the bound is
            // caught too.
            most = std::max(most, flyers().size());
            frame();
        }
        EXPECT_LE(most, c.fish);
        EXPECT_EQ(total.text(), UITheme::group_thousands(1000 + c.gained));
        root->remove_child(total);
    }
}

TEST_F(WinBurstTest, EveryFishLeavesTheScoreTrayFromTheSamePoint) {
    show_flight(0);
    engine::Label& total = add_total();
    frame();
    engine::Task<> burst = FishFlightPeer::animate_total_fish(*flight, &total, 0, 12);
    frame();
    auto fish = flyers();
    ASSERT_EQ(fish.size(), 12u);
    // Positions are top-left corners, so the tray's centre is moved by 16 each way to compare with
    // them.
    engine::Vec2 start = hud->score_tray()->tray_center() - engine::Vec2{16, 16};
    for (engine::CanvasItem* f : fish) {
        EXPECT_NEAR(f->position().x, start.x, 1e-3f);
        EXPECT_NEAR(f->position().y, start.y, 1e-3f);
    }
    // All land within the widest window plus the slowest flight.
    run(FishFlight::BURST_WINDOW_MAX + FishFlight::BURST_JITTER + FishFlight::BURST_FLY_MAX + 0.1);
    EXPECT_EQ(total.text(), "12");
    EXPECT_EQ(flight->flights_running(), 0);
}

TEST_F(WinBurstTest, BigTotalsAreGroupedAndMissingPartsWriteTheTotalAtOnce) {
    show_flight(0);
    engine::Label& total = add_total();
    flight->set_fish_layer(nullptr);
    engine::Task<> burst = FishFlightPeer::animate_total_fish(*flight, &total, 1995, 10);
    frame(2);
    EXPECT_EQ(total.text(), UITheme::group_thousands(2005));
    // Guards the line above, which would also pass if group_thousands returned plain digits.
    EXPECT_NE(total.text(), "2005") << "grouped by thousands";

    // The label gone before the first frame: nothing happens.
    auto gone = std::make_unique<engine::Label>("");
    // The task gets a bare pointer to a label that no tree owns, and the label dies before the
    // task can reach a frame.
    engine::Task<> orphan = FishFlightPeer::animate_total_fish(*flight, gone.get(), 0, 3);
    gone.reset();
    frame(2);
    EXPECT_TRUE(flyers().empty());
}

}  // namespace
