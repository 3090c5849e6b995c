#pragma once
// The three art sets of the five cats, and the path of a cat colour's image in one. The
// device setting (Settings::cat_art_variant) says which set shows; whatever shows a cat
// passes it to cat_path or texture.

#include <string>

#include "engine/render/texture.h"

class CatArt {
public:
    static constexpr const char* CAT_TEXTURE_PATH = "assets/cats/cat_%d.png";        // classic
    static constexpr const char* CAT_V2_TEXTURE_PATH = "assets/cats/v2/cat_%d.png";  // wood
    static constexpr const char* CAT_RETRO_TEXTURE_PATH = "assets/cats/retro/cat_%d.png";
    static constexpr int VARIANT_CLASSIC = 0;
    static constexpr int VARIANT_WOOD = 1;
    static constexpr int VARIANT_RETRO = 2;

    CatArt() = delete;

    // The image path of cat colour `index` (0-4) in set `variant`; any variant other than
    // wood or retro reads as classic.
    static std::string cat_path(int variant, int index);
    // The shared texture of cat_path(variant, index), nullptr when it cannot be loaded.
    static engine::TextureRef texture(int variant, int index);
};
