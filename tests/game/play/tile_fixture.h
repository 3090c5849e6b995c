#pragma once
// Shared set-up of the tile tests: the kit's off-screen GL scene on the fixed clock, solid
// test pictures, a tile placed under the screen, and a render of the tree read back (or
// saved as tiles_<name>.png). The tiles' shared art is the fixture's, gone before the GL
// context is.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/image/image.h"
#include "engine/render/render_target.h"
#include "engine/core/tree_renderer.h"
#include "scripts/play/tile.h"
#include "tests/support/kit_fixture.h"

namespace tiles_test {

class TileTest : public kit_test::KitTest {
protected:
    static constexpr float EDGE = 64;  // tile edge, canvas units

    void TearDown() override { KitTest::TearDown(); }

    static engine::TextureRef solid(engine::Rgba8 color, int edge = 32) {
        return engine::Texture::from_image(engine::Image(edge, edge, color));
    }

    // A tile of EDGE x EDGE under the screen at `position`, run two frames.
    Tile& add_tile(engine::Vec2 position = {16, 16}, engine::Vec2 size = {EDGE, EDGE}) {
        auto tile = std::make_unique<Tile>();
        tile->set_art(art);
        return add(std::move(tile), position, size);
    }

    // The tree's top-left `size` units at 1x over a transparent background.
    engine::Image render(engine::Vec2 size = {96, 96}) {
        auto target = engine::RenderTarget::create({.width = int(size.x), .height = int(size.y)});
        EXPECT_TRUE(target);
        if (!target) return {};
        renderer.begin_frame(*target);
        engine::render_tree(tree->root(), renderer.canvas());
        renderer.end_frame();
        return target->read_pixels();
    }

    // What add_tile's tiles share; no overlays unless a test gives some.
    std::shared_ptr<TileArt> art = std::make_shared<TileArt>();
};

}  // namespace tiles_test
