/*
 * Small value types whose operations hand back new values, except for the compound assignments of
 * Vec2, which change it in place. Rect2 keeps a corner and a size and derives its far edge on
 * demand, so moving it means changing position alone. Transform2D is built on Vec2: its two axes
 * are the images of the unit vectors, and composing, inverting and boxing all go through xform or
 * basis_xform. Nothing here allocates or keeps shared state.
 */
#pragma once
// Plain 2D value types shared by the whole engine: points, rectangles, colours and
// affine transforms. Canvas units; y grows downward; angles in radians, positive turns
// clockwise on screen.

#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Component by component, as for a separate scale on each axis; dot() gives the scalar
    // product.
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact float comparison with no tolerance, so results reached by different arithmetic may
    // compare unequal.
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when o points clockwise on screen from this vector: (1,0) cross (0,1) is 1. Zero
    // when the two are parallel.
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    // The angle of the vector, atan2(y, x).
    float angle() const { return std::atan2(y, x); }
    // A zero vector stays zero, which avoids dividing by a zero length.
    Vec2 normalized() const {
        float l = length();
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    Vec2 rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        // With y downward, (1,0) turned by a quarter turn becomes about (0,1), pointing down the
        // screen.
        return {x * c - y * s, x * s + y * c};
    }
    static Vec2 from_angle(float radians) { return {std::cos(radians), std::sin(radians)}; }
};

// t is not clamped: values outside 0..1 extrapolate beyond a or b.
constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

struct Rect2 {
    Vec2 position;  // top-left corner
    Vec2 size;

    constexpr Vec2 end() const { return position + size; }
    constexpr Vec2 center() const { return position + size * 0.5f; }
    // Left and top edges are inside, right and bottom are outside, so a point on the border of two
    // adjoining rectangles belongs to one. With x 0 and width 10, 0 is in and 10 is out; an empty
    // rectangle holds no point.
    constexpr bool has_point(Vec2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    // Moves each side outward, so both dimensions change by twice the amount. A negative value
    // shrinks, and the size is not held at zero.
    constexpr Rect2 grow(float by) const {
        return {{position.x - by, position.y - by}, {size.x + 2 * by, size.y + 2 * by}};
    }
    Rect2 intersection(const Rect2& o) const {
        Vec2 a{std::max(position.x, o.position.x), std::max(position.y, o.position.y)};
        Vec2 b{std::min(end().x, o.end().x), std::min(end().y, o.end().y)};
        // Rectangles that do not overlap give a zero extent on the separated axis instead of a
        // negative one: spans 0..4 and 6..9 give x 6, width 0.
        return {a, {std::max(0.f, b.x - a.x), std::max(0.f, b.y - a.y)}};
    }
    // The smallest rectangle holding both.
    Rect2 merge(const Rect2& o) const {
        // An empty rectangle still counts with its position, so merging with a default Rect2 pulls
        // the result to include (0,0).
        Vec2 a{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        Vec2 b{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return {a, b - a};
    }
    constexpr bool operator==(const Rect2&) const = default;
};

// Linear RGBA; components may exceed 1 to brighten when used as a modulate.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // From 0xRRGGBB or 0xRRGGBBAA (has_alpha) integers, as palettes are written.
    static constexpr Color hex(unsigned rgb, float alpha = 1.f) {
        // Only the low 24 bits are read and alpha comes from the parameter: 0xff8000 gives about
        // (1, 0.5, 0).
        return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
    }
    static constexpr Color rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
};

constexpr Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// 2D affine transform: p' = x_axis * p.x + y_axis * p.y + origin.
struct Transform2D {
    Vec2 x_axis{1, 0};
    Vec2 y_axis{0, 1};
    Vec2 origin{0, 0};

    constexpr Vec2 xform(Vec2 p) const { return x_axis * p.x + y_axis * p.y + origin; }
    // The box around the rectangle's corners once transformed.
    Rect2 xform_box(const Rect2& r) const {
        // All four corners are needed, since a rotation can make any of them the extreme one.
        Vec2 corners[4] = {xform(r.position), xform({r.end().x, r.position.y}), xform(r.end()),
                           xform({r.position.x, r.end().y})};
        Vec2 lo = corners[0], hi = corners[0];
        for (Vec2 c : corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
        return {lo, hi - lo};
    }
    // Leaves the origin out, for directions and offsets that must not be moved.
    constexpr Vec2 basis_xform(Vec2 v) const { return x_axis * v.x + y_axis * v.y; }
    // The right operand acts first: (a * b).xform(p) equals a.xform(b.xform(p)) up to rounding.
    // Moving by (10,0) times scaling by 2 takes (1,0) to (12,0).
    constexpr Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x_axis), basis_xform(o.y_axis), xform(o.origin)};
    }
    Transform2D inverse() const {
        float det = x_axis.cross(y_axis);
        // A basis with no area, such as a scale of 0 on one axis, cannot be undone; the identity
        // comes back instead.
        if (det == 0) return {};
        float inv = 1.0f / det;
        Vec2 ix{y_axis.y * inv, -x_axis.y * inv};
        Vec2 iy{-y_axis.x * inv, x_axis.x * inv};
        Transform2D t{ix, iy, {}};
        // Undoing p' = B p + origin gives p = B⁻¹ p' - B⁻¹ origin, so the new basis must be in
        // place before the origin is computed.
        t.origin = -t.basis_xform(origin);
        return t;
    }
    // Translate, then rotate (radians, clockwise on screen), then scale about the origin.
    static Transform2D make(Vec2 position, float rotation, Vec2 scale) {
        float c = std::cos(rotation), s = std::sin(rotation);
        // A point is scaled first, then rotated, then moved: position (5,0), a quarter turn and
        // scale (2,1) take (1,0) to (2,0), then (0,2), then (5,2).
        return {{c * scale.x, s * scale.x}, {-s * scale.y, c * scale.y}, position};
    }
    static constexpr Transform2D translation(Vec2 p) { return {{1, 0}, {0, 1}, p}; }
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace engine
