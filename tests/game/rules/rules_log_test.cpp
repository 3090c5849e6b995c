#include "scripts/rules/rules_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripts/player/game_identity.h"

namespace {

std::vector<std::pair<RulesLog::Level, std::string>> g_heard;

void hear(RulesLog::Level level, const std::string& message) { g_heard.emplace_back(level, message); }

// The rules format their message once and hand it, with its level, to whatever sink the
// program installed.
TEST(RulesLog, MessagesReachTheSinkFormattedWithTheirLevel) {
    g_heard.clear();
    RulesLog::set_sink(hear);
    RulesLog::error("Board.set_cell: (%d,%d) is off the board", 9, -1);
    RulesLog::warning("guaranteed-move: %s", "reroll left no legal swap");
    RulesLog::set_sink(GameIdentity::log_rules);
    ASSERT_EQ(g_heard.size(), 2u);
    EXPECT_EQ(g_heard[0].first, RulesLog::Level::ERROR);
    EXPECT_EQ(g_heard[0].second, "Board.set_cell: (9,-1) is off the board");
    EXPECT_EQ(g_heard[1].first, RulesLog::Level::WARNING);
    EXPECT_EQ(g_heard[1].second, "guaranteed-move: reroll left no legal swap");
}

// Without a sink the message still goes out, on standard error, prefixed as the engine's are.
TEST(RulesLog, WithoutASinkMessagesGoToStandardError) {
    RulesLog::set_sink(nullptr);
    testing::internal::CaptureStderr();
    RulesLog::error("Levels._authored: index %d out of authored range", -3);
    const std::string printed = testing::internal::GetCapturedStderr();
    RulesLog::set_sink(GameIdentity::log_rules);
    EXPECT_EQ(printed, "ERROR: Levels._authored: index -3 out of authored range\n");
}

}  // namespace
