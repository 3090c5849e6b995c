/*
 * Clears backdrops by flood fill with an explicit stack, so large areas can't exhaust the call
 * stack. Each fill seeds border or corner cells, tests a pixel's colour, clears it and moves on to
 * its four neighbours. The fills differ in how they avoid revisiting cells: by the cleared pixel
 * itself or by a separate mark array. A last method tests each pixel alone, without any fill.
 */
#include "tools/art_kit/key_out.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace art {

namespace {

constexpr engine::Rgba8 KEYED{0, 0, 0, 0};

float unit(uint8_t c) { return c / 255.0f; }

struct Cell {
    int x, y;
};

// Border pixels: top and bottom rows column by column, then left and right columns.
std::vector<Cell> border_cells(int w, int h) {
    // Corner cells come up twice, so callers must cope with duplicates.
    std::vector<Cell> cells;
    for (int x = 0; x < w; ++x) {
        cells.push_back({x, 0});
        cells.push_back({x, h - 1});
    }
    for (int y = 0; y < h; ++y) {
        cells.push_back({0, y});
        cells.push_back({w - 1, y});
    }
    return cells;
}

bool inside(const engine::Image& img, Cell c) {
    return c.x >= 0 && c.y >= 0 && c.x < img.width() && c.y < img.height();
}

// Pushes without a bounds check; the fills test `inside` when they pop. Diagonals are left out, so
// a fill can't slip through a diagonal gap in an outline.
void push_neighbours(std::vector<Cell>& stack, Cell c) {
    stack.push_back({c.x + 1, c.y});
    stack.push_back({c.x - 1, c.y});
    stack.push_back({c.x, c.y + 1});
    stack.push_back({c.x, c.y - 1});
}

}  // namespace

int KeyOut::white_border(engine::Image& img, float threshold) {
    if (img.empty()) return 0;
    auto is_white = [threshold](engine::Rgba8 p) {
        // Strictly above: with 0.8 a byte of 204 fails and 205 passes.
        return unit(p.r) > threshold && unit(p.g) > threshold && unit(p.b) > threshold;
    };
    std::vector<Cell> stack = border_cells(img.width(), img.height());
    int keyed = 0;
    while (!stack.empty()) {
        Cell c = stack.back();
        stack.pop_back();
        if (!inside(img, c)) continue;
        engine::Rgba8 p = img.pixel(c.x, c.y);
        // A keyed pixel has alpha 0, so this test also stops repeat visits and ends the loop.
        if (p.a == 0 || !is_white(p)) continue;
        img.set_pixel(c.x, c.y, KEYED);
        ++keyed;
        push_neighbours(stack, c);
    }
    return keyed;
}

bool KeyOut::is_light_grey(engine::Rgba8 p) {
    float mx = unit(std::max({p.r, p.g, p.b}));
    float mn = unit(std::min({p.r, p.g, p.b}));
    // The mx > 0 test avoids dividing by zero on black. For (200, 190, 185) saturation is 15 / 200
    // = 0.075 and mx is 0.78, so it counts as light grey. Alpha plays no part.
    float saturation = mx > 0 ? (mx - mn) / mx : 0.0f;
    return saturation < 0.1f && mx > 0.55f;
}

int KeyOut::light_grey_corners(engine::Image& img) {
    if (img.empty()) return 0;
    int w = img.width(), h = img.height();
    std::vector<uint8_t> visited(static_cast<size_t>(w) * h, 0);
    std::vector<Cell> stack{{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
    int keyed = 0;
    while (!stack.empty()) {
        Cell c = stack.back();
        stack.pop_back();
        if (!inside(img, c)) continue;
        uint8_t& seen = visited[static_cast<size_t>(c.y) * w + c.x];
        // Marks rejected pixels too, so each is tested once, even when corners coincide in an
        // image one pixel wide.
        if (seen) continue;
        seen = 1;
        if (!is_light_grey(img.pixel(c.x, c.y))) continue;
        img.set_pixel(c.x, c.y, KEYED);
        ++keyed;
        push_neighbours(stack, c);
    }
    return keyed;
}

bool KeyOut::is_red_or_clear(engine::Rgba8 p) {
    // Alpha bytes 0 to 2 count as clear; 3 / 255 is already above 0.01.
    if (unit(p.a) <= 0.01f) return true;
    return unit(p.r) - unit(p.g) > 0.5f && unit(p.r) - unit(p.b) > 0.5f;
}

int KeyOut::red_border(engine::Image& img) {
    if (img.empty()) return 0;
    int w = img.width();
    std::vector<uint8_t> pushed(static_cast<size_t>(w) * img.height(), 0);
    std::vector<Cell> stack;
    // Marks a cell when it is pushed. The marks are essential: a keyed pixel is clear and so
    // passes the colour test again, and without them the fill would never end.
    auto offer = [&](Cell c) {
        if (!inside(img, c)) return;
        uint8_t& mark = pushed[static_cast<size_t>(c.y) * w + c.x];
        if (mark || !is_red_or_clear(img.pixel(c.x, c.y))) return;
        mark = 1;
        stack.push_back(c);
    };
    for (Cell c : border_cells(w, img.height())) offer(c);
    int keyed = 0;
    while (!stack.empty()) {
        Cell c = stack.back();
        stack.pop_back();
        img.set_pixel(c.x, c.y, KEYED);
        // Pixels that were already clear are counted as well.
        ++keyed;
        offer({c.x - 1, c.y});
        offer({c.x + 1, c.y});
        offer({c.x, c.y - 1});
        offer({c.x, c.y + 1});
    }
    return keyed;
}

int KeyOut::light_everywhere(engine::Image& img) {
    int keyed = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            engine::Rgba8 p = img.pixel(x, y);
            float r = unit(p.r), g = unit(p.g), b = unit(p.b);
            float luma = 0.299f * r + 0.587f * g + 0.114f * b;
            // Only r-g and g-b are compared, so r and b may differ by almost 0.16. Alpha isn't
            // checked: a second run counts the same pixels again.
            if (luma > 0.82f && std::fabs(r - g) < 0.08f && std::fabs(g - b) < 0.08f) {
                p.a = 0;
                img.set_pixel(x, y, p);
                ++keyed;
            }
        }
    }
    return keyed;
}

}  // namespace art
