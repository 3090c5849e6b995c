#include "scripts/play/tile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "engine/render/shader.h"
#include "scripts/play/polygon_nod_renderer.h"
#include "scripts/play/soft_discs.h"
#include "scripts/kit/ui_theme.h"

std::unique_ptr<NodRenderer> Tile::nod_renderer = std::make_unique<PolygonNodRenderer>();

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float DEG = PI / 180;
constexpr float FLOWER_EDGE = 0.92f;       // of the shorter edge
constexpr float BLOOM_EDGE = 1.2f;         // of the shorter edge, reaching past the tile
constexpr float BLOOM_TURN = 36 * DEG;
constexpr float SPARK_WASH_PULSE = 0.05f;  // opacity swing of the warm wash
constexpr float SPARK_WASH_RATE = 2.4f;    // rad/s
constexpr float CHEVRON_WIDTH = 0.05f;     // of the shorter edge
constexpr float CHOMP_SQUASH_X = 1.06f, CHOMP_SQUASH_Y = 0.94f;

const engine::Color WHITE{1, 1, 1, 1};
const engine::Color SPARK_WASH = engine::Color::hex(0xffcf5a);
const engine::Color SPARK_WARM_GLOW = engine::Color::hex(0xffd66e);
const engine::Color SPARK_WARM_FILL = engine::Color::hex(0xffeaa3);
const engine::Color SPARK_COOL_GLOW = engine::Color::hex(0xe6f4ff);
const engine::Color SPARK_COOL_FILL = engine::Color::hex(0xffffff);
const engine::Color SPARK_COOL_EDGE = engine::Color::hex(0xb9dcff);

engine::Color with_alpha(engine::Color c, float a) {
    c.a *= a;
    return c;
}

// An antialiased open line with round dots of its width at every point, so joints and ends
// stay soft instead of showing square caps.
void dotted_stroke(engine::Canvas& canvas, const engine::Texture& discs, std::span<const engine::Vec2> points,
                   const engine::Color& color, float width) {
    canvas.draw_polyline(points, color, width);
    for (engine::Vec2 p : points) SoftDiscs::draw(canvas, discs, p, width * 0.5f, color);
}

// One program for every cookie; it goes with the last tile that draws with it.
engine::ShaderRef bite_shader() {
    static std::weak_ptr<engine::Shader> shared;
    if (engine::ShaderRef shader = shared.lock()) return shader;
    engine::ShaderRef shader = engine::Shader::load(Tile::BITE_SHADER_PATH);
    shared = shader;
    return shader;
}

}  // namespace

Tile::Tile() { set_mouse_filter(MouseFilter::Ignore); }

// --- Sparkle

void Tile::set_sparkle(bool on) {
    if (on == _sparkle) return;
    _sparkle = on;
    _sparks.clear();
    set_process(on);
    queue_redraw();
    if (!on) return;
    _spark_rng.seed(uint64_t(grid_pos.y) * 9 + uint64_t(grid_pos.x) + 1);
    for (int i = 0; i < SPARK_COUNT; ++i) _sparks.push_back(new_spark());
}

Tile::Spark Tile::new_spark() {
    const float width = size().x, height = size().y;
    const float angle = float(_spark_rng.randf()) * 2 * PI;
    const float distance = std::sqrt(float(_spark_rng.randf())) * SPARK_DISC * width;
    Spark spark;
    spark.life = SPARK_LIFE_MIN + float(_spark_rng.randf()) * (SPARK_LIFE_MAX - SPARK_LIFE_MIN);
    spark.position = engine::Vec2{0.5f * width, SPARK_ORIGIN_Y * height} + engine::Vec2::from_angle(angle) * distance;
    spark.peak = (SPARK_SIZE_MIN + float(_spark_rng.randf()) * (SPARK_SIZE_MAX - SPARK_SIZE_MIN)) * width;
    spark.rise = (SPARK_RISE_MIN + float(_spark_rng.randf()) * (SPARK_RISE_MAX - SPARK_RISE_MIN)) * height;
    spark.drift = (float(_spark_rng.randf()) - 0.5f) * SPARK_DRIFT * width;
    spark.age = float(_spark_rng.randf()) * spark.life;
    spark.warm = _spark_rng.randf() < 0.4;
    return spark;
}

void Tile::process(double delta) {
    if (!_sparkle) return;
    queue_redraw();
    _spark_clock += float(delta);
    for (Spark& spark : _sparks) {
        spark.age += float(delta);
        if (spark.age >= spark.life) spark = new_spark();
    }
}

// --- Selection

void Tile::set_selected(bool on) {
    if (on == _selected) return;
    _selected = on;
    if (_blink) _blink->kill();
    _selection_alpha = 1;
    queue_redraw();
    if (!on) return;
    auto set_alpha = [this](float a) { _selection_alpha = a; };
    _blink = engine::Ref<engine::Tween>(&create_tween()
                                             .tween_interval(SEL_BLINK_INTERVAL)
                                             .tween_method(set_alpha, 1.0f, 0.0f, SEL_BLINK_FADE)
                                             .tween_method(set_alpha, 0.0f, 1.0f, SEL_BLINK_FADE)
                                             .set_loops());
}

