#pragma once
// Packaged pictures shared by path across the game's screens: loading a path again while
// something still holds its texture gives that same texture. Nothing is kept alive here,
// so textures go with their last holder, before the GL context does.
//
//   engine::TextureRef ice = SharedTextures::load("assets/cats/ice.png");  // nullptr if missing
//   auto board = SharedTextures::load_packed({cat_path, ice_path});      // one atlas page

#include <span>
#include <string>
#include <vector>

#include "engine/render/texture.h"

class SharedTextures {
public:
    SharedTextures() = delete;

    // The texture of that file (PNG or SVG), nullptr when it cannot be read.
    static engine::TextureRef load(const std::string& path);
    // The textures of those files as regions of one atlas page, so a scene drawn from them
    // batches with one sampler; a path already packed and still held keeps its region.
    // nullptr for a file that cannot be read; plain textures if they do not fit one page.
    // Pictures made in code (`extras`) go on the same page, after the files, never shared.
    static std::vector<engine::TextureRef> load_packed(std::span<const std::string> paths,
                                                       std::span<const engine::Image* const> extras = {});
};
