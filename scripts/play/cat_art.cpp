/*
 * Chooses a path pattern by variant, puts the index into it unchecked and loads the result through
 * SharedTextures, so callers must keep index within 0-4.
 */
#include "scripts/play/cat_art.h"

#include "engine/base/log.h"
#include "scripts/play/shared_textures.h"

std::string CatArt::cat_path(int variant, int index) {
    const char* pattern = CAT_TEXTURE_PATH;
    if (variant == VARIANT_WOOD) pattern = CAT_V2_TEXTURE_PATH;
    if (variant == VARIANT_RETRO) pattern = CAT_RETRO_TEXTURE_PATH;
    return engine::format(pattern, index);
}

engine::TextureRef CatArt::texture(int variant, int index) { return SharedTextures::load(cat_path(variant, index)); }
