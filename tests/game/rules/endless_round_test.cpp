// Every endless slot, started as a round on real boards: the grid resolves to the obstacles
// its goals count, and the opening holds no run and meets neither goal.

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/log.h"
#include "scripts/rules/endless_levels.h"
#include "scripts/rules/game_logic.h"
#include "tests/game/rules/grid_census.h"
#include "tests/support/game_logic_peer.h"

TEST(EndlessRound, EverySlotOpensUnsolvedWithoutARun) {
    for (int s = 0; s < EndlessLevels::SIZE; ++s) {
        Level level = EndlessLevels::get_level(s);
        SCOPED_TRACE(level.name);
        GridCensus n(level);
        for (uint64_t seed : {1u, 2u, 7u, 42u, 1234u, 99991u}) {
            auto board = std::make_shared<Board>(seed);
            GameLogic rules(board);
            GameLogicPeer::rng(rules).seed(seed);
            engine::LogCapture log;
            rules.start_round(level);
            EXPECT_TRUE(log.entries().empty()) << seed << ": " << log.entries().front().message;
            EXPECT_TRUE(board->find_matches().empty()) << seed;
            EXPECT_FALSE(rules.goal_met()) << seed;
            EXPECT_EQ(rules.status, GameLogic::Status::PLAYING) << seed;
            EXPECT_TRUE(rules.has_any_move()) << seed;
            EXPECT_EQ(board->ice_remaining(), n.iced()) << seed;
            EXPECT_EQ(board->cube_remaining(), n.cubes()) << seed;
            EXPECT_EQ(board->cookie_remaining(), cookie_layer_sum(level)) << seed;
        }
    }
}
