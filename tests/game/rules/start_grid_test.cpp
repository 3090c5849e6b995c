#include "scripts/rules/start_grid.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "scripts/rules/board.h"

TEST(StartGrid, ReadsEveryToken) {
    std::vector<Level::Row> grid = StartGrid::parse({
        "V . I F C1 C2 C3 K E",
        "R N S 0 1 2 3 4 .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        ". . . . . . . . .",
        "  .   . . . . . . .   . ",
    });
    ASSERT_EQ(grid.size(), 9u);
    const Level::Row first{Board::VOID,        Board::GRID_ANY,    Board::GRID_ICE,
                           Board::GRID_FLOWER, Board::GRID_CUBE,   Board::GRID_CUBE2,
                           Board::GRID_CUBE3,  Board::GRID_COOKIE, Board::GRID_EMPTY};
    const Level::Row second{Board::GRID_RAINBOW, Board::GRID_NOD, Board::GRID_SPARKLE, 0, 1, 2, 3, 4, Board::GRID_ANY};
    EXPECT_EQ(grid[0], first);
    EXPECT_EQ(grid[1], second);
    EXPECT_EQ(grid[8][0], Board::GRID_ANY);
}

TEST(StartGrid, MalformedRowsAreLoggedAndDealt) {
    struct Case {
        const char* row;
        const char* message;
    };
    const Case cases[] = {
        {". . . X . . . . .", "StartGrid.parse: unknown token 'X' at (3,0)"},
        {". . .", "StartGrid.parse: row 0 has 3 tokens, not 9"},
        {". . . . . . . . . V", "StartGrid.parse: row 0 has more than 9 tokens"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        std::vector<Level::Row> grid = StartGrid::parse({c.row, nullptr, "", "", "", "", "", "", ""});
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.message)) << c.row;
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "row 1 has 0 tokens")) << c.row;
        for (int code : grid[0]) EXPECT_EQ(code, Board::GRID_ANY) << c.row;
    }
}
