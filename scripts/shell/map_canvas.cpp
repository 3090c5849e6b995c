#include "scripts/shell/map_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"
#include "scripts/shell/map_path.h"

MapCanvas::MapCanvas() { set_mouse_filter(MouseFilter::Pass); }

float MapCanvas::tile_height(float width) const {
    if (!_tile || _tile->width() <= 0 || _tile->height() <= 0) return 0;
    return width * float(_tile->height()) / float(_tile->width());
}

MapCanvas::TileSpan MapCanvas::tile_span(double top, double bottom, float width, double path_height) const {
    float th = tile_height(width);
    bottom = std::min(bottom, path_height);
    if (th <= 0 || bottom <= top) return {};
    int first = std::max(0, int(std::floor(top / th)));
    int last = int(std::ceil(bottom / th));  // one past the tile that reaches `bottom`
    return {first, std::max(0, last - first), th};
}

void MapCanvas::configure(int count, float width, NodeMaker make) {
    _count = std::max(count, 0);
    _layout_width = width;
    _make = std::move(make);
    _path_height = MapPath::canvas_height(_count);
    engine::Vec2 size{width, float(std::min(_path_height, WINDOW_H))};
    set_custom_minimum_size(size);
    set_size(size);
}

double MapCanvas::node_y(int index) const { return MapPath::node_y(index, _path_height); }

double MapCanvas::node_x(int index) const {
    return MapPath::node_x(node_y(index), _layout_width, tile_height(_layout_width));
}

engine::ScrollContainer* MapCanvas::scroller() const { return dynamic_cast<engine::ScrollContainer*>(parent()); }

double MapCanvas::view_top() const {
    const engine::ScrollContainer* scroll = scroller();
    return _window_top + (scroll ? scroll->scroll_vertical() : 0);
}

double MapCanvas::window_for(double path_top, double view_height) const {
    const double window = size().y;
    if (path_top >= _window_top + WINDOW_EDGE && path_top + view_height <= _window_top + window - WINDOW_EDGE)
        return _window_top;
    // Whole units, so the scroll's rounding to whole units places everything as before.
    return std::clamp(std::round(path_top + (view_height - window) / 2), 0.0, std::max(0.0, _path_height - window));
}

void MapCanvas::scroll_to(double path_top) {
    engine::ScrollContainer* scroll = scroller();
    if (!scroll) return;
    move_window(window_for(path_top, scroll->size().y));
    scroll->set_scroll_vertical(float(path_top - _window_top));
}

// Runs in the layout, so a view that moved comes with its window in the same frame (and a
// view at rest costs no frames).
void MapCanvas::follow_view() {
    const engine::ScrollContainer* scroll = scroller();
    if (!scroll) return;
    double top = view_top();
    if (window_for(top, scroll->size().y) != _window_top) scroll_to(top);
}

void MapCanvas::move_window(double top) {
    if (top == _window_top) return;
    _window_top = top;
    queue_redraw();  // the tiles are drawn from the window's top
    for (MapNode* node : _nodes) position_node(*node);
}

void MapCanvas::position_node(MapNode& node) const {
    node.set_position({float(node_x(node.level())), float(node_y(node.level()) - _window_top)});
}

MapNode* MapCanvas::node(int index) const {
    return index >= _first && index < end_shown() ? _nodes[size_t(index - _first)] : nullptr;
}

void MapCanvas::draw(engine::Canvas& canvas) {
    float top = 0, bottom = 0;
    view_span(top, bottom);
    TileSpan span = tile_span(_window_top + top, _window_top + bottom, size().x, _path_height);
    for (int row = span.first; row < span.first + span.count; ++row) {
        float y = float(double(row) * span.height - _window_top);
        canvas.draw_texture(*_tile, {{0, y}, {size().x, span.height}});
    }
}

void MapCanvas::sort_children() {
    if (!_make) return;
    follow_view();
    float top = 0, bottom = 0;
    view_span(top, bottom);
    // Node i's centre lies `offset(i)` above the lowest one's, so the nodes near the view
    // are those whose offsets fall between two bounds.
    double lowest = _path_height - MapPath::BOTTOM_MARGIN;
    int begin = std::min(MapPath::first_at(lowest - (_window_top + bottom) - SHOW_MARGIN), _count);
    int end = std::min(MapPath::first_at(lowest - (_window_top + top) + SHOW_MARGIN), _count);
    show_range(begin, end);
}

void MapCanvas::view_span(float& top, float& bottom) const {
    const auto* view = dynamic_cast<const engine::Control*>(parent());
    top = view ? -position().y : 0;
    bottom = top + (view ? view->size().y : size().y);
}

void MapCanvas::show_range(int begin, int end) {
    // Only the nodes that come or go are touched, so a scroll costs what enters the view.
    while (!_nodes.empty() && (_first < begin || _first >= end)) free_front();
    while (!_nodes.empty() && end_shown() > end) free_back();
    if (_nodes.empty()) _first = begin;
    for (int i = _first - 1; i >= begin; --i) build(i, true);
    for (int i = end_shown(); i < end; ++i) build(i, false);
}

void MapCanvas::build(int index, bool at_front) {
    std::unique_ptr<MapNode> made = _make(index);
    position_node(*made);
    MapNode& node = add_child(std::move(made));
    // The children stay in index order: lower levels are drawn first.
    if (at_front) {
        move_child(node, 0);
        _nodes.push_front(&node);
        --_first;
    } else {
        _nodes.push_back(&node);
    }
}

void MapCanvas::free_front() {
    MapNode* node = _nodes.front();
    _nodes.pop_front();
    ++_first;
    remove_child(*node);  // freed here: nothing else holds a node
}

void MapCanvas::free_back() {
    MapNode* node = _nodes.back();
    _nodes.pop_back();
    remove_child(*node);
}
