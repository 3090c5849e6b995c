/*
 * Keeps uniform values by name on the CPU and sends them to GL when apply() runs, with std::visit
 * picking the glUniform call that fits each value's type. Setting a value makes no GL call, so it
 * may happen at any time before the apply. The glUniform calls write to the program that is
 * current, so the shader's program has to be bound before apply().
 */
#include "engine/render/material.h"

#include "engine/render/src/gl.h"

namespace engine {

namespace {

// Uploads one value to a uniform location of the bound program.
struct Upload {
    GLint location;
    void operator()(int v) const { glUniform1i(location, v); }
    void operator()(float v) const { glUniform1f(location, v); }
    void operator()(Vec2 v) const { glUniform2f(location, v.x, v.y); }
    void operator()(const Vec3f& v) const { glUniform3fv(location, 1, v.data()); }
    void operator()(const Vec4f& v) const { glUniform4fv(location, 1, v.data()); }
    void operator()(const std::vector<int>& v) const { glUniform1iv(location, GLsizei(v.size()), v.data()); }
    void operator()(const std::vector<float>& v) const { glUniform1fv(location, GLsizei(v.size()), v.data()); }
    void operator()(const std::vector<Vec2>& v) const {
        // The vector is handed over as a flat float array, which works only while Vec2 has no
        // padding.
        static_assert(sizeof(Vec2) == 2 * sizeof(float));
        glUniform2fv(location, GLsizei(v.size()), &v.data()->x);
    }
    void operator()(const std::vector<Vec3f>& v) const {
        // data() of an empty vector may be null, so it must not be dereferenced to reach the first
        // float.
        glUniform3fv(location, GLsizei(v.size()), v.empty() ? nullptr : v.data()->data());
    }
    void operator()(const std::vector<Vec4f>& v) const {
        glUniform4fv(location, GLsizei(v.size()), v.empty() ? nullptr : v.data()->data());
    }
};

}  // namespace

// Keeps one entry per name: setting a name again replaces its value in place, even with one of
// another type.
void Material::set_uniform(const std::string& name, UniformValue value) {
    for (auto& [key, current] : _uniforms) {
        if (key == name) {
            current = std::move(value);
            return;
        }
    }
    _uniforms.emplace_back(name, std::move(value));
}

const UniformValue* Material::uniform(const std::string& name) const {
    for (const auto& [key, value] : _uniforms)
        if (key == name) return &value;
    return nullptr;
}

void Material::apply() const {
    if (!is_usable()) return;
    for (const auto& [name, value] : _uniforms) {
        GLint location = _shader->uniform_location(name);
        // -1 means the program has no active uniform of that name, for instance because the
        // compiler dropped it as unused.
        if (location < 0) continue;
        std::visit(Upload{location}, value);
    }
}

}  // namespace engine