// --- Cookie bites

std::vector<Tile::BiteMark> Tile::bite_marks(int count, int seed) {
    const int n = std::clamp(count, 0, BITE_MAX);
    std::array<int, BITE_SLOTS> order;
    for (int i = 0; i < BITE_SLOTS; ++i) order[i] = i;
    const uint64_t seed64 = uint64_t(int64_t(seed));
    Rng shuffle(seed64 * 2654435761u + 12345u);
    for (int k = BITE_SLOTS - 1; k >= 1; --k) std::swap(order[k], order[shuffle.next_u32() % uint32_t(k + 1)]);

    std::vector<BiteMark> marks;
    for (int i = 0; i < n; ++i) {
        Rng rng(seed64 * 100003u + uint64_t(i) * 977u);
        const BiteVariant& variant = BITE_VARIANTS[rng.next_u32() % BITE_VARIANTS.size()];
        const float angle_jitter = (2 * float(rng.randf()) - 1) * BITE_JIT_DEG;
        const float depth_jitter = (2 * float(rng.randf()) - 1) * 6 * 0.0016f;
        const int slot = order[i % BITE_SLOTS];
        const float angle = (BITE_ROT_DEG + slot * 45.0f + angle_jitter) * DEG;
        const float distance = BITE_EDGE - variant.pen * BITE_PEN_SCALE + depth_jitter;
        marks.push_back({.center = engine::Vec2{0.5f, 0.5f} + engine::Vec2::from_angle(angle) * distance,
                         .radius = variant.r * BITE_SIZE_SCALE,
                         .teeth = variant.teeth,
                         .notch = BITE_NOTCH,
                         .sharp = variant.sharp});
    }
    return marks;
}

void Tile::set_cookie_bites(int count, int seed) {
    count = std::clamp(count, 0, BITE_MAX);
    if (!_bite_material) _bite_material = std::make_unique<engine::Material>(bite_shader());
    set_material(_bite_material.get());
    const bool grew = count > _bite_count;
    _marks = bite_marks(count, seed);
    _bite_count = count;
    if (grew && is_inside_tree() && is_visible_in_tree()) {
        chomp();
        return;
    }
    _bite_growth = 1;
    push_bite_params();
}

void Tile::clear_cookie_bites() {
    if (_bite_material && material() == _bite_material.get()) set_material(nullptr);
    if (_bite_count > 0) queue_redraw();
    _bite_count = 0;
    _marks.clear();
}

void Tile::push_bite_params() {
    if (!_bite_material) return;
    std::vector<engine::Vec4f> bites(BITE_MAX, engine::Vec4f{});
    std::vector<engine::Vec3f> shapes(BITE_MAX, engine::Vec3f{});
    for (size_t i = 0; i < _marks.size(); ++i) {
        const BiteMark& mark = _marks[i];
        const float growth = i + 1 == _marks.size() ? _bite_growth : 1.0f;
        bites[i] = {mark.center.x, mark.center.y, mark.radius, growth};
        shapes[i] = {float(mark.teeth), mark.notch, mark.sharp};
    }
    _bite_material->set_uniform("bite_count", int(_marks.size()));
    _bite_material->set_uniform("bites", std::move(bites));
    _bite_material->set_uniform("bite_shape", std::move(shapes));
    queue_redraw();
}

void Tile::chomp() {
    if (_chomp) _chomp->kill();
    _bite_growth = 0;
    push_bite_params();
    set_pivot_offset(size() * 0.5f);
    auto grow = [this](float growth) {
        _bite_growth = growth;
        push_bite_params();
    };
    _chomp = engine::Ref<engine::Tween>(
        &create_tween()
             .tween_method(grow, 0.0f, 1.0f, BITE_CHOMP_TIME)
             .parallel()
             .tween_property(*this, &Tile::set_scale, engine::Vec2{CHOMP_SQUASH_X, CHOMP_SQUASH_Y},
                             engine::Vec2{1, 1}, BITE_CHOMP_TIME, engine::Ease::OutBack));
}

// --- Drawing

void Tile::draw(engine::Canvas& canvas) {
    const engine::Vec2 edge = size();
    if (_texture) {
        if (_nod_axis >= 0 && nod_amp > 0 && nod_renderer)
            nod_renderer->draw(canvas, _texture.get(), edge, _nod_axis, nod_phase, nod_amp);
        else
            canvas.draw_texture(*_texture, {{0, 0}, edge});
    }
    if (_sparkle || _nod_axis >= 0 || _selected) _discs = SoftDiscs::strip();  // the board's, once loaded
    if (_sparkle) draw_sparkle(canvas);
    if (_ice_layers >= 1)
        if (const engine::TextureRef ice = ice_texture.lock())
            canvas.draw_texture(*ice, {{0, 0}, edge}, {1, 1, 1, ICE_ALPHA});
    if (_ice_layers >= 2) draw_overlay(canvas, flower_texture.lock(), FLOWER_EDGE, 0);
    if (_cube_level >= 3) draw_overlay(canvas, blue_flower_texture.lock(), BLOOM_EDGE, BLOOM_TURN);
    if (_cube_level >= 2) draw_overlay(canvas, flower_texture.lock(), FLOWER_EDGE, 0);
    if (_nod_axis >= 0) draw_chevrons(canvas);
    if (_selected) draw_brackets(canvas);
}

