#pragma once
// The scrolled content of the level map: paints the path tile over its full height and
// shows only the node items near the part in view, so a long map costs no more to draw
// than a short one. It sits as the content of a ScrollContainer; pointer events pass to it.
//
//   auto& canvas = scroll.add_child(std::make_unique<MapCanvas>());
//   canvas.set_tile(texture);                       // drawn at the canvas's width
//   canvas.track(i, node_y, button);                // in index order, y falling

#include <vector>

#include "engine/control.h"
#include "engine/texture.h"

class MapCanvas : public engine::Control {
public:
    // How far beyond the view an item's node may be and still be shown: the node's glow
    // and plaque reach well past its centre.
    static constexpr float SHOW_MARGIN = 180;

    MapCanvas();

    // The repeated path texture; nullptr draws nothing.
    void set_tile(engine::TextureRef tile) { _tile = std::move(tile); }
    // Height of one tile drawn at `width` (the tile keeps its aspect); 0 without a tile.
    float tile_height(float width) const;
    // Adds an item that belongs to node `index` at canvas height y. Indices come in
    // ascending order with falling y; an index may carry several items.
    void track(int index, float y, engine::CanvasItem& item);
    // The first and one past the last node index shown after the latest layout.
    int first_shown() const { return _shown_begin; }
    int end_shown() const { return _shown_end; }
    // The tiles, drawn at y = first * height, (first + 1) * height, ..., that cover the
    // rows from `top` to `bottom` of a canvas `canvas_height` high and `width` wide.
    struct TileSpan {
        int first = 0;
        int count = 0;
        float height = 0;
    };
    TileSpan tile_span(float top, float bottom, float width, float canvas_height) const;

    void draw(engine::Canvas& canvas) override;

protected:
    // Called after the scroll container has placed this canvas: shows the items in view.
    void sort_children() override;

private:
    struct Slot {
        float y = 0;
        std::vector<engine::CanvasItem*> items;  // children of this canvas
    };
    // The canvas rows in view: from the top edge of the parent's rectangle down.
    void view_span(float& top, float& bottom) const;
    void show_range(int begin, int end);
    void set_slot_visible(int index, bool visible);

    engine::TextureRef _tile;
    std::vector<Slot> _slots;  // by node index
    int _shown_begin = 0, _shown_end = 0;
};
