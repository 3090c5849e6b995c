#pragma once
// A shader plus the values of its uniforms: what one canvas item draws with. Items own
// their material; the canvas only borrows it for the draws between set_material calls.
//
//   engine::Material bite(engine::Shader::load("scripts/play/cookie_bite.glsl"));
//   bite.set_uniform("bite_count", 2);
//   bite.set_uniform("bites", std::vector<engine::Vec4f>(8));
//   canvas.set_material(&bite); canvas.draw_texture(*tile, rect); canvas.set_material(nullptr);

#include <array>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/shader.h"

namespace engine {

using Vec3f = std::array<float, 3>;
using Vec4f = std::array<float, 4>;
using UniformValue = std::variant<int, float, Vec2, Vec3f, Vec4f, std::vector<int>, std::vector<float>,
                                  std::vector<Vec2>, std::vector<Vec3f>, std::vector<Vec4f>>;

class Material {
public:
    Material() = default;
    explicit Material(ShaderRef shader) : _shader(std::move(shader)) {}

    void set_shader(ShaderRef shader) { _shader = std::move(shader); }
    const ShaderRef& shader() const { return _shader; }
    // True when the shader compiled; otherwise the default shader draws the item.
    bool is_usable() const { return _shader && _shader->is_valid(); }

    // Sets or replaces a uniform's value; arrays upload as many entries as they hold.
    void set_uniform(const std::string& name, UniformValue value);
    void set_uniform(const std::string& name, const Color& c) { set_uniform(name, Vec4f{c.r, c.g, c.b, c.a}); }
    const UniformValue* uniform(const std::string& name) const;

    // Uploads every uniform to the (bound) program of the shader.
    void apply() const;

private:
    ShaderRef _shader;
    std::vector<std::pair<std::string, UniformValue>> _uniforms;
};

}  // namespace engine
