/*
 * Counts the codes in a level's start grid and adds up cookie layers, giving the catalogue and
 * round tests figures to compare with goals and boards.
 */
#pragma once
// Test helper: how often each code stands in a level's start grid.

#include <map>

#include "scripts/rules/board.h"
#include "scripts/rules/level.h"

struct GridCensus {
    std::map<int, int> count;

    explicit GridCensus(const Level& level) {
        for (const Level::Row& row : level.start_grid) {
            for (int code : row) ++count[code];
        }
    }
    int operator[](int code) const {
        // Uses find so that asking for an absent code yields 0 without inserting an entry, which a
        // const method couldn't do.
        auto it = count.find(code);
        return it == count.end() ? 0 : it->second;
    }
    // Codes 0 to 4 are the fixed cat colours.
    int fixed_cats() const { return (*this)[0] + (*this)[1] + (*this)[2] + (*this)[3] + (*this)[4]; }
    int iced() const { return (*this)[Board::GRID_ICE] + (*this)[Board::GRID_FLOWER]; }
    int cubes() const { return (*this)[Board::GRID_CUBE] + (*this)[Board::GRID_CUBE2] + (*this)[Board::GRID_CUBE3]; }
};

inline int cookie_layer_sum(const Level& level) {
    int sum = 0;
    for (const auto& [anchor, layers] : level.cookie_layers) sum += layers;
    return sum;
}
