/*
 * Turns shapes, textures and lines in an item's own units into triangles for the batcher. A draw
 * method calls use_texture() first, which fixes the slot, alpha mode and uv area, and then an
 * emitter, which tints the colour and moves the points to target pixels. The emitters end in
 * Batcher::append(), so once one returns its input arrays may be reused. The scratch vectors are
 * shared among the methods, so an outline held in one lasts only until another step fills it.
 */
#include "engine/render/canvas.h"

#include <cmath>
#include <numbers>

#include "engine/render/src/batcher.h"
#include "engine/render/src/tessellator.h"

namespace engine {

namespace {

constexpr float TAU = 2 * std::numbers::pi_v<float>;
// Joins turning by more than about 151 degrees exceed this, since the cosine of half the turn
// drops below 1/4.
constexpr float MITER_LIMIT = 4;  // longest miter, in half widths

// Keeping the colour and dropping only alpha lets an edge fade out without shifting towards black.
Color transparent(const Color& c) { return c.with_alpha(0); }

}  // namespace

// --- State

void Canvas::reset(const Transform2D& canvas_to_pixel, int target_width, int target_height, bool flip_y) {
    // Clips and material from earlier drawing are dropped too, as clips are stored in pixels of
    // the target they were pushed for.
    _state.canvas_to_pixel = canvas_to_pixel;
    _state.transform = {};
    _state.to_pixel = canvas_to_pixel;
    _state.modulate = {};
    _state.target_width = target_width;
    _state.target_height = target_height;
    _state.flip_y = flip_y;
    _state.clips.clear();
    _state.material = nullptr;
}

// Replaces the item's transform instead of adding to it. Points go through `transform` first, then
// through canvas_to_pixel.
void Canvas::set_transform(const Transform2D& transform) {
    _state.transform = transform;
    _state.to_pixel = _state.canvas_to_pixel * transform;
}

void Canvas::set_modulate(const Color& modulate) { _state.modulate = modulate; }

// The clip is fixed in target pixels at the time of the push, so a later set_transform() does not
// move it. Intersecting with the enclosing clip, or the target's bounds, means a nested clip can
// only narrow the area.
void Canvas::push_clip(const Rect2& rect) {
    Rect2 box = _state.to_pixel.xform_box(rect);
    Rect2 outer = _state.clips.empty() ? Rect2{{}, {float(_state.target_width), float(_state.target_height)}}
                                       : _state.clips.back();
    _state.clips.push_back(box.intersection(outer));
}

void Canvas::pop_clip() {
    // A pop without a matching push is ignored.
    if (!_state.clips.empty()) _state.clips.pop_back();
}

void Canvas::set_material(const Material* material) { _state.material = material; }

int Canvas::draw_calls() const { return _batcher.draw_calls(); }

// Must run before the emitters and after any change of material or clip: it stores the slot, alpha
// mode and uv area they read, and passes the current clip to the batcher.
void Canvas::use_texture(const Texture* texture) {
    std::optional<PixelRect> scissor;
    if (!_state.clips.empty()) {
        const Rect2& c = _state.clips.back();
        // Edges are rounded, not the size, so clips that share an edge meet without a gap. A span
        // from 10.4 to 20.6 becomes 10 to 21, 11 pixels wide.
        int x0 = int(std::lround(c.position.x)), x1 = int(std::lround(c.end().x));
        int y0 = int(std::lround(c.position.y)), y1 = int(std::lround(c.end().y));
        // GL counts scissor rows from the bottom: on a target 100 high, a clip ending at y 30
        // starts at row 70. Flipped targets have row 0 at the top already.
        int y = _state.flip_y ? y0 : _state.target_height - y1;
        // GL rejects negative scissor sizes; an empty clip becomes size 0 and hides what is drawn.
        scissor = PixelRect{x0, y, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    _slot = float(_batcher.use(texture, _state.material, scissor));
    _premultiplied = texture && texture->is_premultiplied();
    _uv_rect = texture ? texture->uv_rect() : Rect2{{0, 0}, {1, 1}};
}

Color Canvas::tint(const Color& c) const {
    Color t = c * _state.modulate;
    // Premultiplied textures blend with factor GL_ONE, so alpha must already be in the colour:
    // white at alpha 0.5 becomes 0.5 in all four channels.
    if (_premultiplied) return {t.r * t.a, t.g * t.a, t.b * t.a, t.a};
    return t;
}

// Length of one target pixel in item units, from the transform's area scale. At double size the
// determinant is 4 and the result 0.5; uneven scaling gives the geometric mean. A collapsed
// transform yields 1 to avoid dividing by zero.
float Canvas::pixel_size() const {
    float det = std::abs(_state.to_pixel.x_axis.cross(_state.to_pixel.y_axis));
    return det > 0 ? 1.f / std::sqrt(det) : 1.f;
}

// --- Emitters: local points to batched vertices

void Canvas::emit_triangles(std::span<const Vec2> points, std::span<const Vec2> uvs, std::span<const uint16_t> indices,
                            const Color& color) {
    if (indices.empty()) return;
    uint16_t* out = nullptr;
    uint16_t base = 0;
    Vertex* v = _batcher.append(int(points.size()), int(indices.size()), out, base);
    if (!v) return;
    Color c = tint(color);
    // Uvs run from 0 to 1 over the texture and are mapped into _uv_rect, the part of the GL
    // texture it occupies. The untransformed point goes along as the local position for custom
    // shaders.
    for (size_t i = 0; i < points.size(); ++i)
        v[i] = {_state.to_pixel.xform(points[i]), uvs.empty() ? Vec2{} : _uv_rect.position + uvs[i] * _uv_rect.size,
                points[i], c, _slot};
    // Shapes share one vertex array, so indices are shifted by the shape's start: index 2 with
    // base 100 becomes 102.
    for (size_t i = 0; i < indices.size(); ++i) out[i] = uint16_t(base + indices[i]);
}

void Canvas::emit_quad(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], const Color& color) {
    // Corners must follow the outline in order, since both triangles share the diagonal from
    // corner 0 to corner 2.
    static constexpr uint16_t QUAD[6] = {0, 1, 2, 0, 2, 3};
    emit_triangles(corners, uvs, QUAD, color);
}

// Joins the first point to each later edge, so it suits convex outlines. Five points give three
// triangles; fewer than three give none, and nothing is drawn.
void Canvas::emit_fan(std::span<const Vec2> outline, const Color& color) {
    _scratch_indices.clear();
    for (size_t i = 1; i + 1 < outline.size(); ++i)
        _scratch_indices.insert(_scratch_indices.end(), {0, uint16_t(i), uint16_t(i + 1)});
    emit_triangles(outline, {}, _scratch_indices, color);
}

// A band between two outlines of equal length; colours fade from inner to outer.
void Canvas::emit_ring(std::span<const Vec2> inner, std::span<const Vec2> outer, const Color& inner_color,
                       const Color& outer_color, bool closed) {
    // The two outlines are paired by index, and `outer` must hold at least as many points as
    // `inner`.
    size_t n = inner.size();
    if (n < 2) return;
    uint16_t* out = nullptr;
    uint16_t base = 0;
    size_t segments = closed ? n : n - 1;
    Vertex* v = _batcher.append(int(2 * n), int(6 * segments), out, base);
    if (!v) return;
    Color ci = tint(inner_color), co = tint(outer_color);
    for (size_t i = 0; i < n; ++i) {
        v[2 * i] = {_state.to_pixel.xform(inner[i]), {}, inner[i], ci, _slot};
        v[2 * i + 1] = {_state.to_pixel.xform(outer[i]), {}, outer[i], co, _slot};
    }
    for (size_t s = 0; s < segments; ++s) {
        // Inner points sit at even places and outer ones at odd. With four points closed, the
        // modulo makes the last segment run from vertex 6 back to 0.
        auto a = uint16_t(base + 2 * s), b = uint16_t(base + 2 * ((s + 1) % n));
        uint16_t quad[6] = {a, uint16_t(a + 1), uint16_t(b + 1), a, uint16_t(b + 1), b};
        std::copy(std::begin(quad), std::end(quad), out + 6 * s);
    }
}

// Miter-joined band of `width` along the points, with a one-pixel feather on both sides
// when antialiased. Lines thinner than a pixel fade instead of shrinking.
void Canvas::emit_stroke(std::span<const Vec2> points, const Color& color, float width, bool closed, bool antialiased) {
    // Overwrites _scratch_a to _scratch_d, so `points` must not lie in any of them; callers with a
    // generated outline build it in _shape.
    std::vector<Vec2>& p = _scratch_a;
    p.clear();
    // Repeated points are dropped because a segment of no length has no normal.
    for (Vec2 q : points)
        if (p.empty() || !(q == p.back())) p.push_back(q);
    // A closed line may repeat its first point at the end; keeping it would make a zero-length
    // closing segment.
    if (closed && p.size() > 2 && p.front() == p.back()) p.pop_back();
    if (p.size() < 2) return;
    size_t n = p.size();
    closed = closed && n > 2;

    std::vector<Vec2>& offsets = _scratch_b;  // unit-width miter offset of each point
    offsets.resize(n);
    auto normal = [&](size_t i, size_t j) {
        Vec2 d = (p[j] - p[i]).normalized();
        return Vec2{-d.y, d.x};
    };
    for (size_t i = 0; i < n; ++i) {
        // The ends of an open line have one neighbour, so both normals are the same there and the
        // end is cut square.
        bool has_prev = closed || i > 0, has_next = closed || i + 1 < n;
        Vec2 n_prev = has_prev ? normal((i + n - 1) % n, i) : normal(i, i + 1);
        Vec2 n_next = has_next ? normal(i, (i + 1) % n) : n_prev;
        // The miter points midway between the two normals, and dividing by the cosine of half the
        // turn keeps the band's width through the corner. A right-angle turn has cosine 0.707, so
        // the offset is 1.414 long. A line that doubles back has normals that cancel, and a very
        // sharp turn would spike; both fall back to the next segment's normal.
        Vec2 miter = (n_prev + n_next).normalized();
        float cos_half = miter.dot(n_next);
        if (miter == Vec2{} || cos_half < 1.f / MITER_LIMIT) {
            miter = n_next;
            cos_half = 1;
        }
        offsets[i] = miter / cos_half;
    }

    float feather = antialiased ? pixel_size() : 0;
    Color c = color;
    if (feather > 0 && width < feather) {
        c.a *= width / feather;
        width = feather;
    }
    // The fade is centred on the true edge. A width of 4 with a feather of 1 is solid to 1.5 from
    // the middle and gone at 2.5.
    float solid = std::max(0.f, width * 0.5f - feather * 0.5f);
    float edge = width * 0.5f + feather * 0.5f;

    std::vector<Vec2>& left = _scratch_c;
    std::vector<Vec2>& right = _scratch_d;
    left.resize(n);
    right.resize(n);
    for (size_t i = 0; i < n; ++i) {
        left[i] = p[i] + offsets[i] * solid;
        right[i] = p[i] - offsets[i] * solid;
    }
    emit_ring(left, right, c, c, closed);
    if (feather <= 0) return;
    // `left` still holds the solid edge on this side, so only the faded edge is computed. The
    // other side needs both arrays refilled, which has to wait until this ring is emitted.
    for (size_t i = 0; i < n; ++i) right[i] = p[i] + offsets[i] * edge;
    emit_ring(left, right, c, transparent(c), closed);
    for (size_t i = 0; i < n; ++i) {
        left[i] = p[i] - offsets[i] * solid;
        right[i] = p[i] - offsets[i] * edge;
    }
    emit_ring(left, right, c, transparent(c), closed);
}

// --- Textures

void Canvas::draw_texture(const Texture& texture, const Rect2& dst, const Color& color) {
    draw_texture_region(texture, dst, {{}, texture.size()}, color);
}

void Canvas::draw_texture_region(const Texture& texture, const Rect2& dst, const Rect2& src, const Color& color) {
    use_texture(&texture);
    Vec2 ts = texture.size();
    Vec2 a = dst.position, b = dst.end();
    // `src` is in texture pixels: on a texture 64 wide, x from 16 to 48 becomes u from 0.25 to
    // 0.75.
    Vec2 ua{src.position.x / ts.x, src.position.y / ts.y}, ub{src.end().x / ts.x, src.end().y / ts.y};
    emit_quad({a, {b.x, a.y}, b, {a.x, b.y}}, {ua, {ub.x, ua.y}, ub, {ua.x, ub.y}}, color);
}

void Canvas::draw_nine_patch(const NinePatch& patch, const Rect2& dst, const Color& color) {
    if (!patch.texture) return;
    const Texture& texture = *patch.texture;
    // A region without a positive width and height stands for the whole texture.
    Rect2 src = patch.region.size.x > 0 && patch.region.size.y > 0 ? patch.region : Rect2{{}, texture.size()};
    Sides m = patch.margin;
    // Margins that do not fit shrink together, keeping their proportions.
    float sx = m.left + m.right > dst.size.x ? dst.size.x / (m.left + m.right) : 1;
    // Top and bottom margins of 30 each in a height of 40 are scaled by 2/3 to 20 each, leaving
    // the middle row no height.
    float sy = m.top + m.bottom > dst.size.y ? dst.size.y / (m.top + m.bottom) : 1;
    float xs[4] = {dst.position.x, dst.position.x + m.left * sx, dst.end().x - m.right * sx, dst.end().x};
    float ys[4] = {dst.position.y, dst.position.y + m.top * sy, dst.end().y - m.bottom * sy, dst.end().y};
    Vec2 ts = texture.size();
    // The texture side keeps the full margins, so corners that were shrunk on screen are squeezed,
    // not cropped.
    float us[4] = {src.position.x / ts.x, (src.position.x + m.left) / ts.x, (src.end().x - m.right) / ts.x,
                   src.end().x / ts.x};
    float vs[4] = {src.position.y / ts.y, (src.position.y + m.top) / ts.y, (src.end().y - m.bottom) / ts.y,
                   src.end().y / ts.y};
    std::vector<Vec2>& points = _scratch_a;
    std::vector<Vec2>& uvs = _scratch_b;
    points.clear();
    uvs.clear();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            points.push_back({xs[i], ys[j]});
            uvs.push_back({us[i], vs[j]});
        }
    _scratch_indices.clear();
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !patch.draw_center) continue;
            // The grid has four points per row, so the cell below and to the right of point `a`
            // uses a, a+1, a+5 and a+4. The centre cell is 5, 6, 10, 9.
            auto a = uint16_t(j * 4 + i);
            _scratch_indices.insert(_scratch_indices.end(),
                                    {a, uint16_t(a + 1), uint16_t(a + 5), a, uint16_t(a + 5), uint16_t(a + 4)});
        }
    use_texture(&texture);
    emit_triangles(points, uvs, _scratch_indices, color);
}

