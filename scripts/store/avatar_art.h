#pragma once
// The three packaged player portraits. Every banner shows the blue one; owners pick the
// green one for the viewer's own or the current profile. The profile's avatar index does
// not choose a portrait. A missing file gives nullptr, which draws nothing.

#include "engine/render/texture.h"

class AvatarArt {
public:
    static constexpr const char* BLUE_PATH = "assets/ui/avatar.png";
    static constexpr const char* PINK_PATH = "assets/ui/avatar_pink.png";
    static constexpr const char* GREEN_PATH = "assets/ui/avatar_green.png";

    AvatarArt() = delete;

    // The blue portrait; with `active` the pink one.
    static engine::TextureRef portrait(bool active = false);
    static engine::TextureRef portrait_green();
};
