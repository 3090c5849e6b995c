#include "scripts/play/game_assets.h"

#include "engine/base/log.h"
#include "scripts/rules/board.h"
#include "scripts/play/cat_art.h"
#include "scripts/play/shared_textures.h"
#include "scripts/play/tile.h"

namespace {

engine::TextureRef load_logged(const std::string& path) {
    engine::TextureRef texture = SharedTextures::load(path);
    if (!texture) engine::log_error("missing texture: %s", path.c_str());
    return texture;
}

}  // namespace

void GameAssets::load_all() {
    cat_textures.clear();
    for (int color = 0; color < Board::COLORS; ++color) cat_textures.push_back(load_logged(CatArt::cat_path(color)));
    cat_textures.push_back(load_logged(RAINBOW_TEXTURE_PATH));
    cat_textures.push_back(load_logged(CUBE_TEXTURE_PATH));
    for (int pad : {0, 0, 1}) cat_textures.push_back(cat_textures[pad]);

    Tile::ice_texture = load_logged(ICE_TEXTURE_PATH);
    Tile::flower_texture = load_logged(FLOWER_TEXTURE_PATH);
    Tile::blue_flower_texture = load_logged(BLUE_FLOWER_TEXTURE_PATH);

    bg = load_logged(BG_TEXTURE_PATH);
    fish = load_logged(FISH_TEXTURE_PATH);
    backing = load_logged(BACKING_TEXTURE_PATH);
    cookie_goal = load_logged(COOKIE_TEXTURE_PATH);
}

std::string GameAssets::goal_icon_path(Goal goal, int color) {
    switch (goal) {
        case Goal::COLLECT_COLOR: return CatArt::cat_path(color);
        case Goal::CLEAR_TOTAL: return RAINBOW_TEXTURE_PATH;
        case Goal::CLEAR_CUBES: return CUBE_TEXTURE_PATH;
        case Goal::CLEAR_ICE: return ICE_TEXTURE_PATH;
        case Goal::SCORE: return FISH_TEXTURE_PATH;
        case Goal::CLEAR_COOKIES: return COOKIE_TEXTURE_PATH;
    }
    engine::log_error("GameAssets.goal_icon_path: unhandled goal %d", static_cast<int>(goal));
    return ICE_TEXTURE_PATH;
}
