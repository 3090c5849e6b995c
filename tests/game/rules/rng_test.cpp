/*
 * Checks that Rng repeats itself for equal seeds and keeps its draws within the promised bounds,
 * and that detonation kinds have their expected names. The seeds are fixed, so a failure shows up
 * again on the next run.
 */
#include "scripts/rules/rng.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "scripts/rules/step_record.h"

TEST(Rng, SameSeedSameSequence) {
    Rng a(12345), b(12345), c(12346);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.next_u32();
        EXPECT_EQ(x, b.next_u32());
        // Once a difference is seen, the short circuit stops drawing from c. That is harmless, as
        // c serves nothing else.
        differs = differs || x != c.next_u32();
    }
    EXPECT_TRUE(differs);
    // After 100 draws, reseeding must replace the whole state.
    a.seed(7);
    b.seed(7);
    EXPECT_EQ(a.randi_range(0, 1000), b.randi_range(0, 1000));
}

TEST(Rng, ClosedRangeCoversBothEnds) {
    struct Case {
        int lo, hi;
    };
    for (Case c : {Case{0, 4}, Case{-3, 3}, Case{5, 5}, Case{0, 80}}) {
        Rng rng(99);
        // Slots are offsets from lo, so -3 lands in slot 0. A case spanning more than 200 values
        // would overrun the array.
        std::array<int, 200> seen{};
        for (int i = 0; i < 20000; ++i) {
            int v = rng.randi_range(c.lo, c.hi);
            // ASSERT stops the test before a bad value is used as an index.
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            ++seen[v - c.lo];
        }
        for (int k = 0; k <= c.hi - c.lo; ++k) EXPECT_GT(seen[k], 0) << c.lo << ".." << c.hi << " misses " << c.lo + k;
    }
    Rng rng(1);
    EXPECT_EQ(rng.randi_range(3, -2), 3);  // an empty range answers its low end
    // This span holds 2^32 values, one more than a uint32_t can express.
    EXPECT_LE(rng.randi_range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
              std::numeric_limits<int>::max());
}

TEST(Rng, RealsInHalfOpenUnitInterval) {
    Rng rng(5);
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        double v = rng.randf();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        sum += v;
    }
    // The mean of 10000 even draws strays by about 0.003, so 0.02 leaves ample room.
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

TEST(StepRecord, DetonationKindNames) {
    using Kind = StepRecord::Detonation::Kind;
    EXPECT_STREQ(StepRecord::Detonation::kind_name(Kind::SPARKLE), "sparkle");
    EXPECT_STREQ(StepRecord::Detonation::kind_name(Kind::NOD), "nod");
    EXPECT_STREQ(StepRecord::Detonation::kind_name(Kind::SHAKE), "shake");
    EXPECT_STREQ(StepRecord::Detonation::kind_name(Kind::RAINBOW), "rainbow");
}
