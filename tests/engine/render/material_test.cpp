// Custom shaders on canvas items: uniforms of every kind reach the program, a bad shader
// falls back to the default one, and a material cuts a batch only where it applies.

#include "tests/support/render_fixture.h"

namespace engine::test {
namespace {

using Materials = RenderTest;

// Cuts round bites (centre x, centre y, radius, growth) out of the picture, item units.
constexpr const char* BITES = R"(
uniform int bite_count;
uniform vec4 bites[8];
void main() {
    vec4 c = texture2D(u_texture, v_uv) * v_color;
    for (int i = 0; i < 8; ++i) {
        if (i >= bite_count) break;
        if (distance(v_local, bites[i].xy) < bites[i].z * bites[i].w) c = vec4(0.0);
    }
    gl_FragColor = c;
}
)";

// The same material is drawn twice and only a uniform changes in between, so the second picture
// shows that new values reach a program already in use.
TEST_F(Materials, UniformArrayChangesTheOutput) {
    TextureRef tex = make_texture(4, 4, [](int, int) { return WHITE; });
    Material bite(Shader::create(BITES));
    ASSERT_TRUE(bite.is_usable());
    // One entry for each of the shader's eight array elements. An all-zero mark has radius 0, and
    // no distance is below 0, so it would cut nothing even if it were counted.
    std::vector<Vec4f> marks(8, Vec4f{0, 0, 0, 0});
    marks[0] = {0, 0, 15, 1};
    marks[1] = {40, 40, 15, 0.5f};  // half grown: radius 7.5
    bite.set_uniform("bites", marks);
    bite.set_uniform("bite_count", 2);
    // The lambda refers to the material instead of copying it, so the second render picks up
    // whatever uniforms are set by then.
    auto draw = [&](Canvas& c) {
        c.set_material(&bite);
        c.draw_texture(*tex, {{0, 0}, {40, 40}});
        c.set_material(nullptr);
    };
    Image bitten = render("material_bites", 40, 40, draw);
    EXPECT_TRUE(near_pixel(bitten.pixel(3, 3), CLEAR));
    EXPECT_TRUE(near_pixel(bitten.pixel(20, 20), WHITE));
    EXPECT_TRUE(near_pixel(bitten.pixel(36, 36), CLEAR));
    // The pixel centre (31.5, 31.5) is about 12 units from (40, 40): outside the radius of 7.5 but
    // inside 15, so it would turn clear if the growth factor were ignored.
    EXPECT_TRUE(near_pixel(bitten.pixel(31, 31), WHITE));  // beyond the half-grown bite

    // The second mark stays in the array; only the count drops. The shader's loop breaks at i = 1,
    // so the lower right corner must be white again.
    bite.set_uniform("bite_count", 1);
    Image one = render("material_one_bite", 40, 40, draw);
    EXPECT_TRUE(near_pixel(one.pixel(3, 3), CLEAR));
    EXPECT_TRUE(near_pixel(one.pixel(36, 36), WHITE));
}

// The shader splits the picture by v_local.x into three bands 10 units wide and puts one uniform
// in each colour channel, so three pixels check nine uniforms. It reads the last component of a
// vector and the last element of an array (the ints are summed), so an upload that stops short
// shows up as a wrong colour.
TEST_F(Materials, EveryUniformKindArrives) {
    constexpr const char* KINDS = R"(
uniform int u_int;
uniform float u_float;
uniform vec2 u_vec2;
uniform vec3 u_vec3;
uniform vec4 u_vec4;
uniform int u_ints[3];
uniform float u_floats[2];
uniform vec2 u_pairs[2];
uniform vec3 u_triples[2];
void main() {
    if (v_local.x < 10.0) gl_FragColor = vec4(float(u_int) / 255.0, u_float, u_vec2.y, 1.0);
    else if (v_local.x < 20.0) gl_FragColor = vec4(u_vec3.z, u_vec4.w, u_triples[1].z, 1.0);
    else gl_FragColor = vec4(float(u_ints[0] + u_ints[1] + u_ints[2]) / 255.0, u_floats[1], u_pairs[1].y, 1.0);
}
)";
    Material m(Shader::create(KINDS));
    ASSERT_TRUE(m.is_usable());
    m.set_uniform("u_int", 51);
    m.set_uniform("u_float", 0.4f);
    m.set_uniform("u_vec2", Vec2{0, 0.6f});
    m.set_uniform("u_vec3", Vec3f{0, 0, 0.2f});
    // A Color fills a vec4 with its alpha in w: 0.8 comes back as 204 in the green channel of the
    // middle band.
    m.set_uniform("u_vec4", Color{0, 0, 0, 0.8f});
    m.set_uniform("u_ints", std::vector<int>{1, 2, 3});
    m.set_uniform("u_floats", std::vector<float>{0, 1});
    m.set_uniform("u_pairs", std::vector<Vec2>{{0, 0}, {0, 0.2f}});
    m.set_uniform("u_triples", std::vector<Vec3f>{{0, 0, 0}, {0, 0, 0.6f}});
    m.set_uniform("u_not_in_the_shader", 1.f);  // ignored
    Image img = render("material_kinds", 30, 10, [&](Canvas& c) {
        c.set_material(&m);
        c.draw_rect({{0, 0}, {30, 10}}, {1, 1, 1, 1});
    });
    // 51 / 255, 0.4 and 0.6 read back as 51, 102 and 153. In the last band the ints give 1 + 2 + 3
    // = 6, and 6 / 255 reads back as 6.
    EXPECT_TRUE(near_pixel(img.pixel(5, 5), {51, 102, 153, 255}));
    EXPECT_TRUE(near_pixel(img.pixel(15, 5), {51, 204, 153, 255}));
    EXPECT_TRUE(near_pixel(img.pixel(25, 5), {6, 255, 51, 255}));
}

