#include "scripts/play/game_assets.h"

#include "engine/base/log.h"
#include "scripts/rules/board.h"
#include "scripts/play/cat_art.h"
#include "scripts/play/shared_textures.h"
#include "scripts/play/soft_discs.h"

namespace {

engine::TextureRef load_logged(const std::string& path) {
    engine::TextureRef texture = SharedTextures::load(path);
    if (!texture) engine::log_error("missing texture: %s", path.c_str());
    return texture;
}

}  // namespace

// Everything a board cell draws with the default shader (the tiles' soft discs and effect
// stamps too) shares one atlas page, so the board is one batch with the one-sampler shader.
// The cookie stays apart: its bite shader reads the picture's own uvs.
void GameAssets::load_all(int cat_art) {
    std::vector<std::string> paths;
    for (int color = 0; color < Board::COLORS; ++color) paths.push_back(CatArt::cat_path(cat_art, color));
    for (const char* path : {RAINBOW_TEXTURE_PATH, CUBE_TEXTURE_PATH, ICE_TEXTURE_PATH, FLOWER_TEXTURE_PATH,
                             BLUE_FLOWER_TEXTURE_PATH, BACKING_TEXTURE_PATH})
        paths.emplace_back(path);
    const engine::Image disc_image = SoftDiscs::image();
    const engine::Image stamp_area(STAMP_AREA_WIDTH, STAMP_AREA_HEIGHT, {0, 0, 0, 0});
    const engine::Image* const extras[] = {&disc_image, &stamp_area};
    std::vector<engine::TextureRef> board = SharedTextures::load_packed(paths, extras);
    for (size_t i = 0; i < paths.size(); ++i)
        if (!board[i]) engine::log_error("missing texture: %s", paths[i].c_str());

    size_t next = Board::COLORS + 2;  // after the cats, rainbow and cube, in the order of `paths`
    cat_textures.assign(board.begin(), board.begin() + long(next));
    for (int pad : {0, 0, 1}) cat_textures.push_back(cat_textures[pad]);
    tile_art->ice = board[next++];
    tile_art->flower = board[next++];
    tile_art->blue_flower = board[next++];
    backing = board[next++];
    discs = board[next++];
    SoftDiscs::share(discs);
    tile_art->stamps = board[next] ? std::make_shared<engine::StampSheet>(board[next]) : nullptr;

    bg = load_logged(BG_TEXTURE_PATH);
    fish = load_logged(FISH_TEXTURE_PATH);
    cookie_goal = load_logged(COOKIE_TEXTURE_PATH);
}

std::string GameAssets::goal_icon_path(Goal goal, int color, int cat_art) {
    switch (goal) {
        case Goal::COLLECT_COLOR: return CatArt::cat_path(cat_art, color);
        case Goal::CLEAR_TOTAL: return RAINBOW_TEXTURE_PATH;
        case Goal::CLEAR_CUBES: return CUBE_TEXTURE_PATH;
        case Goal::CLEAR_ICE: return ICE_TEXTURE_PATH;
        case Goal::SCORE: return FISH_TEXTURE_PATH;
        case Goal::CLEAR_COOKIES: return COOKIE_TEXTURE_PATH;
    }
    engine::log_error("GameAssets.goal_icon_path: unhandled goal %d", static_cast<int>(goal));
    return ICE_TEXTURE_PATH;
}
