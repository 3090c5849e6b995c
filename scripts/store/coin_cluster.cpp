/*
 * Looks up a fixed layout for the tier and paints its coins in array order, so later entries cover
 * earlier ones. One texture serves both passes of a coin: first shifted and tinted as the shadow,
 * then in place at full colour. The constructor holds the tier within 1..3, so the lookup at draw
 * time has a table for it.
 */
#include "scripts/store/coin_cluster.h"

#include <algorithm>
#include <numbers>
#include <span>

#include "engine/render/canvas.h"

namespace {

// Back to front.
constexpr CoinCluster::Coin TIER_1[] = {{{0, 0}, 1.0f, -6}};
constexpr CoinCluster::Coin TIER_2[] = {{{-20, -3}, 0.72f, -17}, {{16, 5}, 1.0f, 9}};
constexpr CoinCluster::Coin TIER_3[] = {{{-25, -5}, 0.66f, -22}, {{20, -7}, 0.8f, 16}, {{-2, 9}, 1.0f, -5}};

std::span<const CoinCluster::Coin> coins_of(int tier) {
    if (tier == 1) return TIER_1;
    if (tier == 2) return TIER_2;
    return TIER_3;
}

}  // namespace

CoinCluster::CoinCluster(engine::TextureRef coin, int tier) : _coin(std::move(coin)), _tier(std::clamp(tier, 1, 3)) {
    set_mouse_filter(MouseFilter::Ignore);
}

void CoinCluster::draw(engine::Canvas& canvas) {
    if (!_coin) return;
    // draw_coin replaces the canvas transform instead of adding to it, so both passes start from
    // this saved one, and it must be put back after the loop.
    const engine::Transform2D base = canvas.transform();
    for (const Coin& coin : coins_of(_tier)) {
        draw_coin(canvas, base, coin, SHADOW_SHIFT, engine::Color{0, 0, 0, SHADOW_ALPHA});
        draw_coin(canvas, base, coin, {0, 0}, engine::Color{});
    }
    canvas.set_transform(base);
}

void CoinCluster::draw_coin(engine::Canvas& canvas, const engine::Transform2D& base, const Coin& coin,
                            engine::Vec2 shift, const engine::Color& tint) const {
    // A coin at scale 0.72 is 46 * 0.72 = 33.12 units wide.
    const float side = COIN_BASE * coin.scale;
    const engine::Vec2 centre = size() * 0.5f + coin.offset + shift;
    const float radians = coin.degrees * std::numbers::pi_v<float> / 180;
    // Turn about the coin's own centre.
    canvas.set_transform(base * engine::Transform2D::make(centre, radians, {1, 1}));
    canvas.draw_texture(*_coin, {{-side / 2, -side / 2}, {side, side}}, tint);
}
