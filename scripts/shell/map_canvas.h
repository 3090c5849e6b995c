#pragma once
// The scrolled content of the level map: the path tile painted down the path, and the
// nodes near the view, each built as it comes into view and freed when it leaves, so a map
// at level 100,000 holds as much as one at level 5. A path longer than WINDOW_H is held as
// a window of it that moves along with the view: canvas coordinates stay small, where a
// float still places every node and every scroll step exactly. Pointer events pass through
// the canvas to the scroll container it sits in.
//
//   auto& canvas = scroll.add_child(std::make_unique<MapCanvas>());
//   canvas.set_tile(texture);                                   // drawn at the canvas's width
//   canvas.configure(count, width, [](int i) { return std::make_unique<MapNode>(...); });
//   canvas.scroll_to(path_top);     // once laid out: this path height at the view's top
//
// Path coordinates run from 0 at the top of the whole path down to path_height(); canvas
// coordinates from the window's top, window_top() in path coordinates. A built node stands
// at its centre in canvas coordinates.

#include <deque>
#include <functional>
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/control.h"
#include "engine/ui/scroll_container.h"
#include "scripts/shell/map_node.h"

class MapCanvas : public engine::Control {
public:
    // How far beyond the view a node's centre may be and the node still be built: the
    // glow and the plaque reach well past the centre.
    static constexpr float SHOW_MARGIN = 180;
    // The most of the path the canvas holds at once (2^18 units): within it a float
    // resolves 1/32 unit.
    static constexpr double WINDOW_H = 262144;
    // A view that comes this near either end of the window moves the window to centre it
    // (where the path goes on beyond that end).
    static constexpr double WINDOW_EDGE = WINDOW_H / 4;

    using NodeMaker = std::function<std::unique_ptr<MapNode>(int index)>;

    // The tiles, drawn at path heights first * height, (first + 1) * height, ..., that
    // cover some rows of the path.
    struct TileSpan {
        int first = 0;
        int count = 0;
        float height = 0;
    };

    MapCanvas();

    // The repeated path texture; nullptr draws nothing.
    void set_tile(engine::TextureRef tile) { change(_tile, tile); }
    // Height of one tile drawn at `width` (the tile keeps its aspect); 0 without a tile.
    float tile_height(float width) const;
    // The tiles that cover the path from `top` to `bottom` (path coordinates) of a path
    // `path_height` high drawn `width` wide.
    TileSpan tile_span(double top, double bottom, float width, double path_height) const;

    // The path's `count` nodes, laid out for a view `width` wide, whatever width the canvas
    // takes later; `make` builds node i when it comes into view. Before entering the tree.
    void configure(int count, float width, NodeMaker make);
    int node_count() const { return _count; }
    double path_height() const { return _path_height; }
    // Node i's centre in path coordinates.
    double node_y(int index) const;
    double node_x(int index) const;
    // The path height at the canvas's top: 0 while the path fits in one window.
    double window_top() const { return _window_top; }

    // Scrolls the parent so that path height `path_top` is at the view's top, moving the
    // window there first when the view would leave it; the scroll clamps at the path's ends.
    void scroll_to(double path_top);
    // The path height at the view's top.
    double view_top() const;

    // The nodes built, from first_shown() to one before end_shown(), as of the latest
    // layout, and node i among them (nullptr for any other).
    int first_shown() const { return _first; }
    int end_shown() const { return _first + int(_nodes.size()); }
    MapNode* node(int index) const;

    void draw(engine::Canvas& canvas) override;

protected:
    // After the scroll container has placed this canvas: a view near an end of the window
    // moves the window, then the nodes near the view are built, the others freed.
    void sort_children() override;

private:
    engine::ScrollContainer* scroller() const;
    // The canvas rows in view: the parent's rectangle, from this canvas's offset in it.
    void view_span(float& top, float& bottom) const;
    // Where the window should start for a view from `path_top`: where it is while the view
    // stays well inside it, or centred on the view (within the path).
    double window_for(double path_top, double view_height) const;
    void follow_view();
    void move_window(double top);
    void position_node(MapNode& node) const;
    void show_range(int begin, int end);
    void build(int index, bool at_front);
    void free_front();
    void free_back();

    engine::TextureRef _tile;
    int _count = 0;
    float _layout_width = 0;
    double _path_height = 0;
    double _window_top = 0;
    NodeMaker _make;
    // The built nodes in index order from _first: children of this canvas, alive while
    // they are in this list.
    std::deque<MapNode*> _nodes;
    int _first = 0;
};
