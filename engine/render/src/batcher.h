#pragma once
// The sprite batcher behind Canvas: accumulates triangles (position in target pixels,
// uv, item-local position, colour, texture slot) and issues one GL draw for each run that
// shares a material, blend mode and scissor and uses at most eight textures. A large run of
// a few stretches of one texture each is drawn as one call per stretch instead, with the
// one-sampler shader, when that costs less. Internal to the renderer; nodes use Canvas.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/image/image.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

struct Vertex {
    Vec2 position;  // target pixels
    Vec2 uv;
    Vec2 local;  // item units, for custom shaders
    Color color;
    float slot = 0;  // texture unit in the run's table; -1: untextured (default shader only)
};

// What a run of triangles shares; a change starts a new draw call. The default shader
// samples up to MAX_SLOTS textures in one run, so textures alone rarely split a batch.
struct BatchState {
    const Material* material = nullptr;  // nullptr (or a shader that failed): the default shader
    std::optional<PixelRect> scissor{};  // GL scissor box (bottom-left origin), none = off
    bool premultiplied = false;          // blend for render-target textures
    bool operator==(const BatchState& o) const;
};

class Batcher {
public:
    Batcher() = default;
    ~Batcher();
    Batcher(const Batcher&) = delete;
    Batcher& operator=(const Batcher&) = delete;

    // Compiles the default shader and makes the buffers (GL context current).
    bool init();
    // Pixel-to-clip-space projection of the bound framebuffer; flip_y for render targets
    // (their row 0 is the picture's top).
    void set_viewport(int width, int height, bool flip_y);
    static constexpr int MAX_SLOTS = 8;
    // Makes the texture drawable with that material and scissor, flushing when the run
    // cannot take it; returns the texture's slot for the vertices. nullptr is a plain
    // shape: no slot with the default shader, the white texture with a material.
    int use(const Texture* texture, const Material* material, const std::optional<PixelRect>& scissor);
    // Forgets the run's state and textures (after a flush), so no pointer outlives a frame.
    void reset_state();
    // Room for `vertices` vertices and `indices` indices (relative to the returned base);
    // flushes first when the run would overflow 16-bit indices. nullptr (logged) for a
    // shape of more than 65,536 vertices.
    Vertex* append(int vertices, int indices, uint16_t*& index_out, uint16_t& base);
    // Draws what waits and empties the batch; without the shaders (init() failed) it only empties it.
    void flush();
    bool empty() const { return _indices.empty() && _vertices.empty(); }

    int draw_calls() const { return _draw_calls; }
    void reset_draw_calls() { _draw_calls = 0; }
    const Texture& white() const { return *_white; }

private:
    // A stretch of the run's indices whose triangles sample one texture (slot); plain shapes join any.
    struct Segment {
        size_t first = 0, count = 0;
        int slot = 0;
    };
    const Shader& default_shader(int slots);
    void bind_program(const Shader& shader);
    void upload_and_bind();
    // Splits the run into segments when drawing them apart with the one-sampler shader
    // costs less than one draw that runs the many-sampler chain on every pixel.
    bool split_pays();
    void draw(size_t first, size_t count);
    BatchState _state;
    unsigned _slots[MAX_SLOTS] = {};  // GL names, not pointers: a run never reaches a freed texture
    int _slot_count = 0;
    int _max_slots = 1;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
    std::vector<Segment> _segments;
    // Default shaders for runs of 1 to MAX_SLOTS textures: each samples only what it has;
    // made when first drawn with.
    ShaderRef _default_shaders[MAX_SLOTS];
    TextureRef _white;
    unsigned _vbo = 0, _ibo = 0;
    float _projection[9] = {};
    int _draw_calls = 0;
};

}  // namespace engine
