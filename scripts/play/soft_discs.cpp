#include "scripts/play/soft_discs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr int OCTAGON = 8;
const float OCTAGON_APOTHEM = std::cos(PI / OCTAGON);  // of its corner radius

// The canvas draws a circle as a polygon of one side per 4 px of rim, at least 8, with a
// corner at angle 0; its rim fades over one pixel between the polygons half a pixel inside
// and outside the radius.
int sides_for(float radius_px) { return std::clamp(int(std::ceil(2 * PI * radius_px / 4)), OCTAGON, 128); }

// Corner radius (px) of the octagon a disc is drawn through: the canvas's own outline when
// that is an octagon, so not a pixel past it is touched; else one around the whole rim.
float octagon_reach(float radius_px) {
    const float rim = radius_px + 0.5f;
    return sides_for(radius_px) == OCTAGON ? rim : rim / OCTAGON_APOTHEM;
}

// Half the cell's edge: the octagon plus a transparent pixel, so filtering never reaches
// a neighbour.
int half_edge(float radius_px) { return int(std::ceil(octagon_reach(radius_px))) + 1; }

// The opacity of the canvas's rim at `offset` from the centre.
float rim_alpha(engine::Vec2 offset, float radius) {
    const float sector = 2 * PI / float(sides_for(radius));
    const float angle = std::atan2(offset.y, offset.x) + 2 * PI;
    const float from_middle = std::fmod(angle, sector) - sector * 0.5f;
    // Distance scaled so the polygon's edge reads as its corner radius.
    const float reach = offset.length() * std::cos(from_middle) / std::cos(sector * 0.5f);
    return std::clamp(radius + 0.5f - reach, 0.0f, 1.0f);
}

// The strip last made or shared; its holders keep it alive.
std::weak_ptr<engine::Texture>& shared_strip() {
    static std::weak_ptr<engine::Texture> shared;
    return shared;
}

}  // namespace

float SoftDiscs::radius_px(int k) { return RADIUS_MIN * std::exp2(float(k) / STEPS_PER_OCTAVE); }

engine::Rect2 SoftDiscs::cell(int k) {
    float x = 0;
    for (int i = 0; i < k; ++i) x += float(2 * half_edge(radius_px(i)));
    const float edge = float(2 * half_edge(radius_px(k)));
    return {{x, 0}, {edge, edge}};
}

engine::TextureRef SoftDiscs::strip() {
    if (engine::TextureRef texture = shared_strip().lock()) return texture;
    engine::TextureRef texture = engine::Texture::from_image(image());
    shared_strip() = texture;
    return texture;
}

void SoftDiscs::share(const engine::TextureRef& texture) { shared_strip() = texture; }

engine::Image SoftDiscs::image() {
    const engine::Rect2 last = cell(COUNT - 1);
    engine::Image image(int(last.end().x), int(last.size.y), {255, 255, 255, 0});
    for (int k = 0; k < COUNT; ++k) {
        const engine::Rect2 c = cell(k);
        const engine::Vec2 centre = c.position + c.size * 0.5f;
        const float radius = radius_px(k);
        for (int y = 0; y < int(c.size.y); ++y)
            for (int x = int(c.position.x); x < int(c.end().x); ++x) {
                const float a = rim_alpha(engine::Vec2{x + 0.5f, y + 0.5f} - centre, radius);
                image.set_pixel(x, y, {255, 255, 255, uint8_t(std::lround(a * 255))});
            }
    }
    return image;
}

void SoftDiscs::draw(engine::Canvas& canvas, const engine::Texture& strip, engine::Vec2 centre, float radius,
                     const engine::Color& color) {
    if (radius <= 0) return;
    const float px = canvas.pixel_size();
    const float on_screen = radius / px;
    if (on_screen > radius_px(COUNT - 1)) {
        canvas.draw_circle(centre, radius, color);
        return;
    }
    const int k = std::clamp(int(std::lround(STEPS_PER_OCTAVE * std::log2(on_screen / RADIUS_MIN))), 0, COUNT - 1);
    const engine::Rect2 src = cell(k);
    const engine::Vec2 middle = src.position + src.size * 0.5f;
    const float texels_per_unit = radius_px(k) / radius;  // disc k's radius lands on `radius`
    const float reach = octagon_reach(on_screen) * px;
    engine::Vec2 points[OCTAGON], uvs[OCTAGON];
    for (int i = 0; i < OCTAGON; ++i) {
        const engine::Vec2 corner = engine::Vec2::from_angle(2 * PI * float(i) / OCTAGON) * reach;
        points[i] = centre + corner;
        const engine::Vec2 texel = middle + corner * texels_per_unit;
        uvs[i] = {texel.x / strip.size().x, texel.y / strip.size().y};
    }
    canvas.draw_textured_polygon(points, uvs, strip, color);
}
