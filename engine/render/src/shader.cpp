/*
 * Builds GL programs from a fragment body and an optional vertex body, putting shared headers in
 * front that declare the attributes, varyings and u_texture. create() returns an object even on
 * failure: its program is then 0 and _error holds the message, so callers test validity rather
 * than null. load() reads the bodies from files and passes them to create(), and
 * default_fragment() writes a body that relies on the same header. Compiling, linking and looking
 * up uniforms need a current GL context.
 */
#include "engine/render/shader.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/src/gl.h"

namespace engine {

namespace {

// The varyings must agree in name and type with those in FRAGMENT_HEADER, or programs stop
// linking. The attribute names are also the ones create() binds to fixed indices.
constexpr const char* VERTEX_HEADER = R"(precision mediump float;
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec2 a_local;
attribute vec4 a_color;
attribute float a_slot;
uniform mat3 u_projection;
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_local;
varying float v_slot;
)";

// u_texture is declared here, so a body must not declare it again; default_fragment() therefore
// starts its own samplers at u_texture1.
constexpr const char* FRAGMENT_HEADER = R"(precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_local;
varying float v_slot;
)";

// The slot travels as a float because GLSL ES 1.00 has no integer attributes or varyings.
constexpr const char* DEFAULT_VERTEX = R"(void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_slot = a_slot;
    gl_Position = vec4((u_projection * vec3(a_position, 1.0)).xy, 0.0, 1.0);
}
)";

std::string info_log(GLuint object, bool is_program) {
    GLint length = 0;
    if (is_program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing zero and is 0 when there is no log; one zeroed char
    // at least makes that case an empty string.
    std::vector<char> text(std::max(1, length));
    if (is_program) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

// 0 and the compiler's message in `error` on failure.
GLuint compile(GLenum type, const char* header, std::string_view body, std::string& error) {
    // The #line directive keeps the header out of the line numbers in compiler messages. Copying
    // the body also gives it the closing zero that glShaderSource needs when no lengths are
    // passed, which a string_view does not promise.
    std::string source = std::string(header) + "#line 1\n" + std::string(body);
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = info_log(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

std::optional<std::string> read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Samplers u_texture, u_texture1 ... and a chain that picks the vertex's slot; slot -1 is
// an untextured shape. Software rasterisers evaluate every branch, so each variant has
// only as many samplers as its runs need.
std::string Shader::default_fragment(int slots) {
    // A count of 0 or less still yields a body with one sampler.
    slots = std::max(1, slots);
    std::string source;
    for (int i = 1; i < slots; ++i) source += format("uniform sampler2D u_texture%d;\n", i);
    source += "void main() {\n    vec4 t = vec4(1.0);\n    if (v_slot < -0.5) t = vec4(1.0);\n";
    // For 2 slots, v_slot below -0.5 gives white, below 0.5 reads u_texture, and the rest read
    // u_texture1. Limits half-way between slots tolerate small interpolation errors, and the plain
    // else at the end leaves no value without a branch.
    for (int i = 0; i < slots; ++i) {
        std::string sampler = i == 0 ? "u_texture" : format("u_texture%d", i);
        if (i + 1 < slots)
            source += format("    else if (v_slot < %d.5) t = texture2D(%s, v_uv);\n", i, sampler.c_str());
        else source += format("    else t = texture2D(%s, v_uv);\n", sampler.c_str());
    }
    source += "    gl_FragColor = t * v_color;\n}\n";
    return source;
}

std::shared_ptr<Shader> Shader::create(std::string_view fragment_main, std::string_view vertex_main) {
    std::shared_ptr<Shader> shader(new Shader());
    std::string error;
    GLuint vs = compile(GL_VERTEX_SHADER, VERTEX_HEADER, vertex_main.empty() ? DEFAULT_VERTEX : vertex_main, error);
    // Skipped when the vertex shader failed, so its message in error is not overwritten.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, FRAGMENT_HEADER, fragment_main, error) : 0;
    if (vs && fs) {
        GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Binding takes effect only at the next link, so it has to come before glLinkProgram.
        // Fixed indices let one vertex layout serve every program made here.
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_uv");
        glBindAttribLocation(program, 2, "a_local");
        glBindAttribLocation(program, 3, "a_color");
        glBindAttribLocation(program, 4, "a_slot");
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok) shader->_program = program;
        else {
            error = info_log(program, true);
            glDeleteProgram(program);
        }
    }
    // GL keeps a deleted shader alive while it is attached to a program, so a linked program is
    // not harmed and frees both when it is deleted.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!shader->_program) {
        shader->_error = error;
        log_error("Shader.create: %s", error.c_str());
    }
    return shader;
}

std::shared_ptr<Shader> Shader::load(const std::string& fragment_path, const std::string& vertex_path) {
    auto fragment = read_text(fragment_path);
    // Without a vertex path the text is empty, which create() takes as a request for
    // DEFAULT_VERTEX; nullopt is left to mean an unreadable file.
    auto vertex = vertex_path.empty() ? std::optional<std::string>("") : read_text(vertex_path);
    if (!fragment || !vertex) {
        log_error("Shader.load: cannot read %s", (!fragment ? fragment_path : vertex_path).c_str());
        std::shared_ptr<Shader> shader(new Shader());
        shader->_error = "cannot read shader source";
        return shader;
    }
    return create(*fragment, *vertex);
}

Shader::~Shader() {
    if (_program) glDeleteProgram(_program);
}

int Shader::uniform_location(const std::string& name) const {
    auto found = _locations.find(name);
    if (found != _locations.end()) return found->second;
    int location = _program ? glGetUniformLocation(_program, name.c_str()) : -1;
    // Misses are stored too, as -1, so a name the program lacks is looked up in GL only once.
    // Cached locations stay valid because the program is not linked again after create().
    _locations.emplace(name, location);
    return location;
}

}  // namespace engine
