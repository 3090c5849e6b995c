#pragma once
// A custom GLSL ES 1.00 program for canvas items. You write the fragment shader's main()
// (and optionally the vertex shader's); the engine prepends the shared declarations:
//
//   precision mediump float;
//   uniform sampler2D u_texture;  // the texture being drawn (white for plain shapes)
//   varying vec2 v_uv;            // texture coordinates
//   varying vec4 v_color;         // vertex colour times modulate, straight alpha
//   varying vec2 v_local;         // the point in the item's own units (before its transform)
//
// and, in the vertex shader, `attribute vec2 a_position` (target pixels), `a_uv`,
// `a_local`, `attribute vec4 a_color` and `uniform mat3 u_projection`. gl_FragColor is
// straight alpha (premultiplied, like v_color, when drawing a render target's texture). A shader that does not compile
// logs its error and is_valid() is false; items using it are drawn with the default shader.
//
//   auto bite = engine::Shader::create(R"(void main() { gl_FragColor = texture2D(u_texture, v_uv) * v_color; })");

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Shader {
public:
    // Compiles now (GL context current). Never nullptr: check is_valid().
    static std::shared_ptr<Shader> create(std::string_view fragment_main, std::string_view vertex_main = {});
    // Reads the fragment source from a file (and the vertex source from vertex_path if given).
    static std::shared_ptr<Shader> load(const std::string& fragment_path, const std::string& vertex_path = {});

    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    bool is_valid() const { return _program != 0; }
    const std::string& error() const { return _error; }
    unsigned program() const { return _program; }
    // Location of a uniform, -1 when the program has none of that name (cached).
    int uniform_location(const std::string& name) const;

    // The engine's own default fragment shader: vertex colour times the texture of the
    // vertex's slot, for runs of up to `slots` textures.
    static std::string default_fragment(int slots = 1);

private:
    Shader() = default;
    unsigned _program = 0;
    std::string _error;
    mutable std::unordered_map<std::string, int> _locations;
};

using ShaderRef = std::shared_ptr<Shader>;

}  // namespace engine
