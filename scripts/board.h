#pragma once
// The 9 by 9 playing field of one round: a grid of cell codes and side tables keyed by
// cell. Plain logic with its own seeded generator; no drawing, files or signals.

class Board {
public:
    static constexpr int WIDTH = 9;
    static constexpr int HEIGHT = 9;
    static constexpr int COLORS = 5;
    static constexpr int ICE_LAYERS = 1;

    static constexpr int EMPTY = -1;
    static constexpr int RAINBOW = COLORS + 0;
    static constexpr int CUBE = COLORS + 1;
    static constexpr int VOID = COLORS + 2;
    static constexpr int NOD = COLORS + 3;
    static constexpr int SHAKE = COLORS + 4;
    static constexpr int GRID_ANY = 10;
    static constexpr int GRID_ICE = 11;
    static constexpr int GRID_FLOWER = 12;
    static constexpr int GRID_CUBE = 13;
    static constexpr int GRID_CUBE2 = 14;
    static constexpr int SPARKLE = 15;
    static constexpr int GRID_RAINBOW = 16;
    static constexpr int GRID_NOD = 17;
    static constexpr int GRID_EMPTY = 18;
    static constexpr int GRID_CUBE3 = 19;
    static constexpr int GRID_SPARKLE = 20;
    static constexpr int COOKIE = 21;
    static constexpr int GRID_COOKIE = 22;
};
