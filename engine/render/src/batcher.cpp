/*
 * Gathers triangles in CPU arrays and hands them to GL in as few draws as it can. A caller first
 * asks use() for a texture slot, then append() for room, and fills in the vertices and indices
 * itself. Nothing reaches GL until flush(), which a change of state, a full slot table, a full
 * vertex array or a new viewport sets off. flush() empties the arrays but leaves the state and
 * slot table standing, so a slot number stays good when append() has to flush in between.
 */
#include "engine/render/src/batcher.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/log.h"
#include "engine/render/src/gl.h"

namespace engine {

namespace {

// Indices are 16-bit, so 65,535 is the highest vertex a run can address.
constexpr size_t MAX_VERTICES = 65536;
// Software rasterisers run the whole sampler chain on every pixel: each texture beyond the
// first costs about a quarter of a one-sampler pixel (6 textures: 2.2x). A draw call costs
// about as much as filling this many pixels.
constexpr float EXTRA_SLOT_COST = 0.25f;
constexpr float DRAW_COST_PIXELS = 30000;

bool same_scissor(const std::optional<PixelRect>& a, const std::optional<PixelRect>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height);
}

}  // namespace

// Materials compare by address. Their uniforms are uploaded only in flush(), so a material has to
// outlive the run that uses it.
bool BatchState::operator==(const BatchState& o) const {
    return material == o.material && premultiplied == o.premultiplied && same_scissor(scissor, o.scissor);
}

Batcher::~Batcher() {
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
}

