#pragma once
// Textures by file path: the same path always gives the same texture, loaded once through
// Image::load. A path that fails to load is remembered as missing (logged once) so a
// frame never re-reads the disk for it.
//
//   engine::TextureRef cat = renderer.textures().load("assets/cats/cat_0.png");
//   if (cat) canvas.draw_texture(*cat, rect);   // a missing texture draws nothing

#include <string>
#include <unordered_map>

#include "engine/render/texture.h"

namespace engine {

class TextureCache {
public:
    // The texture of that file, or nullptr when it cannot be loaded. Options count on the
    // first load of a path only.
    TextureRef load(const std::string& path, const TextureOptions& options = {});
    // Drops the cache's references; textures still held elsewhere stay alive.
    void clear() { _textures.clear(); }
    size_t size() const { return _textures.size(); }

private:
    std::unordered_map<std::string, TextureRef> _textures;
};

}  // namespace engine
