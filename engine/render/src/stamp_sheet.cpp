#include "engine/render/stamp_sheet.h"

#include <cmath>

namespace engine {

namespace {

constexpr float SQUARE = 1e-4f;  // how far from a turn-free, even scale a transform may be
constexpr int MARGIN = 2;        // transparent pixels around a picture: its half-pixel phase, and filtering

// Pixels per unit of a transform that only scales evenly and moves; 0 for any other.
float even_scale(const Transform2D& t) {
    const float s = t.x_axis.x;
    if (!(s > 0)) return 0;
    const bool even = std::abs(t.x_axis.y) <= SQUARE * s && std::abs(t.y_axis.x) <= SQUARE * s &&
                      std::abs(t.y_axis.y - s) <= SQUARE * s;
    return even ? s : 0;
}

}  // namespace

float StampSheet::usable_scale(const Canvas& canvas) const {
    if (!_area || canvas.material() || !(canvas.modulate() == Color{1, 1, 1, 1})) return 0;
    return even_scale(canvas.pixel_transform());
}

int StampSheet::phase(const Canvas& canvas, Vec2 at) {
    const Vec2 pixel = canvas.pixel_transform().xform(at);
    auto half = [](float v) { return int(std::lround((v - std::floor(v)) * 2)) % 2; };  // 1 beyond a quarter
    return half(pixel.x) | half(pixel.y) << 1;
}

void StampSheet::put(Canvas& canvas, const Stamp& stamp, float pixels_per_unit, Vec2 at, float scale, float alpha) {
    const float unit = scale / pixels_per_unit;  // of a stamp pixel, in canvas units
    const PixelRect& c = stamp.cell;
    const Rect2 dst{at + stamp.offset * unit, Vec2{float(c.width), float(c.height)} * unit};
    canvas.draw_texture_region(*_area, dst, {{float(c.x), float(c.y)}, {float(c.width), float(c.height)}},
                               {1, 1, 1, alpha});
}

const StampSheet::Stamp* StampSheet::make(Canvas& canvas, const Key& key, const Rect2& bounds, float pixels_per_unit,
                                          const std::function<void(Canvas&)>& paint) {
    const int x0 = int(std::floor(bounds.position.x * pixels_per_unit)) - MARGIN;
    const int y0 = int(std::floor(bounds.position.y * pixels_per_unit)) - MARGIN;
    const int x1 = int(std::ceil(bounds.end().x * pixels_per_unit)) + MARGIN;
    const int y1 = int(std::ceil(bounds.end().y * pixels_per_unit)) + MARGIN;
    PixelRect cell;
    if (!place(x1 - x0, y1 - y0, cell)) {
        clear();
        if (!place(x1 - x0, y1 - y0, cell)) return nullptr;
    }
    const Vec2 offset = Vec2{float(x0), float(y0)} - phase_offset(key.phase);
    const Transform2D to_pixel{{pixels_per_unit, 0}, {0, pixels_per_unit}, -offset};
    const Image picture = canvas.draw_offscreen(cell.width, cell.height, to_pixel, paint);
    if (picture.empty()) return nullptr;
    _area->update_part(picture, cell.x, cell.y);
    return &_stamps.insert_or_assign(key, Stamp{cell, offset}).first->second;
}

// Shelves of stamps of about one height, each as wide as the area.
bool StampSheet::place(int width, int height, PixelRect& cell) {
    if (width > _area->width()) return false;
    for (Shelf& shelf : _shelves) {
        if (height > shelf.height || height * 4 < shelf.height * 3 || shelf.x + width > _area->width()) continue;
        cell = {shelf.x, shelf.y, width, height};
        shelf.x += width;
        return true;
    }
    if (_free_y + height > _area->height()) return false;
    _shelves.push_back({_free_y, height, width});
    cell = {0, _free_y, width, height};
    _free_y += height;
    return true;
}

void StampSheet::clear() {
    _stamps.clear();
    _shelves.clear();
    _free_y = 0;
}

}  // namespace engine