// On failure _white stays null, which flush() takes as the sign that it may only empty the arrays.
bool Batcher::init() {
    if (!default_shader(1).is_valid()) {
        log_error("Batcher.init: the default shader does not compile");
        return false;
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    _white = Texture::from_pixels(1, 1, white);
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    _max_slots = std::clamp(int(units), 1, MAX_SLOTS);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    _vertices.reserve(4096);
    _indices.reserve(6144);
    return true;
}

// Waiting triangles are in the old target's pixels, so they are drawn before the projection
// changes. For a target 200 by 100, x 0 and 200 map to -1 and 1; y 0 maps to 1, or to -1 with
// flip_y.
void Batcher::set_viewport(int width, int height, bool flip_y) {
    flush();
    // Column-major mat3: pixels to clip space, y down on screen.
    float sy = flip_y ? 2.f / float(height) : -2.f / float(height);
    float ty = flip_y ? -1.f : 1.f;
    float m[9] = {2.f / float(width), 0, 0, 0, sy, 0, -1.f, ty, 1};
    std::copy(std::begin(m), std::end(m), _projection);
    glViewport(0, 0, width, height);
}

int Batcher::use(const Texture* texture, const Material* material, const std::optional<PixelRect>& scissor) {
    BatchState state{.material = material && material->is_usable() ? material : nullptr,
                     .scissor = scissor,
                     .premultiplied = texture && texture->is_premultiplied()};
    // The flush must come before the new state and the emptied slot table, because it still draws
    // with the old ones.
    if (!(state == _state)) {
        flush();
        _state = state;
        _slot_count = 0;
    }
    // An untextured shape takes no slot, so it fits into a run whose table is already full.
    if (!texture && !_state.material) return -1;
    unsigned id = texture ? texture->gl_id() : _white ? _white->gl_id() : 0;
    for (int i = 0; i < _slot_count; ++i)
        if (_slots[i] == id) return i;
    // A material's shader sees one texture only.
    int capacity = _state.material ? 1 : _max_slots;
    if (_slot_count == capacity) {
        flush();
        _slot_count = 0;
    }
    _slots[_slot_count] = id;
    return _slot_count++;
}

// The flush comes first because it reads the state and slots cleared here.
void Batcher::reset_state() {
    flush();
    _state = {};
    _slot_count = 0;
}

// Both pointers lead into vectors that may move, so they hold only until the next append() or
// flush(). The caller must write the whole range it asked for.
Vertex* Batcher::append(int vertices, int indices, uint16_t*& index_out, uint16_t& base) {
    if (size_t(vertices) > MAX_VERTICES) {
        log_error("Batcher.append: %d vertices in one shape, at most %zu", vertices, MAX_VERTICES);
        return nullptr;
    }
    if (_vertices.size() + size_t(vertices) > MAX_VERTICES) flush();
    base = uint16_t(_vertices.size());
    _vertices.resize(_vertices.size() + size_t(vertices));
    _indices.resize(_indices.size() + size_t(indices));
    index_out = _indices.data() + _indices.size() - size_t(indices);
    return _vertices.data() + base;
}

// Compiled on first use: the driver keeps megabytes for every program, and most screens
// never fill all the slots.
const Shader& Batcher::default_shader(int slots) {
    ShaderRef& shader = _default_shaders[slots - 1];
    if (!shader) shader = Shader::create(Shader::default_fragment(slots));
    return *shader;
}

// Uniform values belong to a program, so the projection is sent again with each bind. Samplers the
// program lacks report -1 and are skipped.
void Batcher::bind_program(const Shader& shader) {
    glUseProgram(shader.program());
    glUniformMatrix3fv(shader.uniform_location("u_projection"), 1, GL_FALSE, _projection);
    static const char* const SAMPLERS[MAX_SLOTS] = {"u_texture",  "u_texture1", "u_texture2", "u_texture3",
                                                    "u_texture4", "u_texture5", "u_texture6", "u_texture7"};
    for (int i = 0; i < MAX_SLOTS; ++i) {
        int location = shader.uniform_location(SAMPLERS[i]);
        if (location >= 0) glUniform1i(location, i);
    }
}

// Cuts the run where the texture changes, in drawing order, and weighs the extra sampling against
// the extra draw calls. The early return leaves _segments empty.
bool Batcher::split_pays() {
    _segments.clear();
    if (_state.material || _slot_count < 2) return false;
    float area = 0;
    for (size_t i = 0; i + 2 < _indices.size(); i += 3) {
        const Vertex &a = _vertices[_indices[i]], &b = _vertices[_indices[i + 1]], &c = _vertices[_indices[i + 2]];
        area += std::abs((b.position - a.position).cross(c.position - a.position)) * 0.5f;
        int slot = int(std::lround(a.slot));
        // An untextured triangle joins the stretch before it; at the start of a run it opens one
        // under slot 0.
        if (slot < 0 && !_segments.empty()) slot = _segments.back().slot;
        if (_segments.empty() || _segments.back().slot != slot) _segments.push_back({i, 0, std::max(0, slot)});
        _segments.back().count += 3;
    }
    // With two textures in two stretches the split pays above 120,000 pixels: 120,000 * 0.25 * 1
    // equals 30,000 * 1. A single stretch adds no draw, so there any area above zero is enough.
    return area * EXTRA_SLOT_COST * float(_slot_count - 1) > DRAW_COST_PIXELS * float(_segments.size() - 1);
}

void Batcher::upload_and_bind() {
    glEnable(GL_BLEND);
    // Straight-alpha sources; the destination keeps premultiplied colour, so render
    // targets composite correctly. Premultiplied textures come with premultiplied colours.
    if (_state.premultiplied) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (_state.scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(_state.scissor->x, _state.scissor->y, _state.scissor->width, _state.scissor->height);
    } else {
        // GL keeps the scissor test from the previous draw, so a run without one has to turn it
        // off.
        glDisable(GL_SCISSOR_TEST);
    }

    // The attribute pointers below refer to whichever array buffer is bound when they are set, so
    // this bind precedes them.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.size() * sizeof(Vertex)), _vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_indices.size() * sizeof(uint16_t)), _indices.data(),
                 GL_STREAM_DRAW);
    auto attribute = [](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(Vertex, position));
    attribute(1, 2, offsetof(Vertex, uv));
    attribute(2, 2, offsetof(Vertex, local));
    attribute(3, 4, offsetof(Vertex, color));
    attribute(4, 1, offsetof(Vertex, slot));
}

// GL wants a byte offset into the bound index buffer: first = 6 becomes byte 12.
void Batcher::draw(size_t first, size_t count) {
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(first * sizeof(uint16_t)));
    ++_draw_calls;
}

void Batcher::flush() {
    if (_indices.empty() || !_white) {  // nothing to draw, or init() never ran
        _vertices.clear();
        _indices.clear();
        return;
    }
    const Material* material = _state.material;
    bool split = split_pays();
    int slots = split ? 1 : std::max(1, _slot_count);
    bind_program(material ? *material->shader() : default_shader(slots));
    if (material) material->apply();
    // Counting down leaves unit 0 active, which the per-segment binds below rely on. A run of
    // plain shapes has no slot, so unit 0 gets the white texture.
    for (int i = slots - 1; i >= 0; --i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, i < _slot_count ? _slots[i] : _white->gl_id());
    }
    upload_and_bind();
    if (!split) draw(0, _indices.size());
    // The one-sampler shader samples unit 0 whatever a vertex's slot, so each segment binds its texture there.
    else
        for (const Segment& segment : _segments) {
            glBindTexture(GL_TEXTURE_2D, _slots[segment.slot]);
            draw(segment.first, segment.count);
        }
    _vertices.clear();
    _indices.clear();
}

}  // namespace engine
