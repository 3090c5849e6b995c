#pragma once
// Packs pictures into one texture (a page) at load, so that a scene drawn from them runs
// in one batch with the one-sampler shader: each picture comes back as a region of the
// page (Texture::region), drawn like the picture's own texture. Each part is framed by
// copies of its edge pixels, so linear filtering at its border never reaches a neighbour.
//
//   std::vector<const engine::Image*> images{&cat, &ice, &flower};
//   std::vector<engine::TextureRef> parts = engine::TextureAtlas::pack(images);

#include <span>
#include <vector>

#include "engine/image/image.h"
#include "engine/render/texture.h"

namespace engine {

class TextureAtlas {
public:
    TextureAtlas() = delete;

    static constexpr int MAX_SIZE = 4096;  // page side, pixels: within every GL ES 2 driver we run on
    static constexpr int FRAME = 2;        // copied edge pixels around each part

    // One region per image, in order; nullptr for a missing or empty image. All nullptr
    // (logged) when they do not fit one page.
    static std::vector<TextureRef> pack(std::span<const Image* const> images, const TextureOptions& options = {});
};

}  // namespace engine
