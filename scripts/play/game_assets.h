#pragma once
// The play screen's texture catalogue: the cats of the current art set indexed by cell
// value, the rainbow, cube and ice pictures, background, fish, cell backing and cookie. It
// also holds the art the tiles share and names each goal's icon.
//
//   GameAssets assets;  assets.load_all(settings.cat_art_variant);   // again when it changes
//   const auto& cats = assets.cat_textures;       // refilled in place by load_all

#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "scripts/play/cat_art.h"
#include "scripts/play/tile_art.h"
#include "scripts/rules/level.h"

class GameAssets {
public:
    static constexpr const char* RAINBOW_TEXTURE_PATH = "assets/cats/rainbow.png";
    static constexpr const char* CUBE_TEXTURE_PATH = "assets/cats/ice_cube.png";
    static constexpr const char* ICE_TEXTURE_PATH = "assets/cats/ice.png";
    static constexpr const char* FLOWER_TEXTURE_PATH = "assets/ui/ice_flower.svg";
    static constexpr const char* BLUE_FLOWER_TEXTURE_PATH = "assets/ui/ice_flower_blue.svg";
    static constexpr const char* BG_TEXTURE_PATH = "assets/bg.png";
    static constexpr const char* FISH_TEXTURE_PATH = "assets/fish.png";
    static constexpr const char* BACKING_TEXTURE_PATH = "assets/cell_backing.png";
    static constexpr const char* COOKIE_TEXTURE_PATH = "assets/ui/cookie.png";
    // Cells 0-4 cats, 5 rainbow, 6 cube, 7-9 pads, so any code from 0 to 9 has a picture.
    static constexpr int CAT_TEXTURE_COUNT = 10;

    // Indexed by cell value; a missing picture is an empty entry.
    std::vector<engine::TextureRef> cat_textures;
    engine::TextureRef fish;
    engine::TextureRef bg;
    engine::TextureRef backing;
    engine::TextureRef cookie_goal;
    engine::TextureRef discs;  // the tiles' soft discs, on the board's page while held here
    // What the board's tiles share: the ice and flowers, and the drawn-once effect frames
    // in a blank part of the board's page. Refilled in place by load_all, so tiles given it
    // before a reload follow it.
    std::shared_ptr<TileArt> tile_art = std::make_shared<TileArt>();
    static constexpr int STAMP_AREA_WIDTH = 1024, STAMP_AREA_HEIGHT = 768;  // pixels

    // (Re)loads everything with the cats of art set `cat_art` (CatArt::VARIANT_*), the
    // tiles' shared art too.
    // A picture that cannot be loaded is logged and left empty; loading goes on.
    void load_all(int cat_art = CatArt::VARIANT_CLASSIC);

    // The icon of a goal; COLLECT_COLOR shows the cat of `color` in art set `cat_art`.
    static std::string goal_icon_path(Goal goal, int color, int cat_art);
};
