#pragma once
// Boards for the rules tests, drawn as nine rows of nine characters:
// '*' a background cat of the dead stripe pattern (no match, no move), '0'-'4' a suit,
// '.' empty, 'R' rainbow, 'C' a level-1 cube, 'V' void.

#include <memory>
#include <string>
#include <vector>

#include "scripts/rules/board.h"

inline int stripe_suit(int x, int y) { return (x + 2 * y) % 5; }

inline void draw_board(Board& board, const std::vector<std::string>& rows) {
    for (int y = 0; y < Board::HEIGHT; ++y) {
        for (int x = 0; x < Board::WIDTH; ++x) {
            char ch = rows.at(y).at(x);
            int code = ch == '*'   ? stripe_suit(x, y)
                       : ch == '.' ? Board::EMPTY
                       : ch == 'R' ? Board::RAINBOW
                       : ch == 'V' ? Board::VOID
                       : ch == 'C' ? Board::CUBE
                                   : ch - '0';
            board.grid[y][x] = code;
            if (code == Board::CUBE) board.cube_layers[Board::index({x, y})] = 1;
        }
    }
}

inline std::shared_ptr<Board> make_board(const std::vector<std::string>& rows, uint64_t seed = 1) {
    auto board = std::make_shared<Board>(seed);
    draw_board(*board, rows);
    return board;
}

inline std::vector<std::string> stripes() { return std::vector<std::string>(9, "*********"); }

// The board with `row` of `stripes()` replaced.
inline std::vector<std::string> stripes_with(std::vector<std::pair<int, std::string>> rows) {
    auto out = stripes();
    for (auto& [y, text] : rows) out[y] = text;
    return out;
}

inline bool same_board(const Board& a, const Board& b) {
    return a.grid == b.grid && a.ice == b.ice && a.cube_layers == b.cube_layers && a.clearers == b.clearers &&
           a.cookies.layers == b.cookies.layers && a.cookies.count == b.cookies.count &&
           a.cookie_anchor == b.cookie_anchor;
}
