/*
 * Turns rectangles, arcs and polygons into points and triangle indices, keeping no state between
 * calls. The outline functions clear the caller's vectors before filling them, so old contents
 * never leak into a new shape. rounded_rect() uses the radii as given, so radii that may overlap
 * have to go through fit_radii() first. Triangulation works on a ring of indices that shrinks by
 * one vertex per step, while the polygon itself is only read.
 */
#include "engine/render/src/tessellator.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Shoelace sum. j starts at the last point, so the closing edge is counted too. Only the sign
// matters to triangulate(), which reads the winding from it. The span must not be empty.
float signed_area(std::span<const Vec2> p) {
    float area = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) area += p[j].cross(p[i]);
    return area * 0.5f;
}

// Inclusive of the edges, so a vertex touching an ear blocks it.
bool in_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

// The vertex at ring position i is an ear when the outline turns the positive way there and no
// other remaining vertex lies in the triangle it forms with its neighbours. This relies on
// triangulate() having put the ring in positive winding.
bool is_ear(std::span<const Vec2> p, const std::vector<uint16_t>& ring, size_t i) {
    size_t n = ring.size();
    Vec2 a = p[ring[(i + n - 1) % n]], b = p[ring[i]], c = p[ring[(i + 1) % n]];
    if ((b - a).cross(c - b) <= 0) return false;
    for (size_t k = 0; k < n; ++k) {
        if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
        Vec2 q = p[ring[k]];
        // Another vertex at the same position as a corner would count as inside, because the edges
        // are inclusive, and would block the ear for good where an outline touches itself.
        if (q == a || q == b || q == c) continue;
        if (in_triangle(q, a, b, c)) return false;
    }
    return true;
}

}  // namespace

// One scale, set by the tightest side, applies to all four corners, so their proportions survive.
// On a rectangle 100 wide and 200 tall, top radii of 80 and 40 give 100 / 120, and become about
// 66.7 and 33.3. Negative radii end up as 0.
Corners Tessellator::fit_radii(const Rect2& rect, const Corners& r) {
    float w = rect.size.x, h = rect.size.y;
    float scale = 1;
    auto limit = [&](float a, float b, float side) {
        if (a + b > side && a + b > 0) scale = std::min(scale, side / (a + b));
    };
    limit(r.top_left, r.top_right, w);
    limit(r.bottom_left, r.bottom_right, w);
    limit(r.top_left, r.bottom_left, h);
    limit(r.top_right, r.bottom_right, h);
    auto fit = [&](float v) { return std::max(0.f, v * scale); };
    return {fit(r.top_left), fit(r.top_right), fit(r.bottom_right), fit(r.bottom_left)};
}

void Tessellator::rounded_rect(const Rect2& rect, const Corners& radii, int detail, float offset,
                               std::vector<Vec2>& points, std::vector<Vec2>* normals) {
    detail = std::max(1, detail);
    Vec2 a = rect.position, b = rect.end();
    struct Corner {
        Vec2 center;
        float radius, start;
    } corners[4] = {
        {{a.x + radii.top_left, a.y + radii.top_left}, radii.top_left, PI},
        {{b.x - radii.top_right, a.y + radii.top_right}, radii.top_right, 1.5f * PI},
        {{b.x - radii.bottom_right, b.y - radii.bottom_right}, radii.bottom_right, 0},
        {{a.x + radii.bottom_left, b.y - radii.bottom_left}, radii.bottom_left, 0.5f * PI},
    };
    points.clear();
    if (normals) normals->clear();
    for (const Corner& c : corners) {
        // With radius 10 and offset -4 the corner keeps its centre and gets radius 6. With radius
        // 2 and offset -5 the radius stops at 0, and the remaining -3 moves the point 3 further in
        // along both sides, 5 from each edge.
        float r = std::max(0.f, c.radius + offset);
        // An inward offset larger than the radius moves the corner point in along both sides.
        Vec2 shift = c.radius + offset < 0
                         ? Vec2::from_angle(c.start + 0.25f * PI) * ((c.radius + offset) * std::sqrt(2.f))
                         : Vec2{};
        // Both ends of the quarter turn are included, and a corner of radius 0 still yields detail
        // + 1 coinciding points. The point count thus depends on detail alone, so outlines made
        // with different offsets can be paired point by point.
        for (int i = 0; i <= detail; ++i) {
            Vec2 n = Vec2::from_angle(c.start + 0.5f * PI * float(i) / float(detail));
            points.push_back(c.center + n * r + shift);
            if (normals) normals->push_back(n);
        }
    }
}

void Tessellator::arc(Vec2 center, float radius, float start, float end, int segments, std::vector<Vec2>& points) {
    points.clear();
    segments = std::max(1, segments);
    for (int i = 0; i <= segments; ++i) {
        float t = start + (end - start) * float(i) / float(segments);
        points.push_back(center + Vec2::from_angle(t) * radius);
    }
}

// A full turn at radius 50 is about 314 pixels long, which gives 79 segments. A radius of 2 would
// give 4 and is raised to 8.
int Tessellator::segments_for(float radius_px, float angle) {
    int n = int(std::ceil(std::abs(angle) * radius_px / 4.f));
    return std::clamp(n, 8, 128);
}

bool Tessellator::triangulate(std::span<const Vec2> polygon, std::vector<uint16_t>& indices,
                              std::vector<uint16_t>& ring) {
    indices.clear();
    if (polygon.size() < 3) return false;
    ring.resize(polygon.size());
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = uint16_t(i);
    // The ear test accepts only positive turns, so an outline wound the other way is walked
    // backwards. The triangles come out with the same winding either way.
    if (signed_area(polygon) < 0) std::reverse(ring.begin(), ring.end());
    while (ring.size() > 3) {
        size_t n = ring.size();
        bool clipped = false;
        // The scan stops at the first vertex removed, because n and the neighbours no longer match
        // the ring. Each round of the outer loop removes one vertex or returns, so it must end.
        for (size_t i = 0; i < n && !clipped; ++i) {
            Vec2 a = polygon[ring[(i + n - 1) % n]], b = polygon[ring[i]], c = polygon[ring[(i + 1) % n]];
            if ((b - a).cross(c - b) == 0) {  // collinear: adds no area
                ring.erase(ring.begin() + long(i));
                clipped = true;
            } else if (is_ear(polygon, ring, i)) {
                indices.insert(indices.end(), {ring[(i + n - 1) % n], ring[i], ring[(i + 1) % n]});
                ring.erase(ring.begin() + long(i));
                clipped = true;
            }
        }
        // A simple polygon always has an ear to clip, so a full pass without one means the outline
        // crosses itself.
        if (!clipped) return false;
    }
    Vec2 a = polygon[ring[0]], b = polygon[ring[1]], c = polygon[ring[2]];
    // The last three points may lie on one line; they then add no triangle, and the call still
    // succeeds.
    if ((b - a).cross(c - b) != 0) indices.insert(indices.end(), {ring[0], ring[1], ring[2]});
    return true;
}

}  // namespace engine
