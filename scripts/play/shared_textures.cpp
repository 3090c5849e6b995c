/*
 * Keeps one map from path to weak texture reference, which both loaders read and write. A single
 * load reuses whatever texture the path still has, while the packed load accepts a held texture
 * only if it is already an atlas region. Otherwise it reads the file again, packs it and replaces
 * the slot, so later calls of either loader get the newer texture.
 */
#include "scripts/play/shared_textures.h"

#include <memory>
#include <unordered_map>

#include "engine/image/image.h"
#include "engine/render/texture_atlas.h"

namespace {

std::unordered_map<std::string, std::weak_ptr<engine::Texture>>& held() {
    static std::unordered_map<std::string, std::weak_ptr<engine::Texture>> textures;
    return textures;
}

}  // namespace

engine::TextureRef SharedTextures::load(const std::string& path) {
    std::weak_ptr<engine::Texture>& slot = held()[path];
    if (engine::TextureRef texture = slot.lock()) return texture;
    std::optional<engine::Image> image = engine::Image::load(path);
    // The slot stays empty after a failed read, so the next call tries the file again.
    if (!image) return nullptr;
    engine::TextureRef texture = engine::Texture::from_image(*image);
    slot = texture;
    return texture;
}

std::vector<engine::TextureRef> SharedTextures::load_packed(std::span<const std::string> paths,
                                                            std::span<const engine::Image* const> extras) {
    std::vector<engine::TextureRef> textures(paths.size() + extras.size());
    // Sized once and not grown, because pending points into its elements until the last loop ends.
    std::vector<std::optional<engine::Image>> images(paths.size());
    std::vector<const engine::Image*> pending(paths.size(), nullptr);
    pending.insert(pending.end(), extras.begin(), extras.end());
    for (size_t i = 0; i < paths.size(); ++i) {
        engine::TextureRef texture = held()[paths[i]].lock();
        if (texture && texture->is_region()) textures[i] = texture;
        else if ((images[i] = engine::Image::load(paths[i]))) pending[i] = &*images[i];
    }
    std::vector<engine::TextureRef> packed = engine::TextureAtlas::pack(pending);
    for (size_t i = 0; i < pending.size(); ++i) {
        // Null means a region reused from the map or an unreadable file; textures[i] already holds
        // the right answer for both.
        if (!pending[i]) continue;
        textures[i] = packed[i] ? packed[i] : engine::Texture::from_image(*pending[i]);
        if (i < paths.size()) held()[paths[i]] = textures[i];
    }
    return textures;
}
