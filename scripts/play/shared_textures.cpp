#include "scripts/play/shared_textures.h"

#include <memory>
#include <unordered_map>

#include "engine/image/image.h"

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
    if (!image) return nullptr;
    engine::TextureRef texture = engine::Texture::from_image(*image);
    slot = texture;
    return texture;
}
