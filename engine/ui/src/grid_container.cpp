/*
 * Lays children out row by row in a fixed number of columns. Both the minimum size and the sorting
 * start from measure, which fills the shared _cols and _rows. When sorting, distribute turns those
 * minimums into starts and lengths, and each child is fitted into the cell where its column and
 * row cross.
 */
#include "engine/ui/grid_container.h"

namespace engine {

std::span<const std::string_view> GridContainer::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"GridContainer", "Container", "Control"};
    return TYPES;
}

void GridContainer::measure() const {
    _cols.assign(size_t(_columns), Line{});
    _rows.clear();
    int i = 0;
    for_each_child([&](Control& c) {
        int col = i % _columns;
        if (col == 0) _rows.push_back(Line{});
        Vec2 m = c.get_combined_minimum_size();
        Line& column = _cols[size_t(col)];
        Line& row = _rows.back();
        column.min = std::max(column.min, m.x);
        row.min = std::max(row.min, m.y);
        column.expand |= (c.size_flags_horizontal() & SIZE_EXPAND) != 0;
        row.expand |= (c.size_flags_vertical() & SIZE_EXPAND) != 0;
        ++i;
    });
    if (i < _columns) _cols.resize(size_t(i));  // a single short row has only its cells
}

Vec2 GridContainer::get_minimum_size() const {
    measure();
    auto total = [](const std::vector<Line>& lines, float separation) {
        float sum = 0;
        for (const Line& l : lines) sum += l.min;
        return lines.empty() ? 0 : sum + separation * float(lines.size() - 1);
    };
    return {total(_cols, float(get_theme_constant("h_separation"))),
            total(_rows, float(get_theme_constant("v_separation")))};
}

// Spare room is shared equally among expanding lines. With room 320, separation 10 and minimums 50
// and 70, 190 is spare; if only the second line expands, they become 50 and 260 long, starting at
// 0 and 60. Without spare room lines keep their minimums and may run past the end.
void GridContainer::distribute(std::vector<Line>& lines, float room, float separation) {
    float used = 0;
    int expanding = 0;
    for (Line& l : lines) {
        l.length = l.min;
        used += l.min;
        expanding += l.expand ? 1 : 0;
    }
    float spare = room - used - separation * float(lines.empty() ? 0 : lines.size() - 1);
    if (expanding > 0 && spare > 0)
        for (Line& l : lines)
            if (l.expand) l.length += spare / float(expanding);
    float cursor = 0;
    for (Line& l : lines) {
        l.start = cursor;
        cursor += l.length + separation;
    }
}

void GridContainer::sort_children() {
    // Measured anew, as the cells must match the children visited below.
    measure();
    distribute(_cols, size().x, float(get_theme_constant("h_separation")));
    distribute(_rows, size().y, float(get_theme_constant("v_separation")));
    int i = 0;
    for_each_child([&](Control& c) {
        const Line& col = _cols[size_t(i % _columns)];
        const Line& row = _rows[size_t(i / _columns)];
        fit_child_in_rect(c, {{col.start, row.start}, {col.length, row.length}});
        ++i;
    });
}

}  // namespace engine