// A material without a shader still stores uniforms by name. The second call replaces the type as
// well as the value: std::get<float> would throw if the int were still held.
TEST_F(Materials, SetUniformReplacesTheValue) {
    Material m;
    m.set_uniform("a", 1);
    m.set_uniform("a", 2.5f);
    ASSERT_NE(m.uniform("a"), nullptr);
    EXPECT_EQ(std::get<float>(*m.uniform("a")), 2.5f);
    EXPECT_EQ(m.uniform("b"), nullptr);
    EXPECT_FALSE(m.is_usable());
}

TEST_F(Materials, CompileErrorIsLoggedAndTheDefaultShaderDraws) {
    // The capture has to exist before the shader is created, as the error is logged during that
    // call.
    LogCapture log;
    // A failed compile still returns an object, which carries the error text and can be handed to
    // a material like a good one.
    auto broken = Shader::create("void main() { gl_FragColor = undefined_thing; }");
    EXPECT_FALSE(broken->is_valid());
    EXPECT_FALSE(broken->error().empty());
    EXPECT_TRUE(log.contains(LogLevel::Error, "Shader.create"));
    Material m(broken);
    TextureRef tex = make_texture(2, 2, [](int, int) { return GREEN; });
    // The material is set although its shader is broken. The green texel proves that the item is
    // drawn all the same, with its texture.
    Image img = render("material_broken", 10, 10, [&](Canvas& c) {
        c.set_material(&m);
        c.draw_texture(*tex, {{0, 0}, {10, 10}});
    });
    EXPECT_TRUE(near_pixel(img.pixel(5, 5), GREEN));
}

TEST_F(Materials, LoadReadsSourceFilesAndReportsMissingOnes) {
    std::filesystem::create_directories(SCREENSHOT_DIR);
    std::string path = std::string(SCREENSHOT_DIR) + "/material_test_red.glsl";
    {
        // The inner block closes the stream, and with it flushes the text to disk, before the
        // shader is loaded from the same path.
        std::ofstream out(path);
        out << "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
    }
    auto red = Shader::load(path);
    EXPECT_TRUE(red->is_valid());
    // Started after the good load, so the message found below can only come from the missing file.
    LogCapture log;
    auto missing = Shader::load(path + ".missing");
    EXPECT_FALSE(missing->is_valid());
    EXPECT_TRUE(log.contains(LogLevel::Error, "Shader.load"));
    std::filesystem::remove(path);
}

TEST_F(Materials, CustomVertexShaderMovesTheItem) {
    // A custom vertex shader takes over the whole stage, so it has to fill the varyings itself;
    // the fragment shader here reads v_color. The offset is added before the projection and
    // therefore counts in canvas units, not in clip space.
    constexpr const char* SHIFT = R"(void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    gl_Position = vec4((u_projection * vec3(a_position + vec2(10.0, 0.0), 1.0)).xy, 0.0, 1.0);
})";
    Material m(Shader::create("void main() { gl_FragColor = v_color; }", SHIFT));
    ASSERT_TRUE(m.is_usable());
    Image img = render("material_vertex", 30, 10, [&](Canvas& c) {
        c.set_material(&m);
        c.draw_rect({{0, 0}, {10, 10}}, {1, 0, 0, 1});
    });
    // The rectangle was given as x 0 to 10 and must show up at 10 to 20 alone, leaving its own
    // place empty.
    EXPECT_TRUE(near_pixel(img.pixel(5, 5), CLEAR));
    EXPECT_TRUE(near_pixel(img.pixel(15, 5), RED));
}

}  // namespace
}  // namespace engine::test
