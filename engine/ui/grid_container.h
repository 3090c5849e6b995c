#pragma once
// Children in rows of `columns` cells, filled left to right, top to bottom. A column is as
// wide as its widest child, a row as tall as its tallest; columns (rows) holding a child
// with SIZE_EXPAND share the spare width (height) equally. Cells are "h_separation" and
// "v_separation" apart (theme constants).
//
//   auto& grid = add_child(std::make_unique<engine::GridContainer>());
//   grid.set_columns(3);
//   grid.add_theme_constant_override("h_separation", 8);

#include <vector>

#include "engine/ui/container.h"

namespace engine {

class GridContainer : public Container {
public:
    int columns() const { return _columns; }
    void set_columns(int columns) { _columns = std::max(1, columns); }

    Vec2 get_minimum_size() const override;

protected:
    std::span<const std::string_view> theme_classes() const override;
    void sort_children() override;

private:
    struct Line {
        float min = 0;
        bool expand = false;
        float length = 0;
        float start = 0;
    };
    // Fills _cols and _rows with the children's minimum sizes and expand flags.
    void measure() const;
    static void distribute(std::vector<Line>& lines, float room, float separation);

    int _columns = 1;
    mutable std::vector<Line> _cols, _rows;  // reused each frame
};

}  // namespace engine
