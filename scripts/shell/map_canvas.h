#pragma once
// The scrolled content of the level map: paints the path tile over its full height and
// keeps in the tree only the nodes near the part in view, so a long map costs no more
// per frame than a short one. It sits as the content of a ScrollContainer; pointer
// events pass through it to the scroll.
//
//   auto& canvas = scroll.add_child(std::make_unique<MapCanvas>());
//   canvas.set_tile(texture);                        // drawn at the canvas's width
//   engine::Control& slot = canvas.add_slot(node_y); // one per node, y falling
//   slot.add_child(std::move(button));               // canvas coordinates
//
// A slot out of view is held by the canvas outside the tree: its items stay alive, but
// neither draw nor run (the glow's pulse waits) until the slot comes back into view.

#include <memory>
#include <vector>

#include "engine/ui/control.h"
#include "engine/render/texture.h"

class MapCanvas : public engine::Control {
public:
    // How far beyond the view a node's centre may be and its slot still be in the tree:
    // the glow and the plaque reach well past the centre.
    static constexpr float SHOW_MARGIN = 180;

    // The tiles, drawn at y = first * height, (first + 1) * height, ..., that cover some
    // rows of the canvas.
    struct TileSpan {
        int first = 0;
        int count = 0;
        float height = 0;
    };

    MapCanvas();

    // The repeated path texture; nullptr draws nothing.
    void set_tile(engine::TextureRef tile) { _tile = std::move(tile); }
    // Height of one tile drawn at `width` (the tile keeps its aspect); 0 without a tile.
    float tile_height(float width) const;
    // The tiles that cover the rows from `top` to `bottom` of a canvas `canvas_height`
    // high and `width` wide.
    TileSpan tile_span(float top, float bottom, float width, float canvas_height) const;

    // A new holder for the items of the next node, whose centre is at canvas height y
    // (below the previous node's). Positions inside it are canvas coordinates.
    engine::Control& add_slot(float y);
    // The first and one past the last slot in the tree after the latest layout.
    int first_shown() const { return _shown_begin; }
    int end_shown() const { return _shown_end; }

    void draw(engine::Canvas& canvas) override;

protected:
    // After the scroll container has placed this canvas: the slots in view join the tree.
    void sort_children() override;

private:
    struct Slot {
        float y = 0;
        engine::Control* holder = nullptr;        // alive while the canvas is
        std::unique_ptr<engine::Control> parked;  // set while out of the tree
    };
    // The canvas rows in view: the parent's rectangle, from this canvas's offset in it.
    void view_span(float& top, float& bottom) const;
    void show_range(int begin, int end);
    void park(Slot& slot);
    void unpark(Slot& slot, bool at_front);

    engine::TextureRef _tile;
    std::vector<Slot> _slots;  // by node index
    int _shown_begin = 0, _shown_end = 0;
};
