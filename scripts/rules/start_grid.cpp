/*
 * Turns a board drawn as text into grid codes, splitting each row at blanks and looking up every
 * token in one table. Faulty input is logged and does not stop the parse, so a full grid comes
 * back in any case.
 */
#include "scripts/rules/start_grid.h"

#include <string_view>

#include "scripts/rules/board.h"
#include "scripts/rules/rules_log.h"

namespace {

struct Token {
    std::string_view text;
    int code;
};

// Codes must not be negative, as parse takes a value below 0 for an unknown token.
constexpr Token TOKENS[] = {
    {"V", Board::VOID},
    {".", Board::GRID_ANY},
    {"I", Board::GRID_ICE},
    {"F", Board::GRID_FLOWER},
    {"C1", Board::GRID_CUBE},
    {"C2", Board::GRID_CUBE2},
    {"C3", Board::GRID_CUBE3},
    {"K", Board::GRID_COOKIE},
    {"E", Board::GRID_EMPTY},
    {"R", Board::GRID_RAINBOW},
    {"N", Board::GRID_NOD},
    {"S", Board::GRID_SPARKLE},
    {"0", 0},
    {"1", 1},
    {"2", 2},
    {"3", 3},
    {"4", 4},
};

bool is_space(char c) { return c == ' ' || c == '\t'; }

// The code a token stands for, or -1 when it is none.
int code_of(const char* token, int length) {
    std::string_view text(token, static_cast<size_t>(length));
    for (const Token& t : TOKENS) {
        if (t.text == text) return t.code;
    }
    return -1;
}

}  // namespace

std::vector<Level::Row> StartGrid::parse(const Text& rows) {
    std::vector<Level::Row> grid(Board::HEIGHT);
    for (int y = 0; y < Board::HEIGHT; ++y) {
        // Filled first, so cells that get no valid token keep GRID_ANY. A null row is read as an
        // empty one.
        grid[y].fill(Board::GRID_ANY);
        const char* p = rows[y] ? rows[y] : "";
        int x = 0;
        while (*p) {
            if (is_space(*p)) {
                ++p;
                continue;
            }
            int length = 0;
            while (p[length] && !is_space(p[length])) ++length;
            int code = code_of(p, length);
            // Checked before the write, which would otherwise run past the row; the remaining
            // tokens are dropped.
            if (x >= Board::WIDTH) {
                RulesLog::error("StartGrid.parse: row %d has more than %d tokens", y, Board::WIDTH);
                break;
            }
            if (code < 0) {
                RulesLog::error("StartGrid.parse: unknown token '%.*s' at (%d,%d)", length, p, x, y);
            } else {
                grid[y][x] = code;
            }
            // An unknown token still takes up its column, so the tokens after it stay in place.
            ++x;
            p += length;
        }
        if (x < Board::WIDTH) {
            RulesLog::error("StartGrid.parse: row %d has %d tokens, not %d", y, x, Board::WIDTH);
        }
    }
    return grid;
}
