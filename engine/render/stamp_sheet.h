#pragma once
// Drawings that repeat, drawn once. The first time a key is asked for, the drawing is made
// off-screen at the canvas's own pixel scale and kept in a part of an atlas page; from then
// on it costs one textured quad, in the same batch as the page's other pictures. A stamp
// composites like the drawing it holds, while the canvas neither turns nor stretches it,
// nothing modulates it and no material is set; otherwise draw() answers false and the
// caller draws the shapes itself. Each drawing is made at up to four offsets from the pixel
// grid, half a pixel apart, so linear filtering moves a stamp at most a quarter pixel.
// When the sheet is full it starts over, and the stamps in use are drawn again as they come.
//
//   StampSheet sheet(area);   // a transparent part of the page the scene draws from
//   auto paint = [&](Canvas& c) { c.draw_polyline(points, white, 3); };
//   if (!sheet.draw(canvas, key, bounds, at, 1, alpha, paint)) paint_at(canvas, at);

#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/canvas.h"
#include "engine/render/texture.h"

namespace engine {

class StampSheet {
public:
    // `area`: where the stamps go, transparent, in the page of the scene's other pictures.
    explicit StampSheet(TextureRef area) : _area(std::move(area)) {}

    // The picture `paint` draws inside `bounds` (its own units, the canvas's current units
    // scaled by `scale` about `at`), with its origin on `at` and its opacity times `alpha`.
    // `key` names the drawing; the same key must always paint the same thing. A scale near
    // 1 only mends what the key rounds off: the picture is made at the canvas's scale.
    // `paint` is called only when the stamp is made.
    template <typename Paint>
    bool draw(Canvas& canvas, uint64_t key, const Rect2& bounds, Vec2 at, float scale, float alpha,
              const Paint& paint) {
        const float pixels_per_unit = usable_scale(canvas);
        if (pixels_per_unit <= 0) return false;
        const Key stamp_key{key, int(std::lround(pixels_per_unit * 1024)), phase(canvas, at)};
        auto found = _stamps.find(stamp_key);
        const Stamp* stamp =
            found != _stamps.end() ? &found->second : make(canvas, stamp_key, bounds, pixels_per_unit, paint);
        if (stamp) put(canvas, *stamp, pixels_per_unit, at, scale, alpha);
        return stamp != nullptr;
    }
    // Forgets every stamp (their pixels stay until overdrawn).
    void clear();
    int count() const { return int(_stamps.size()); }

private:
    struct Key {
        uint64_t drawing = 0;
        int scale = 0;  // pixels per unit, in 1/1024
        int phase = 0;  // half pixels off the grid: bit 0 across, bit 1 down
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return size_t(k.drawing * 0x9e3779b97f4a7c15ull) ^ size_t(k.scale << 2 | k.phase);
        }
    };
    struct Stamp {
        PixelRect cell;  // in the area, pixels
        Vec2 offset;     // the cell's top-left corner from the picture's origin, pixels
    };
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    // Pixels per unit of a canvas stamps can go on; 0 for any other.
    float usable_scale(const Canvas& canvas) const;
    // The nearest half pixel off the grid at which `at` lands (Key::phase).
    static int phase(const Canvas& canvas, Vec2 at);
    static Vec2 phase_offset(int phase) { return {phase & 1 ? 0.5f : 0.f, phase & 2 ? 0.5f : 0.f}; }
    const Stamp* make(Canvas& canvas, const Key& key, const Rect2& bounds, float pixels_per_unit,
                      const std::function<void(Canvas&)>& paint);
    void put(Canvas& canvas, const Stamp& stamp, float pixels_per_unit, Vec2 at, float scale, float alpha);
    bool place(int width, int height, PixelRect& cell);

    TextureRef _area;
    std::unordered_map<Key, Stamp, KeyHash> _stamps;
    std::vector<Shelf> _shelves;
    int _free_y = 0;  // below the last shelf
};

}  // namespace engine
