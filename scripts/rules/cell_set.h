#pragma once
// A set of board cells as a bit per cell: membership tests and inserts without
// allocation for the rules' hot path. Cells off the 9 by 9 board are never members.

#include <bitset>

#include "scripts/rules/cell.h"

class CellSet {
public:
    static constexpr bool on_board(Cell c) { return c.x >= 0 && c.x < 9 && c.y >= 0 && c.y < 9; }

    bool contains(Cell c) const { return on_board(c) && _bits.test(c.y * 9 + c.x); }
    // True when `c` was not yet a member; off-board cells are ignored (false).
    bool insert(Cell c) {
        if (!on_board(c)) return false;
        auto i = static_cast<size_t>(c.y * 9 + c.x);
        if (_bits.test(i)) return false;
        _bits.set(i);
        return true;
    }
    void erase(Cell c) {
        if (on_board(c)) _bits.reset(c.y * 9 + c.x);
    }
    bool empty() const { return _bits.none(); }
    int size() const { return static_cast<int>(_bits.count()); }

private:
    std::bitset<81> _bits;
};
