#pragma once
// The drawing hook for a line cat's tilted picture, shared by the tiles of a board
// (TileArt::nod_renderer). This base draws nothing; PolygonNodRenderer is the game's own.
// Install another to change how the board's line cats tilt.

#include "engine/render/canvas.h"

class NodRenderer {
public:
    static constexpr float FOCAL = 2.4f;   // viewer distance, tile units
    static constexpr float PIVOT = -0.2f;  // nod hinge, tile units (70 % down the tile)
    static constexpr int STRIPS = 16;

    virtual ~NodRenderer() = default;

    // Draws `texture` over a tile of `size` px tilted on `axis` by amp * sin(phase).
    virtual void draw(engine::Canvas& canvas, const engine::Texture* texture, engine::Vec2 size, int axis, float phase,
                      float amp) {
        (void)canvas, (void)texture, (void)size, (void)axis, (void)phase, (void)amp;
    }
};
