#pragma once
// A cell position on the board: x the column from the left, y the row from the top.

#include <cstddef>
#include <functional>

struct Cell {
    int x = 0;
    int y = 0;

    constexpr bool operator==(const Cell&) const = default;
    // Board order: rows top to bottom, each row left to right.
    constexpr bool operator<(const Cell& o) const { return y != o.y ? y < o.y : x < o.x; }
};

template <>
struct std::hash<Cell> {
    size_t operator()(const Cell& c) const noexcept { return std::hash<int>()(c.y * 1024 + c.x); }
};