// --- Shapes

void Canvas::draw_rect(const Rect2& rect, const Color& color) {
    use_texture(nullptr);
    Vec2 a = rect.position, b = rect.end();
    emit_quad({a, {b.x, a.y}, b, {a.x, b.y}}, {Vec2{}, {}, {}, {}}, color);
}

void Canvas::draw_rect_outline(const Rect2& rect, const Color& color, float width) {
    // Moving the centre line in by half the width keeps the stroke inside the rect: 100 wide with
    // a width of 4, it runs from 2 to 98 and covers 0 to 100.
    float h = width * 0.5f;
    Vec2 a = rect.position + Vec2{h, h}, b = rect.end() - Vec2{h, h};
    const Vec2 corners[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
    use_texture(nullptr);
    emit_stroke(corners, color, width, true, false);
}

// Draws back to front: shadow, background, border, then the antialiased rim. emit_ring() pairs
// outlines point by point, so the rounded outlines are all built with the same detail.
void Canvas::draw_style_box(const StyleBoxFlat& style, const Rect2& rect) {
    use_texture(nullptr);
    Corners radii = Tessellator::fit_radii(rect, style.corner_radius);
    int detail = style.corner_detail;
    float feather = style.anti_aliased ? pixel_size() : 0;
    std::vector<Vec2>& inner = _scratch_c;
    std::vector<Vec2>& outer = _scratch_d;

    if (style.shadow_color.a > 0 && (style.shadow_size > 0 || !(style.shadow_offset == Vec2{}))) {
        Rect2 box{rect.position + style.shadow_offset, rect.size};
        Tessellator::rounded_rect(box, radii, detail, 0, inner);
        // A shadow that is only offset, with size 0, still gets a one-pixel soft edge when
        // antialiasing is on.
        Tessellator::rounded_rect(box, radii, detail, std::max(style.shadow_size, feather), outer);
        emit_fan(inner, style.shadow_color);
        emit_ring(inner, outer, style.shadow_color, transparent(style.shadow_color), true);
    }

    const Sides& bw = style.border_width;
    bool has_border = bw.left > 0 || bw.top > 0 || bw.right > 0 || bw.bottom > 0;
    Color edge_color = has_border ? style.border_color : style.bg_color;
    // The solid shape stops half a feather short of the rect, and the rim below ends half a
    // feather beyond it, so the fade straddles the true edge.
    Tessellator::rounded_rect(rect, radii, detail, -feather * 0.5f, outer);
    if (has_border) {
        Rect2 in{rect.position + Vec2{bw.left, bw.top},
                 {rect.size.x - bw.left - bw.right, rect.size.y - bw.top - bw.bottom}};
        // Each inner radius loses the wider of its two adjoining borders: radius 12 with borders 4
        // and 6 leaves 6, and a border wider than the radius gives a square corner.
        Corners ir{std::max(0.f, radii.top_left - std::max(bw.left, bw.top)),
                   std::max(0.f, radii.top_right - std::max(bw.right, bw.top)),
                   std::max(0.f, radii.bottom_right - std::max(bw.right, bw.bottom)),
                   std::max(0.f, radii.bottom_left - std::max(bw.left, bw.bottom))};
        // Borders thicker than the box would turn the inner rect inside out; it collapses to no
        // size instead, and the radii are then fitted to it again.
        in.size = {std::max(0.f, in.size.x), std::max(0.f, in.size.y)};
        Tessellator::rounded_rect(in, Tessellator::fit_radii(in, ir), detail, 0, inner);
        if (style.draw_center) emit_fan(inner, style.bg_color);
        emit_ring(inner, outer, style.border_color, style.border_color, true);
    } else if (style.draw_center) {
        emit_fan(outer, style.bg_color);
    }
    if (feather > 0 && (has_border || style.draw_center)) {
        // `inner` can be refilled here as the outer edge of the rim, because the background and
        // border are already copied into the batch.
        Tessellator::rounded_rect(rect, radii, detail, feather * 0.5f, inner);
        emit_ring(outer, inner, edge_color, transparent(edge_color), true);
    }
}

void Canvas::draw_circle(Vec2 center, float radius, const Color& color, int segments) {
    if (radius <= 0) return;
    float px = pixel_size();
    // The count follows the radius in target pixels, so it takes the current zoom into account.
    if (segments <= 0) segments = Tessellator::segments_for(radius / px, TAU);
    use_texture(nullptr);
    std::vector<Vec2>& solid = _scratch_c;
    std::vector<Vec2>& edge = _scratch_d;
    // With a pixel of 1 unit, radius 10 is solid to 9.5 and fades out at 10.5. A circle smaller
    // than half a pixel has its solid part shrink to the centre, leaving just the fade.
    Tessellator::arc(center, std::max(0.f, radius - px * 0.5f), 0, TAU, segments, solid);
    // A full turn ends where it began; the repeated point goes, since the closed ring joins the
    // last point to the first itself.
    solid.pop_back();
    emit_fan(solid, color);
    Tessellator::arc(center, radius + px * 0.5f, 0, TAU, segments, edge);
    edge.pop_back();
    emit_ring(solid, edge, color, transparent(color), true);
}

void Canvas::draw_circle_outline(Vec2 center, float radius, const Color& color, float width, int segments) {
    if (segments <= 0) segments = Tessellator::segments_for(radius / pixel_size(), TAU);
    Tessellator::arc(center, radius, 0, TAU, segments, _shape);
    _shape.pop_back();
    use_texture(nullptr);
    emit_stroke(_shape, color, width, true, true);
}

void Canvas::draw_arc(Vec2 center, float radius, float start_angle, float end_angle, const Color& color, float width,
                      int segments) {
    // The automatic count is based on the swept angle, not a full turn. Both end points are kept
    // and the stroke stays open.
    if (segments <= 0) segments = Tessellator::segments_for(radius / pixel_size(), end_angle - start_angle);
    Tessellator::arc(center, radius, start_angle, end_angle, segments, _shape);
    use_texture(nullptr);
    emit_stroke(_shape, color, width, false, true);
}

// --- Lines and polygons

void Canvas::draw_line(Vec2 from, Vec2 to, const Color& color, float width, bool antialiased) {
    const Vec2 points[2] = {from, to};
    use_texture(nullptr);
    emit_stroke(points, color, width, false, antialiased);
}

void Canvas::draw_polyline(std::span<const Vec2> points, const Color& color, float width, bool closed,
                           bool antialiased) {
    use_texture(nullptr);
    emit_stroke(points, color, width, closed, antialiased);
}

void Canvas::draw_polygon(std::span<const Vec2> points, const Color& color) {
    // The indices refer to `points` directly, so no vertices are added. No rim is drawn around the
    // polygon, so its edges are not feathered.
    Tessellator::triangulate(points, _scratch_indices, _scratch_ring);
    use_texture(nullptr);
    emit_triangles(points, {}, _scratch_indices, color);
}

void Canvas::draw_textured_polygon(std::span<const Vec2> points, std::span<const Vec2> uvs, const Texture& texture,
                                   const Color& color) {
    // emit_triangles() reads one uv for each point, so lists of different lengths draw nothing.
    if (uvs.size() != points.size()) return;
    Tessellator::triangulate(points, _scratch_indices, _scratch_ring);
    use_texture(&texture);
    emit_triangles(points, uvs, _scratch_indices, color);
}

void Canvas::draw_textured_mesh(std::span<const Vec2> points, std::span<const Vec2> uvs,
                                std::span<const uint16_t> indices, const Texture& texture, const Color& color) {
    if (uvs.size() != points.size() || indices.size() % 3 != 0) return;
    // The indices come from the caller, and one past the end would reach beyond this mesh's
    // vertices in the shared batch. A single bad index drops the whole mesh before anything is
    // queued.
    for (uint16_t i : indices)
        if (i >= points.size()) return;
    use_texture(&texture);
    emit_triangles(points, uvs, indices, color);
}

}  // namespace engine