// A square picture of edge_scale x the shorter edge, centred and turned by `turn` (rad).
void Tile::draw_overlay(engine::Canvas& canvas, const engine::TextureRef& texture, float edge_scale,
                        float turn) const {
    if (!texture) return;
    const engine::Vec2 centre = size() * 0.5f;
    const float half = std::min(size().x, size().y) * edge_scale * 0.5f;
    const engine::Vec2 corners[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    const engine::Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    engine::Vec2 points[4];
    for (int k = 0; k < 4; ++k) points[k] = centre + corners[k].rotated(turn);
    canvas.draw_textured_polygon(points, uvs, *texture);
}

void Tile::draw_sparkle(engine::Canvas& canvas) const {
    const float wash = std::max(0.0f, SPARK_TINT_A + SPARK_WASH_PULSE * std::sin(SPARK_WASH_RATE * _spark_clock));
    canvas.draw_rect({{0, 0}, size()}, with_alpha(SPARK_WASH, wash));
    for (const Spark& spark : _sparks) {
        const float prog = std::clamp(spark.age / spark.life, 0.0f, 1.0f);
        const float twinkle = std::sin(PI * prog);
        if (twinkle <= 0.02f) continue;
        const engine::Vec2 at = spark.position + engine::Vec2{spark.drift * prog, -spark.rise * prog};
        const float a = SPARK_ALPHA * twinkle;
        const float r = spark.peak * (0.5f + 0.5f * twinkle);
        const engine::Color glow = spark.warm ? SPARK_WARM_GLOW : SPARK_COOL_GLOW;
        SoftDiscs::draw(canvas, *_discs, at, 2.8f * r, with_alpha(glow, SPARK_GLOW * a * 0.35f));
        SoftDiscs::draw(canvas, *_discs, at, 2.0f * r, with_alpha(glow, SPARK_GLOW * a * 0.55f));
        SoftDiscs::draw(canvas, *_discs, at, 1.3f * r, with_alpha(glow, SPARK_GLOW * a));
        engine::Vec2 star[8];
        for (int k = 0; k < 8; ++k) star[k] = at + engine::Vec2::from_angle(k * 45 * DEG) * (k % 2 ? 0.34f * r : r);
        canvas.draw_polygon(star, with_alpha(spark.warm ? SPARK_WARM_FILL : SPARK_COOL_FILL, a));
        canvas.draw_polyline(star, with_alpha(spark.warm ? UITheme::GOLD : SPARK_COOL_EDGE, a),
                             std::max(1.0f, 0.16f * r), true);
    }
}

void Tile::draw_chevrons(engine::Canvas& canvas) {
    constexpr float PASS_WIDTH[3] = {1.8f, 1.3f, 1.0f};
    constexpr float PASS_ALPHA[3] = {0.16f, 0.45f, 1.0f};
    const float base = CHEVRON_WIDTH * std::min(size().x, size().y);
    CloudArrows::chevrons_into(_chevrons, nod_phase, _nod_axis, size());
    for (const CloudArrows::Chevron& c : _chevrons) {
        const engine::Vec2 perp{-c.dir.y, c.dir.x};
        const engine::Vec2 back = c.tip - c.dir * c.depth;
        const engine::Vec2 points[3] = {back + perp * c.span, c.tip, back - perp * c.span};
        for (int pass = 0; pass < 3; ++pass)
            dotted_stroke(canvas, *_discs, points, with_alpha(WHITE, PASS_ALPHA[pass] * c.alpha),
                          PASS_WIDTH[pass] * base);
    }
}

void Tile::draw_brackets(engine::Canvas& canvas) const {
    const float width = size().x;
    const float m = SEL_INSET * width, arm = SEL_ARM * width;
    const float w = std::max(2.0f, SEL_WIDTH * width);
    const engine::Vec2 far = size() - engine::Vec2{m, m};
    // Each corner: its point and the directions its two arms run along.
    const engine::Vec2 corners[4][3] = {{{m, m}, {1, 0}, {0, 1}},
                                        {{far.x, m}, {-1, 0}, {0, 1}},
                                        {{m, far.y}, {1, 0}, {0, -1}},
                                        {{far.x, far.y}, {-1, 0}, {0, -1}}};
    const std::pair<engine::Color, float> passes[2] = {{with_alpha(WHITE, 0.85f * _selection_alpha), 1.8f * w},
                                                       {with_alpha(UITheme::GOLD, _selection_alpha), w}};
    for (const auto& [color, line_width] : passes) {
        for (const auto& corner : corners) {
            const engine::Vec2 points[3] = {corner[0] + corner[1] * arm, corner[0], corner[0] + corner[2] * arm};
            dotted_stroke(canvas, *_discs, points, color, line_width);
        }
    }
}
