#pragma once
// Packaged pictures shared by path across the game's screens: loading a path again while
// something still holds its texture gives that same texture. Nothing is kept alive here,
// so textures go with their last holder, before the GL context does.
//
//   engine::TextureRef ice = SharedTextures::load("assets/cats/ice.png");  // nullptr if missing

#include <string>

#include "engine/render/texture.h"

class SharedTextures {
public:
    SharedTextures() = delete;

    // The texture of that file (PNG or SVG), nullptr when it cannot be read.
    static engine::TextureRef load(const std::string& path);
};
