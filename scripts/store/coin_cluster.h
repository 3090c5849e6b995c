#pragma once
// The little heap of coins on a store row: one, two or three tilted coins by the pack's
// tier, each over a soft black copy of itself. Sized by its owner (CLUSTER_W x CLUSTER_H).
//
//   auto& coins = row.add_child(std::make_unique<CoinCluster>(coin_texture, tier));

#include "engine/ui/control.h"
#include "engine/render/texture.h"

class CoinCluster : public engine::Control {
public:
    static constexpr float COIN_BASE = 46;                // units, a coin at scale 1
    static constexpr engine::Vec2 SHADOW_SHIFT = {2, 4};  // units
    static constexpr float SHADOW_ALPHA = 0.22f;

    // One coin: offset from the box's centre (units), scale, angle in degrees.
    struct Coin {
        engine::Vec2 offset;
        float scale;
        float degrees;
    };

    // `tier` is clamped to 1..3.
    CoinCluster(engine::TextureRef coin, int tier);

    int tier() const { return _tier; }
    void draw(engine::Canvas& canvas) override;

private:
    void draw_coin(engine::Canvas& canvas, const engine::Transform2D& base, const Coin& coin, engine::Vec2 shift,
                   const engine::Color& tint) const;

    engine::TextureRef _coin;
    int _tier;
};
