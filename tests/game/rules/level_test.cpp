/*
 * Pins down the Level record by itself: its defaults, the text keys chosen for each goal kind, and
 * when a second goal counts.
 */
#include "scripts/rules/level.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"

TEST(Level, FreshRecordDefaults) {
    Level level;
    EXPECT_FALSE(level.has_second());
    EXPECT_EQ(level.sparkle_chance, 0.0);
    EXPECT_EQ(level.sparkle_initial, 0);
    EXPECT_FALSE(level.script_nod_sparkle);
    EXPECT_EQ(level.line_clear_chance, 0.05);
}

// Both keys follow goal.kind alone here, since the other fields keep their defaults.
TEST(Level, ObjectiveKeys) {
    struct Case {
        Goal goal;
        const char* key;
        const char* count_key;
    };
    const Case cases[] = {
        {Goal::CLEAR_ICE, "OBJ_ICE", "OBJ2_ICE"},         {Goal::SCORE, "OBJ_SCORE", "OBJ2_SCORE"},
        {Goal::COLLECT_COLOR, "OBJ_COLOR", "OBJ2_COLOR"}, {Goal::CLEAR_TOTAL, "OBJ_TOTAL", "OBJ2_TOTAL"},
        {Goal::CLEAR_CUBES, "OBJ_CUBES", "OBJ2_CUBES"},   {Goal::CLEAR_COOKIES, "OBJ_COOKIES", "OBJ2_COOKIES"},
    };
    for (const Case& c : cases) {
        Level level;
        level.goal.kind = c.goal;
        EXPECT_EQ(level.objective_key(), c.key);
        EXPECT_EQ(level.objective_count_key(), c.count_key);
    }
}

// Setting the kind isn't enough; a target of 0 means there is no second goal.
TEST(Level, SecondGoalNeedsATarget) {
    Level level;
    level.goal2.kind = Goal::SCORE;
    EXPECT_FALSE(level.has_second());
    level.goal2.target = 300;
    EXPECT_TRUE(level.has_second());
}

TEST(Level, UnknownGoalLogsAndGivesEmptyKey) {
    engine::LogCapture log;
    // The cast makes a value outside the enumerators, reaching the fallback that logs the number
    // and returns an empty key.
    EXPECT_EQ(Level::count_key_for(static_cast<Goal>(9)), "");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Level: unhandled goal 9 for OBJ2_* keys"));
}
