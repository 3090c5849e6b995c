/*
 * Loads each path once and returns the same shared texture for later requests; options matter only
 * on the first.
 */
#include "engine/render/texture_cache.h"

#include "engine/base/log.h"

namespace engine {

TextureRef TextureCache::load(const std::string& path, const TextureOptions& options) {
    auto found = _textures.find(path);
    if (found != _textures.end()) return found->second;
    TextureRef texture;
    if (auto image = Image::load(path)) {
        texture = Texture::from_image(*image, options);
    } else {
        log_error("TextureCache.load: cannot load %s", path.c_str());
    }
    // A failed load is stored as null, so it is not retried or logged on every request.
    _textures.emplace(path, texture);
    return texture;
}

}  // namespace engine
