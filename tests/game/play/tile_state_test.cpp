/*
 * Sets one property of a tile, runs a chosen number of frames, then reads back what the tile
 * reports about its blink, sparks and cookie bites. Timed checks turn seconds into frames first,
 * so their tolerances have to absorb that rounding. Checks made straight after a setter, with no
 * frame between, pin down what the call does by itself. The bite layout is tested apart from any
 * tile, as a plain function of count and seed, and the material tests then compare a tile's shader
 * values with that layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "engine/render/material.h"
#include "scripts/play/nod_geometry.h"
#include "tests/game/play/tile_fixture.h"

namespace {

using TileState = tiles_test::TileTest;
// Must equal the time one frame() advances: the spark test expects the clock to read 10 * STEP
// after frame(10).
constexpr double STEP = 1.0 / 60;

// Rounds to the nearest whole frame, so a wait can be off by half a frame: 3.9 s is 234 frames
// exactly, but 0.375 s is 22.5 frames and has to go one way or the other.
int frames_for(double seconds) { return int(std::lround(seconds / STEP)); }

// --- Selection

TEST_F(TileState, SelectionBlinksAfterFourSecondsAndLoops) {
    // The waits add up along one timeline: full alpha until 4 s, 0.5 at 4.375 s, 0 at 4.75 s, back
    // to 1 at 5.5 s. The second cycle starts there, so its low point falls at 5.5 + 4.75 = 10.25
    // s.
    Tile& tile = add_tile();
    tile.set_selected(true);
    EXPECT_TRUE(tile.is_selected());
    frame(frames_for(3.9));
    EXPECT_FLOAT_EQ(tile.selection_alpha(), 1);
    frame(frames_for(0.1 + 0.375));  // half way through the fade out
    EXPECT_NEAR(tile.selection_alpha(), 0.5f, 0.05f);
    frame(frames_for(0.375));
    EXPECT_NEAR(tile.selection_alpha(), 0, 0.05f);
    frame(frames_for(0.75));
    EXPECT_NEAR(tile.selection_alpha(), 1, 0.05f);
    frame(frames_for(4.0 + 0.75));  // the second cycle
    EXPECT_NEAR(tile.selection_alpha(), 0, 0.05f);
}

TEST_F(TileState, DeselectingMidFadeStopsTheBlinkAtFullAlpha) {
    Tile& tile = add_tile();
    tile.set_selected(true);
    frame(frames_for(4.5));
    // Guards the test itself: unless the fade is already under way at 4.5 s, the return to full
    // alpha below would prove nothing.
    ASSERT_LT(tile.selection_alpha(), 0.9f);
    tile.set_selected(false);
    // Read before any further frame, so the reset has to happen inside set_selected(false) and not
    // in a later update.
    EXPECT_FLOAT_EQ(tile.selection_alpha(), 1);
    frame(frames_for(10));
    EXPECT_FLOAT_EQ(tile.selection_alpha(), 1);
    EXPECT_FALSE(tile.is_selected());
}

TEST_F(TileState, SelectingAgainDoesNotRestartTheBlink) {
    Tile& tile = add_tile();
    tile.set_selected(true);
    frame(frames_for(4.375));
    // Taken 0.375 s into the fade, where alpha is near 0.5. A restarted blink would put it back to
    // 1, which the exact comparison below would catch.
    const float fading = tile.selection_alpha();
    ASSERT_LT(fading, 0.9f);
    tile.set_selected(true);
    EXPECT_FLOAT_EQ(tile.selection_alpha(), fading);
}

TEST_F(TileState, SelectionNeverMovesTheTileOrChangesItsScaleOrLayer) {
    add_tile({0, 0});
    // The tile under test sits between two siblings, so a move to the front or to the back would
    // both change its index.
    Tile& tile = add_tile({80, 0});
    add_tile({160, 0});
    const int index = tile.index();
    for (int i = 0; i < 4; ++i) {
        tile.set_selected(true);
        // 4.2 s ends 0.2 s into the fade, so the scale is checked while the blink is running and
        // not only during the steady part.
        frame(frames_for(4.2));
        EXPECT_EQ(tile.scale(), (engine::Vec2{1, 1}));
        tile.set_selected(false);
        frame();
    }
    EXPECT_FALSE(tile.is_selected());
    EXPECT_FLOAT_EQ(tile.selection_alpha(), 1);
    EXPECT_EQ(tile.scale(), (engine::Vec2{1, 1}));
    EXPECT_EQ(tile.index(), index);
    EXPECT_EQ(tile.position(), (engine::Vec2{80, 0}));
}

TEST_F(TileState, LineAxisLeavesTheTileOnItsLayer) {
    add_tile({0, 0});
    Tile& tile = add_tile({80, 0});
    add_tile({160, 0});
    // One tile takes the three values in turn, so the changes from one axis to the other and then
    // to -1 are covered as well as the values themselves.
    for (int axis : {NodGeometry::AXIS_NOD, NodGeometry::AXIS_SHAKE, -1}) {
        tile.set_nod(axis);
        frame();
        EXPECT_EQ(tile.nod_axis(), axis);
        EXPECT_EQ(tile.index(), 1);
        EXPECT_EQ(tile.scale(), (engine::Vec2{1, 1}));
    }
}

// --- Sparkle

TEST_F(TileState, SparkleMakesFourSparksInsideTheDisc) {
    Tile& tile = add_tile();
    tile.set_sparkle(true);
    ASSERT_EQ(tile.sparks().size(), size_t(Tile::SPARK_COUNT));
    // Spark measures are fractions of the tile's edge, so each limit below is multiplied by EDGE
    // to get pixels.
    const engine::Vec2 origin{0.5f * EDGE, Tile::SPARK_ORIGIN_Y * EDGE};
    for (const Tile::Spark& s : tile.sparks()) {
        EXPECT_LE((s.position - origin).length(), Tile::SPARK_DISC * EDGE + 1e-3f);
        EXPECT_GE(s.life, Tile::SPARK_LIFE_MIN);
        EXPECT_LT(s.life, Tile::SPARK_LIFE_MAX);
        // A new spark may start at an age above 0, but it has to be younger than its own life.
        EXPECT_GE(s.age, 0);
        EXPECT_LT(s.age, s.life);
        EXPECT_GE(s.peak, Tile::SPARK_SIZE_MIN * EDGE);
        EXPECT_LT(s.peak, Tile::SPARK_SIZE_MAX * EDGE);
        EXPECT_GE(s.rise, Tile::SPARK_RISE_MIN * EDGE);
        EXPECT_LT(s.rise, Tile::SPARK_RISE_MAX * EDGE);
        // The drift goes either way, so SPARK_DRIFT is the full width of the range and half of it
        // is the limit on each side.
        EXPECT_LE(std::abs(s.drift), 0.5f * Tile::SPARK_DRIFT * EDGE);
    }
}

TEST_F(TileState, SparksAgeEveryFrameAndAreReplacedAtTheEndOfTheirLife) {
    Tile& tile = add_tile();
    tile.set_sparkle(true);
    // auto drops any reference, so this is a copy of the sparks as they were and stays unchanged
    // while the tile ages its own.
    const auto first = tile.sparks();
    frame(10);
    EXPECT_NEAR(tile.spark_clock(), 10 * STEP, 1e-4);
    for (size_t i = 0; i < first.size(); ++i) {
        // A spark whose life ends within these ten frames (1/6 s) may already have been replaced,
        // so only the survivors are compared with their old selves.
        if (first[i].age + 10 * STEP < first[i].life) {
            EXPECT_NEAR(tile.sparks()[i].age, first[i].age + 10 * STEP, 1e-4) << i;
            EXPECT_EQ(tile.sparks()[i].position, first[i].position) << i;
        }
    }
    frame(frames_for(Tile::SPARK_LIFE_MAX + 0.1));  // every first spark has lived out its life
    ASSERT_EQ(tile.sparks().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_LT(tile.sparks()[i].age, tile.sparks()[i].life) << i;
        EXPECT_NE(tile.sparks()[i].position, first[i].position) << i;
    }
}

TEST_F(TileState, SparkleOffClearsTheSparksAndStopsTheUpdate) {
    Tile& tile = add_tile();
    tile.set_sparkle(true);
    frame(5);
    // A copy again, so that the second set_sparkle(true) can be shown to keep the running sparks
    // instead of drawing new ones.
    const auto sparks = tile.sparks();
    tile.set_sparkle(true);  // same value: nothing changes
    EXPECT_EQ(tile.sparks().size(), sparks.size());
    EXPECT_FLOAT_EQ(tile.sparks()[0].age, sparks[0].age);
    tile.set_sparkle(false);
    EXPECT_FALSE(tile.is_sparkle_cat());
    EXPECT_TRUE(tile.sparks().empty());
    // The clock keeps its last value when sparkle goes off. Standing still over the next 30 frames
    // is the evidence that the update has stopped.
    const float clock = tile.spark_clock();
    frame(30);
    EXPECT_FLOAT_EQ(tile.spark_clock(), clock);
}

// --- Cookie bites: layout

TEST(BiteMarks, CountIsClampedToEight) {
    // Zero and negative counts both give an empty list, so callers need not clamp a count first.
    EXPECT_TRUE(Tile::bite_marks(0, 5).empty());
    EXPECT_TRUE(Tile::bite_marks(-4, 5).empty());
    EXPECT_EQ(Tile::bite_marks(3, 5).size(), 3u);
    EXPECT_EQ(Tile::bite_marks(8, 5).size(), 8u);
    EXPECT_EQ(Tile::bite_marks(99, 5).size(), 8u);
}

bool same(const Tile::BiteMark& a, const Tile::BiteMark& b) {
    // Compares floats exactly on purpose: equal seeds have to repeat the same computation, and a
    // tolerance would hide a small shift in the layout.
    return a.center == b.center && a.radius == b.radius && a.teeth == b.teeth && a.notch == b.notch &&
           a.sharp == b.sharp;
}

TEST(BiteMarks, OneSeedAlwaysGivesTheSameMarksAndANewBiteNeverMovesTheOld) {
    for (int seed : {0, 1, 7, 1 * 101 + 337 + 7, 8 * 101 + 8 * 337 + 7, -12}) {
        const auto eight = Tile::bite_marks(8, seed);
        const auto again = Tile::bite_marks(8, seed);
        for (int n = 0; n <= 8; ++n) {
            // Asking for n marks has to give the first n of the full eight. If the count
            // influenced the layout, the bites already on a cookie would jump when it gained
            // another.
            const auto marks = Tile::bite_marks(n, seed);
            for (int i = 0; i < n; ++i) EXPECT_TRUE(same(marks[i], eight[i])) << seed << " " << n << " " << i;
        }
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(same(eight[i], again[i]));
    }
}

TEST(BiteMarks, SeedsGiveDifferentLayouts) {
    const auto one = Tile::bite_marks(4, 1), two = Tile::bite_marks(4, 2);
    int differing = 0;
    for (int i = 0; i < 4; ++i) differing += !same(one[i], two[i]);
    EXPECT_GT(differing, 0);
}

TEST(BiteMarks, BitesStayInsideAndApartAroundTheCentre) {
    std::set<int> variants_seen;
    for (int seed = 0; seed < 200; ++seed) {
        const auto marks = Tile::bite_marks(8, seed);
        std::vector<float> angles;
        for (const auto& m : marks) {
            EXPECT_GT(m.center.x, 0);
            EXPECT_LT(m.center.x, 1);
            EXPECT_GT(m.center.y, 0);
            EXPECT_LT(m.center.y, 1);
            EXPECT_FLOAT_EQ(m.notch, Tile::BITE_NOTCH);
            bool known = false;
            // A mark carries no variant number, so it is recognised by its scaled radius, teeth
            // and sharpness.
            for (size_t v = 0; v < Tile::BITE_VARIANTS.size(); ++v) {
                const auto& variant = Tile::BITE_VARIANTS[v];
                if (std::abs(m.radius - variant.r * Tile::BITE_SIZE_SCALE) < 1e-6f && m.teeth == variant.teeth &&
                    m.sharp == variant.sharp) {
                    known = true;
                    variants_seen.insert(int(v));
                }
            }
            EXPECT_TRUE(known);
            const float distance = (m.center - engine::Vec2{0.5f, 0.5f}).length();
            // The allowed ring is lopsided: a centre may lie up to 0.0216 inside BITE_EDGE but
            // only 0.0156 outside it. The last 1e-5 is for float rounding.
            EXPECT_GT(distance, Tile::BITE_EDGE - 0.012f - 0.0096f - 1e-5f);
            EXPECT_LT(distance, Tile::BITE_EDGE + 0.006f + 0.0096f + 1e-5f);
            angles.push_back((m.center - engine::Vec2{0.5f, 0.5f}).angle());
        }
        for (size_t a = 0; a < angles.size(); ++a) {
            for (size_t b = a + 1; b < angles.size(); ++b) {
                float gap = std::abs(angles[a] - angles[b]);
                // Takes the shorter way round the circle: directions of 170 and -170 degrees
                // differ by 340, but the gap is 20, which would fail the 30 degree minimum.
                gap = std::min(gap, 2 * std::numbers::pi_v<float> - gap);
                EXPECT_GE(gap, 30 * std::numbers::pi_v<float> / 180) << seed;
            }
        }
    }
    // Over 200 seeds with eight marks each, every variant has to turn up at least once, so one
    // that can't be picked fails here.
    EXPECT_EQ(variants_seen.size(), Tile::BITE_VARIANTS.size());
}

// --- Cookie bites: parameters and chomp

std::vector<engine::Vec4f> bites_of(const Tile& tile) {
    // Returns a copy of the values at the time of the call, so call it again after a frame. The
    // material must exist, and std::get throws if the uniform holds another type.
    return std::get<std::vector<engine::Vec4f>>(*tile.bite_material()->uniform("bites"));
}

TEST_F(TileState, BitesOffScreenShowAtOnceWithTheirParameters) {
    Tile tile;  // not in the tree
    tile.set_size({EDGE, EDGE});
    tile.set_cookie_bites(3, 42);
    ASSERT_TRUE(tile.bite_material());
    EXPECT_EQ(tile.material(), tile.bite_material());
    EXPECT_TRUE(tile.bite_material()->is_usable());
    EXPECT_EQ(std::get<int>(*tile.bite_material()->uniform("bite_count")), 3);
    const auto bites = bites_of(tile);
    const auto shapes = std::get<std::vector<engine::Vec3f>>(*tile.bite_material()->uniform("bite_shape"));
    ASSERT_EQ(bites.size(), 8u);
    ASSERT_EQ(shapes.size(), 8u);
    const auto marks = Tile::bite_marks(3, 42);
    for (int i = 0; i < 3; ++i) {
        // The fourth component is the bite's growth. It is 1 at once here, because a tile outside
        // the tree gets no chomp.
        EXPECT_EQ(bites[i], (engine::Vec4f{marks[i].center.x, marks[i].center.y, marks[i].radius, 1}));
        EXPECT_EQ(shapes[i], (engine::Vec3f{float(marks[i].teeth), marks[i].notch, marks[i].sharp}));
    }
    // Both arrays keep their full length of eight, with the unused slots zeroed; bite_count tells
    // how many are real.
    for (int i = 3; i < 8; ++i) {
        EXPECT_EQ(bites[i], (engine::Vec4f{}));
        EXPECT_EQ(shapes[i], (engine::Vec3f{}));
    }
    EXPECT_EQ(tile.scale(), (engine::Vec2{1, 1}));
}

TEST_F(TileState, ANewBiteOnScreenChompsIn) {
    Tile& tile = add_tile();
    tile.set_cookie_bites(2, 9);  // grew from 0: chomps too
    frame(frames_for(0.3));
    // The first chomp has to be over, or the growth of 0 below could be left from it and not come
    // from the third bite.
    ASSERT_FLOAT_EQ(tile.bite_growth(), 1);
    tile.set_cookie_bites(3, 9);
    EXPECT_FLOAT_EQ(tile.bite_growth(), 0);
    EXPECT_FLOAT_EQ(bites_of(tile)[2][3], 0);
    EXPECT_FLOAT_EQ(bites_of(tile)[0][3], 1);  // older bites stay whole
    // The pivot is the tile's middle, so the squash leaves the cookie centred.
    EXPECT_EQ(tile.pivot_offset(), (engine::Vec2{EDGE / 2, EDGE / 2}));
    frame();
    EXPECT_GT(tile.scale().x, 1.03f);  // squashed wide, springing back
    EXPECT_LT(tile.scale().y, 0.97f);
    // One frame has already run, hence the -1. 0.075 s is 4.5 frames, and the tolerance leaves
    // room for that half frame.
    frame(frames_for(0.075) - 1);
    EXPECT_NEAR(tile.bite_growth(), 0.5f, 0.07f);
    EXPECT_NEAR(bites_of(tile)[2][3], tile.bite_growth(), 1e-6f);
    frame(frames_for(0.1));
    EXPECT_FLOAT_EQ(tile.bite_growth(), 1);
    EXPECT_FLOAT_EQ(bites_of(tile)[2][3], 1);
    EXPECT_NEAR(tile.scale().x, 1, 1e-5f);
    EXPECT_NEAR(tile.scale().y, 1, 1e-5f);
}

TEST_F(TileState, ASecondChompRestartsTheFirst) {
    Tile& tile = add_tile();
    tile.set_cookie_bites(1, 3);
    frame(frames_for(0.1));
    tile.set_cookie_bites(2, 3);
    EXPECT_FLOAT_EQ(tile.bite_growth(), 0);
    frame(frames_for(0.1));
    // The first chomp is 12 frames old by now, enough to have finished, while the second is 6
    // frames in. A growth of 1 would mean the old tween still wrote to it.
    EXPECT_LT(tile.bite_growth(), 0.8f);  // the first chomp's tween no longer drives it
    frame(frames_for(0.1));
    EXPECT_FLOAT_EQ(tile.bite_growth(), 1);
}

TEST_F(TileState, FewerOrHiddenBitesShowAtOnce) {
    Tile& tile = add_tile();
    tile.set_cookie_bites(5, 3);
    frame(frames_for(0.3));
    tile.set_cookie_bites(4, 3);  // did not grow
    EXPECT_FLOAT_EQ(tile.bite_growth(), 1);
    EXPECT_EQ(std::get<int>(*tile.bite_material()->uniform("bite_count")), 4);
    // Hiding has to come before the new count, since the tile's visibility decides whether the
    // added bite chomps in or shows whole.
    tile.hide();
    tile.set_cookie_bites(6, 3);  // grew, but off screen
    EXPECT_FLOAT_EQ(tile.bite_growth(), 1);
    EXPECT_EQ(tile.scale(), (engine::Vec2{1, 1}));
}

TEST_F(TileState, CountsPastEightShowEightAndClearingDetaches) {
    Tile& tile = add_tile();
    tile.hide();
    tile.set_cookie_bites(12, 5);
    EXPECT_EQ(tile.bite_count(), 8);
    EXPECT_EQ(tile.marks().size(), 8u);
    EXPECT_EQ(std::get<int>(*tile.bite_material()->uniform("bite_count")), 8);
    // Kept only to compare addresses after the material has been detached and attached again.
    const engine::Material* material = tile.bite_material();
    tile.clear_cookie_bites();
    EXPECT_EQ(tile.material(), nullptr);
    EXPECT_EQ(tile.bite_count(), 0);
    EXPECT_TRUE(tile.marks().empty());
    // A negative count is stored as 0 but still attaches the material, unlike
    // clear_cookie_bites(), which leaves the tile without one.
    tile.set_cookie_bites(-3, 5);
    EXPECT_EQ(tile.bite_count(), 0);
    EXPECT_EQ(tile.material(), material);  // the same material comes back
    EXPECT_EQ(std::get<int>(*tile.bite_material()->uniform("bite_count")), 0);
}

}  // namespace
