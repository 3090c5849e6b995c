#pragma once
// The sprite batcher behind Canvas: accumulates triangles (position in target pixels,
// uv, item-local position, colour) and issues one GL draw for each run that shares a
// texture, material, blend mode and scissor. Internal to the renderer; nodes use Canvas.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/geometry.h"
#include "engine/image.h"
#include "engine/material.h"
#include "engine/texture.h"

namespace engine {

struct Vertex {
    Vec2 position;  // target pixels
    Vec2 uv;
    Vec2 local;     // item units, for custom shaders
    Color color;
};

// What a run of triangles shares; a change starts a new draw call.
struct BatchState {
    const Texture* texture = nullptr;   // nullptr: the white texture
    const Material* material = nullptr; // nullptr: the default shader
    std::optional<PixelRect> scissor;   // GL scissor box (bottom-left origin), none = off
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
    // Flushes when the state differs from the current run's.
    void set_state(const BatchState& state);
    const BatchState& state() const { return _state; }
    // Room for `vertices` vertices and `indices` indices (relative to the returned base);
    // flushes first when the run would overflow 16-bit indices.
    Vertex* append(int vertices, int indices, uint16_t*& index_out, uint16_t& base);
    void flush();

    int draw_calls() const { return _draw_calls; }
    void reset_draw_calls() { _draw_calls = 0; }
    const Texture& white() const { return *_white; }

private:
    void bind_program(const Shader& shader);
    BatchState _state;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
    ShaderRef _default_shader;
    TextureRef _white;
    unsigned _vbo = 0, _ibo = 0;
    float _projection[9] = {};
    int _draw_calls = 0;
};

}  // namespace engine
