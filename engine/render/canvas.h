#pragma once
// The immediate drawing API a node's draw(Canvas&) uses. Every call turns into triangles
// for the renderer's one sprite batcher, which issues a GL draw only when the material,
// the clip or the blend changes, or a run would need a ninth texture. Coordinates are canvas units in the space of the
// current transform; colours are straight alpha and multiplied by the modulate.
//
// [SECTION] State: set_transform, set_modulate, push_clip/pop_clip, set_material
// [SECTION] Textures: draw_texture, draw_texture_region, draw_nine_patch
// [SECTION] Shapes: draw_rect, draw_rect_outline, draw_style_box, draw_circle, draw_arc
// [SECTION] Lines and polygons: draw_line, draw_polyline, draw_polygon, draw_textured_polygon,
//           draw_textured_mesh
// [SECTION] Text: draw_text, draw_text_layout (engine/render/src/canvas_text.cpp)
// [SECTION] Off-screen pictures: draw_offscreen
//
// The canvas is made and owned by the Renderer; use it between begin_frame and end_frame.
// It keeps no pointer past end_frame: a material passed to set_material must live until
// the next set_material or end_frame. Draw calls with a material sample one texture only.

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/render/canvas_text.h"
#include "engine/text/font.h"
#include "engine/base/geometry.h"
#include "engine/render/material.h"
#include "engine/render/style_box_flat.h"
#include "engine/render/texture.h"

namespace engine {

class Batcher;
class Renderer;

class Canvas {
public:
    // --- State (used by the tree renderer for each node)
    void set_transform(const Transform2D& transform);  // item space to canvas units
    const Transform2D& transform() const { return _state.transform; }
    // Item space to the target's pixels.
    const Transform2D& pixel_transform() const { return _state.to_pixel; }
    void set_modulate(const Color& modulate);  // multiplies every colour drawn
    const Color& modulate() const { return _state.modulate; }
    // Restricts drawing to the rectangle (current transform's space, its bounding box),
    // intersected with the enclosing clip. Scissor, so axis-aligned in pixels.
    void push_clip(const Rect2& rect);
    void pop_clip();
    // The material of the following draws; nullptr for the default shader.
    void set_material(const Material* material);
    const Material* material() const { return _state.material; }

    // --- Textures
    // The whole texture stretched into dst.
    void draw_texture(const Texture& texture, const Rect2& dst, const Color& color = {});
    // The part src (texture pixels) stretched into dst.
    void draw_texture_region(const Texture& texture, const Rect2& dst, const Rect2& src, const Color& color = {});
    void draw_nine_patch(const NinePatch& patch, const Rect2& dst, const Color& color = {});

    // --- Shapes
    void draw_rect(const Rect2& rect, const Color& color);
    void draw_rect_outline(const Rect2& rect, const Color& color, float width = 1);
    void draw_style_box(const StyleBoxFlat& style, const Rect2& rect);
    // segments <= 0 picks a count from the radius.
    void draw_circle(Vec2 center, float radius, const Color& color, int segments = 0);
    void draw_circle_outline(Vec2 center, float radius, const Color& color, float width = 1, int segments = 0);
    // An open arc from start_angle to end_angle (radians, clockwise on screen).
    void draw_arc(Vec2 center, float radius, float start_angle, float end_angle, const Color& color, float width = 1,
                  int segments = 0);

    // --- Lines and polygons (antialiased: a one-pixel soft edge)
    void draw_line(Vec2 from, Vec2 to, const Color& color, float width = 1, bool antialiased = true);
    void draw_polyline(std::span<const Vec2> points, const Color& color, float width = 1, bool closed = false,
                       bool antialiased = true);
    // A simple polygon (convex or concave, no self-intersection), filled by ear clipping.
    void draw_polygon(std::span<const Vec2> points, const Color& color);
    // The same with the texture mapped by per-point uvs (0..1).
    void draw_textured_polygon(std::span<const Vec2> points, std::span<const Vec2> uvs, const Texture& texture,
                               const Color& color = {});
    // Triangles given as index triples into points, which share their uvs (0..1): a mesh whose
    // pieces meet at shared vertices, sent as one run without tessellating.
    void draw_textured_mesh(std::span<const Vec2> points, std::span<const Vec2> uvs, std::span<const uint16_t> indices,
                            const Texture& texture, const Color& color = {});

    // --- Text (colour glyphs keep their colours, taking only the colour's alpha)
    // The text with its box's top-left corner at `position`, wrapped and aligned by options.
    void draw_text(const Font& font, float size, Vec2 position, std::string_view text, const Color& color = {},
                   const TextOutline& outline = {}, const TextOptions& options = {});
    // Text laid out before by Font::layout, its box's top-left corner at `position`.
    void draw_text_layout(const TextLayout& layout, Vec2 position, const Color& color = {},
                          const TextOutline& outline = {});

    // --- Off-screen pictures
    // What `paint` draws on this canvas, as a transparent picture of width x height pixels
    // (straight alpha, rows top to bottom), made in the middle of a frame: paint's units
    // reach the picture's pixels through `to_pixel`, and the frame's state comes back
    // unchanged after. An empty image (logged) without the renderer's GL target.
    Image draw_offscreen(int width, int height, const Transform2D& to_pixel, const std::function<void(Canvas&)>& paint);

    // GL draw calls issued since the renderer's begin_frame.
    int draw_calls() const;
    // The edge of one target pixel in the current transform's units (for pixel-exact detail).
    float pixel_size() const;

private:
    friend class Renderer;
    Canvas(Batcher& batcher, Renderer& renderer) : _batcher(batcher), _renderer(renderer) {}
    void reset(const Transform2D& canvas_to_pixel, int target_width, int target_height, bool flip_y);

    void use_texture(const Texture* texture);
    Color tint(const Color& c) const;
    void emit_quad(const Vec2 (&corners)[4], const Vec2 (&uvs)[4], const Color& color);
    void emit_fan(std::span<const Vec2> outline, const Color& color);
    void emit_ring(std::span<const Vec2> inner, std::span<const Vec2> outer, const Color& inner_color,
                   const Color& outer_color, bool closed);
    void emit_stroke(std::span<const Vec2> points, const Color& color, float width, bool closed, bool antialiased);
    void emit_triangles(std::span<const Vec2> points, std::span<const Vec2> uvs, std::span<const uint16_t> indices,
                        const Color& color);

    // Everything a nested frame saves and restores.
    struct State {
        Transform2D canvas_to_pixel;
        Transform2D transform;
        Transform2D to_pixel;  // canvas_to_pixel * transform
        Color modulate;
        int target_width = 0, target_height = 0;
        bool flip_y = false;       // render targets: GL row 0 is the top
        std::vector<Rect2> clips;  // pixel rectangles, innermost last
        const Material* material = nullptr;
    };

    Batcher& _batcher;
    Renderer& _renderer;  // for off-screen frames
    State _state;
    float _slot = 0;                 // batcher slot of the texture being drawn
    bool _premultiplied = false;     // that texture holds premultiplied colour
    Rect2 _uv_rect{{0, 0}, {1, 1}};  // where its uvs 0..1 lie in the GL texture (regions)
    // Scratch buffers reused across calls so a steady frame does not allocate.
    std::vector<Vec2> _scratch_a, _scratch_b, _scratch_c, _scratch_d;
    std::vector<Vec2> _shape;  // outlines handed to emit_stroke, which uses the scratch buffers
    std::vector<uint16_t> _scratch_indices, _scratch_ring;
    std::shared_ptr<TextPages> _text;  // made when text is first drawn
};

}  // namespace engine
