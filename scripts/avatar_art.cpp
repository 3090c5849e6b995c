#include "scripts/avatar_art.h"

#include "engine/image.h"

namespace {

engine::TextureRef load(const char* path) {
    auto image = engine::Image::load(path);
    return image ? engine::Texture::from_image(*image) : nullptr;
}

}  // namespace

engine::TextureRef AvatarArt::portrait(bool active) { return load(active ? PINK_PATH : BLUE_PATH); }

engine::TextureRef AvatarArt::portrait_green() { return load(GREEN_PATH); }
