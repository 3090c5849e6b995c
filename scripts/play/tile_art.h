#pragma once
// What the tiles of one board draw with besides their own pictures: the ice and flower
// overlays, the sheet their chevrons and sparks are stamped from, and the line-cat tilt.
// GameAssets holds it and fills it in load_all; the tiles keep a weak reference, so the
// pictures go with the assets that loaded them, before the GL context that made them.
//
//   tile.set_art(assets.tile_art);   // a tile without art draws only its own picture

#include <memory>

#include "engine/render/stamp_sheet.h"
#include "engine/render/texture.h"
#include "scripts/play/nod_renderer.h"
#include "scripts/play/polygon_nod_renderer.h"

struct TileArt {
    // A missing overlay skips its layer.
    engine::TextureRef ice, flower, blue_flower;
    // Where chevrons and sparks are drawn once and stamped after; without a sheet they are
    // drawn as shapes every frame.
    std::shared_ptr<engine::StampSheet> stamps;
    // How a line cat's tilted picture is drawn; without one it is drawn flat.
    std::unique_ptr<NodRenderer> nod_renderer = std::make_unique<PolygonNodRenderer>();
};
