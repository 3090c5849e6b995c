#include "scripts/shell/map_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.h"

MapCanvas::MapCanvas() { set_mouse_filter(MouseFilter::Pass); }

float MapCanvas::tile_height(float width) const {
    if (!_tile || _tile->width() <= 0 || _tile->height() <= 0) return 0;
    return width * float(_tile->height()) / float(_tile->width());
}

engine::Control& MapCanvas::add_slot(float y) {
    auto holder = std::make_unique<engine::Control>();
    holder->set_mouse_filter(MouseFilter::Ignore);
    engine::Control& ref = *holder;
    _slots.push_back({y, &ref, std::move(holder)});
    return ref;
}

MapCanvas::TileSpan MapCanvas::tile_span(float top, float bottom, float width, float canvas_height) const {
    float th = tile_height(width);
    bottom = std::min(bottom, canvas_height);
    if (th <= 0 || bottom <= top) return {};
    int first = std::max(0, int(std::floor(top / th)));
    int last = int(std::ceil(bottom / th));  // one past the tile that reaches `bottom`
    return {first, std::max(0, last - first), th};
}

void MapCanvas::draw(engine::Canvas& canvas) {
    float top = 0, bottom = 0;
    view_span(top, bottom);
    TileSpan span = tile_span(top, bottom, size().x, size().y);
    for (int row = span.first; row < span.first + span.count; ++row)
        canvas.draw_texture(*_tile, {{0, float(row) * span.height}, {size().x, span.height}});
}

void MapCanvas::sort_children() {
    float top = 0, bottom = 0;
    view_span(top, bottom);
    // y falls as the index grows: the shown nodes are those between the two bounds.
    auto first_where = [this](auto pred) {
        return int(std::partition_point(_slots.begin(), _slots.end(), pred) - _slots.begin());
    };
    int begin = first_where([&](const Slot& slot) { return slot.y > bottom + SHOW_MARGIN; });
    int end = first_where([&](const Slot& slot) { return slot.y >= top - SHOW_MARGIN; });
    show_range(begin, end);
}

void MapCanvas::view_span(float& top, float& bottom) const {
    const auto* view = dynamic_cast<const engine::Control*>(parent());
    top = view ? -position().y : 0;
    bottom = top + (view ? view->size().y : size().y);
}

void MapCanvas::show_range(int begin, int end) {
    // Only the slots that change are touched, so a scroll costs what is in view.
    for (int i = _shown_begin; i < _shown_end; ++i)
        if (i < begin || i >= end) park(_slots[size_t(i)]);
    // Lower indices go in front, so the children stay in index order.
    for (int i = std::min(end, _shown_begin) - 1; i >= begin; --i) unpark(_slots[size_t(i)], true);
    for (int i = std::max(begin, _shown_end); i < end; ++i) unpark(_slots[size_t(i)], false);
    _shown_begin = begin;
    _shown_end = end;
}

void MapCanvas::park(Slot& slot) {
    std::unique_ptr<engine::Node> node = remove_child(*slot.holder);
    slot.parked.reset(static_cast<engine::Control*>(node.release()));
}

void MapCanvas::unpark(Slot& slot, bool at_front) {
    engine::Control& holder = add_child(std::move(slot.parked));
    if (at_front) move_child(holder, 0);
}
