#pragma once
// The board view's scaled geometry: the cell stride and the tile edge, both in px after the
// fit. cell_pos gives the top-left corner of a cell in the view's own coordinates.
//
//   BoardLayout layout{68 * scale, 64 * scale};  engine::Vec2 corner = layout.cell_pos({3, 0});

#include "engine/base/geometry.h"
#include "scripts/rules/cell.h"

struct BoardLayout {
    float cell = 68;  // px, tile plus gap
    float tile = 64;  // px, tile edge

    engine::Vec2 cell_pos(Cell p) const { return {float(p.x) * cell, float(p.y) * cell}; }
};
