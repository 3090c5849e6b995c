/*
 * Draws one tile of the board with its states: picture or nod, sparkle, ice and flowers, chevrons,
 * selection brackets and cookie bites. The setters change state that draw reads, process ages the
 * sparks, and tweens drive the selection's opacity and the newest bite's growth. Bites reach the
 * screen through a material's uniforms, the rest through canvas calls. Sparks and chevrons are
 * drawn from stamps where the tile's art offers them, and painted directly otherwise. The art is
 * held weakly, so draw locks it each time and does without it once it is gone.
 */
#include "scripts/play/tile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "engine/render/shader.h"
#include "scripts/play/soft_discs.h"
#include "scripts/kit/ui_theme.h"

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float DEG = PI / 180;
constexpr float FLOWER_EDGE = 0.92f;  // of the shorter edge
constexpr float BLOOM_EDGE = 1.2f;    // of the shorter edge, reaching past the tile
constexpr float BLOOM_TURN = 36 * DEG;
constexpr float SPARK_WASH_PULSE = 0.05f;                    // opacity swing of the warm wash
constexpr float SPARK_WASH_RATE = 2.4f;                      // rad/s
constexpr float CHEVRON_WIDTH = 0.05f;                       // of the shorter edge
// Both pass arrays are indexed together, from the wide faint halo to the solid core.
constexpr float CHEVRON_PASS_WIDTH[3] = {1.8f, 1.3f, 1.0f};  // of CHEVRON_WIDTH
constexpr float CHEVRON_PASS_ALPHA[3] = {0.16f, 0.45f, 1.0f};
constexpr float CHOMP_SQUASH_X = 1.06f, CHOMP_SQUASH_Y = 0.94f;

const engine::Color WHITE{1, 1, 1, 1};
const engine::Color SPARK_WASH = engine::Color::hex(0xffcf5a);
const engine::Color SPARK_WARM_GLOW = engine::Color::hex(0xffd66e);
const engine::Color SPARK_WARM_FILL = engine::Color::hex(0xffeaa3);
const engine::Color SPARK_COOL_GLOW = engine::Color::hex(0xe6f4ff);
const engine::Color SPARK_COOL_FILL = engine::Color::hex(0xffffff);
const engine::Color SPARK_COOL_EDGE = engine::Color::hex(0xb9dcff);

// Multiplies instead of replacing, so a colour that is already translucent keeps its share.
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

// The shapes of one spark of radius r and opacity a centred on `at`.
void paint_spark(engine::Canvas& canvas, const engine::Texture& discs, engine::Vec2 at, float r, float a, bool warm) {
    const engine::Color glow = warm ? SPARK_WARM_GLOW : SPARK_COOL_GLOW;
    // The glows overlap, widest and faintest first, so their opacities add up towards the centre.
    SoftDiscs::draw(canvas, discs, at, 2.8f * r, with_alpha(glow, Tile::SPARK_GLOW * a * 0.35f));
    SoftDiscs::draw(canvas, discs, at, 2.0f * r, with_alpha(glow, Tile::SPARK_GLOW * a * 0.55f));
    SoftDiscs::draw(canvas, discs, at, 1.3f * r, with_alpha(glow, Tile::SPARK_GLOW * a));
    engine::Vec2 star[8];
    // Even corners lie at r and odd ones at 0.34 r: with r = 10 there are points at 0, 90, 180 and
    // 270 degrees, and waists 3.4 from the centre between them.
    for (int k = 0; k < 8; ++k) star[k] = at + engine::Vec2::from_angle(k * 45 * DEG) * (k % 2 ? 0.34f * r : r);
    canvas.draw_polygon(star, with_alpha(warm ? SPARK_WARM_FILL : SPARK_COOL_FILL, a));
    canvas.draw_polyline(star, with_alpha(warm ? UITheme::GOLD : SPARK_COOL_EDGE, a), std::max(1.0f, 0.16f * r), true);
}

// A chevron's ends and tip.
std::array<engine::Vec2, 3> chevron_points(const CloudArrows::Chevron& c) {
    const engine::Vec2 perp{-c.dir.y, c.dir.x};
    const engine::Vec2 back = c.tip - c.dir * c.depth;
    // The tip stays in the middle so the polyline bends there. Tip (0, 0), direction (1, 0), depth
    // 2 and span 3 give (-2, 3), (0, 0), (-2, -3).
    return {back + perp * c.span, c.tip, back - perp * c.span};
}

// A chevron's three passes, widest and faintest first, `base` the width of the last.
void paint_chevron(engine::Canvas& canvas, const engine::Texture& discs, const CloudArrows::Chevron& c, float base) {
    const std::array<engine::Vec2, 3> points = chevron_points(c);
    for (int pass = 0; pass < 3; ++pass)
        dotted_stroke(canvas, discs, points, with_alpha(WHITE, CHEVRON_PASS_ALPHA[pass] * c.alpha),
                      CHEVRON_PASS_WIDTH[pass] * base);
}

// The box around the points, `pad` wider on every side.
engine::Rect2 box_around(std::span<const engine::Vec2> points, float pad) {
    // Starts from the first point, so the span must not be empty.
    engine::Vec2 lo = points[0], hi = points[0];
    for (engine::Vec2 p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo - engine::Vec2{pad, pad}, hi - lo + engine::Vec2{2 * pad, 2 * pad}};
}

// Stamps of chevrons and sparks are made at sizes a fraction of an octave apart and at
// opacities in even steps; a stamp drawn scales and fades the rest of the way, by a few per
// cent at most, which its pixels cannot tell from the shapes drawn at that size.
constexpr float CHEVRON_SIZE_STEPS = 32;  // per octave
constexpr float SPARK_SIZE_STEPS = 4;     // per octave
constexpr float ALPHA_STEPS = 8;
// These fill the top four bits of the key, so a spark and a chevron cannot share a stamp.
constexpr uint64_t CHEVRON_STAMP = 1, SPARK_STAMP = 2;

// A rounded size or opacity: value is what the stamp is painted with, index is its part of the
// key.
struct Step {
    float value = 0;
    uint64_t index = 0;
};

// Rounds on a log scale, so the relative error is the same for small and large sizes. Size 3 at 4
// steps per octave: log2(3) x 4 = 6.34, step 6, value 2^1.5 = 2.83, index 0x8006. The size must be
// above zero for the logarithm. The clamp and the offset keep the index between 1 and 0xffff, so
// sizes below 1 fit the key's 16 bits too.
Step size_step(float size, float per_octave) {
    const int i = std::clamp(int(std::lround(std::log2(size) * per_octave)), -0x7fff, 0x7fff);
    return {std::exp2(float(i) / per_octave), uint64_t(i + 0x8000)};
}

// 0.3 x 8 = 2.4 becomes step 2, value 0.25. The lowest step is 1, not 0, because callers divide by
// the value.
Step alpha_step(float alpha) {
    const int i = std::clamp(int(std::lround(alpha * ALPHA_STEPS)), 1, int(ALPHA_STEPS));
    return {float(i) / ALPHA_STEPS, uint64_t(i)};
}

// Kind, variant (direction, warmth), the tile's edge in 1/16 units, size and opacity steps.
uint64_t stamp_key(uint64_t kind, uint64_t variant, uint64_t edge, Step size, Step alpha) {
    // Kind sits in bits 60-63, variant in 56-59, edge in 32-55, size in 8-23 and opacity below bit
    // 8. Opacity is not masked, which holds as long as ALPHA_STEPS stays under 256.
    return kind << 60 | (variant & 0xf) << 56 | (edge & 0xffffff) << 32 | (size.index & 0xffff) << 8 | alpha.index;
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
    // Without this, repeating the same state would throw away the running sparks and seed them
    // anew.
    if (on == _sparkle) return;
    _sparkle = on;
    _sparks.clear();
    set_process(on);
    queue_redraw();
    if (!on) return;
    // Seeded from the cell, so neighbours twinkle differently and a cell repeats its pattern when
    // switched on again; cell (2, 1) gives 9 + 2 + 1 = 12. grid_pos and the size must be set
    // before this, since new_spark measures in fractions of the tile.
    _spark_rng.seed(uint64_t(grid_pos.y) * 9 + uint64_t(grid_pos.x) + 1);
    for (int i = 0; i < SPARK_COUNT; ++i) _sparks.push_back(new_spark());
}

Tile::Spark Tile::new_spark() {
    const float width = size().x, height = size().y;
    const float angle = float(_spark_rng.randf()) * 2 * PI;
    // The square root spreads the sparks evenly over the disc; a plain random distance would crowd
    // them at the centre. A draw of 0.25 lands at half the radius, which encloses a quarter of the
    // area.
    const float distance = std::sqrt(float(_spark_rng.randf())) * SPARK_DISC * width;
    Spark spark;
    spark.life = SPARK_LIFE_MIN + float(_spark_rng.randf()) * (SPARK_LIFE_MAX - SPARK_LIFE_MIN);
    spark.position = engine::Vec2{0.5f * width, SPARK_ORIGIN_Y * height} + engine::Vec2::from_angle(angle) * distance;
    spark.peak = (SPARK_SIZE_MIN + float(_spark_rng.randf()) * (SPARK_SIZE_MAX - SPARK_SIZE_MIN)) * width;
    spark.rise = (SPARK_RISE_MIN + float(_spark_rng.randf()) * (SPARK_RISE_MAX - SPARK_RISE_MIN)) * height;
    spark.drift = (float(_spark_rng.randf()) - 0.5f) * SPARK_DRIFT * width;
    // A random starting age keeps the sparks from brightening and fading in step.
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
        // Replaced in place, so the number of sparks stays the same.
        if (spark.age >= spark.life) spark = new_spark();
    }
}

// --- Selection

void Tile::set_selected(bool on) {
    if (on == _selected) return;
    _selected = on;
    // The old blink writes _selection_alpha, so it has to end before the value is reset to full.
    if (_blink) _blink->kill();
    _selection_alpha = 1;
    queue_redraw();
    if (!on) return;
    auto set_alpha = [this](float a) { _selection_alpha = a; };
    // Holds at full opacity, fades out and back in, and repeats until the next change of selection
    // kills it.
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
    // Shuffles the slots from the seed alone, not from the count, so adding a bite leaves the
    // earlier ones in their places.
    for (int k = BITE_SLOTS - 1; k >= 1; --k) std::swap(order[k], order[shuffle.next_u32() % uint32_t(k + 1)]);

    std::vector<BiteMark> marks;
    for (int i = 0; i < n; ++i) {
        // Each bite has a generator of its own, seeded by its index, so its shape and jitter do
        // not depend on how many others there are.
        Rng rng(seed64 * 100003u + uint64_t(i) * 977u);
        const BiteVariant& variant = BITE_VARIANTS[rng.next_u32() % BITE_VARIANTS.size()];
        const float angle_jitter = (2 * float(rng.randf()) - 1) * BITE_JIT_DEG;
        const float depth_jitter = (2 * float(rng.randf()) - 1) * 6 * 0.0016f;
        const int slot = order[i % BITE_SLOTS];
        // Slots are 45 degrees apart, turned by BITE_ROT_DEG and then jittered by up to
        // BITE_JIT_DEG either way.
        const float angle = (BITE_ROT_DEG + slot * 45.0f + angle_jitter) * DEG;
        // In fractions of the tile, from its middle: a larger pen moves the bite inwards, and the
        // jitter adds at most 6 x 0.0016 = 0.0096 either way.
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
    // Made at the first bite and kept after clearing for reuse. The tile owns it and set_material
    // gets a plain pointer.
    if (!_bite_material) _bite_material = std::make_unique<engine::Material>(bite_shader());
    set_material(_bite_material.get());
    // Compared before _bite_count is overwritten below.
    const bool grew = count > _bite_count;
    _marks = bite_marks(count, seed);
    _bite_count = count;
    // Only a new bite on a visible tile is animated; fewer bites, the same number or a hidden tile
    // go straight to the full shapes.
    if (grew && is_inside_tree() && is_visible_in_tree()) {
        chomp();
        return;
    }
    _bite_growth = 1;
    push_bite_params();
}

void Tile::clear_cookie_bites() {
    // Takes off the tile's own material only, so another one set meanwhile stays.
    if (_bite_material && material() == _bite_material.get()) set_material(nullptr);
    if (_bite_count > 0) queue_redraw();
    _bite_count = 0;
    _marks.clear();
}

void Tile::push_bite_params() {
    if (!_bite_material) return;
    // Both arrays have BITE_MAX entries whatever the count, zero past the last mark; bite_count
    // says how many are filled.
    std::vector<engine::Vec4f> bites(BITE_MAX, engine::Vec4f{});
    std::vector<engine::Vec3f> shapes(BITE_MAX, engine::Vec3f{});
    for (size_t i = 0; i < _marks.size(); ++i) {
        const BiteMark& mark = _marks[i];
        // Only the last mark grows. Going from 0 to 3 bites shows the first two in full at once
        // while the third opens.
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
    // Pushed at once, so the new bite does not show at full size before the tween's first step.
    _bite_growth = 0;
    push_bite_params();
    // Squashes about the middle; the pivot is taken from the current size at each chomp.
    set_pivot_offset(size() * 0.5f);
    auto grow = [this](float growth) {
        _bite_growth = growth;
        push_bite_params();
    };
    // Growth and scale run side by side. The scale starts at 1.06 x 0.94 and settles at 1, and
    // while it differs from 1 draw uses no stamps.
    _chomp = engine::Ref<engine::Tween>(
        &create_tween()
             .tween_method(grow, 0.0f, 1.0f, BITE_CHOMP_TIME)
             .parallel()
             .tween_property(*this, &Tile::set_scale, engine::Vec2{CHOMP_SQUASH_X, CHOMP_SQUASH_Y}, engine::Vec2{1, 1},
                             BITE_CHOMP_TIME, engine::Ease::OutBack));
}

// --- Drawing

void Tile::draw(engine::Canvas& canvas) {
    const engine::Vec2 edge = size();
    const std::shared_ptr<TileArt> art = _art.lock();
    if (_texture) {
        // A negative _nod_axis means no nod. With zero amplitude or no renderer the plain picture
        // is drawn, though the chevrons below still appear.
        if (_nod_axis >= 0 && nod_amp > 0 && art && art->nod_renderer)
            art->nod_renderer->draw(canvas, _texture.get(), edge, _nod_axis, nod_phase, nod_amp);
        else canvas.draw_texture(*_texture, {{0, 0}, edge});
    }
    if (_sparkle || _nod_axis >= 0 || _selected) {  // the board's, once loaded
        // Must come before the calls below, since sparkle, chevrons and brackets use _discs
        // without checking it.
        _discs = SoftDiscs::strip();
        // Only at rest: a tile swelling, popping or spinning would need new stamps each frame.
        _stamps = art && scale() == engine::Vec2{1, 1} && rotation() == 0 ? art->stamps : nullptr;
    }
    if (_sparkle) draw_sparkle(canvas);
    // Later calls cover earlier ones: the overlays lie over the sparkle, the chevrons over both
    // and the brackets on top.
    if (art) draw_overlays(canvas, *art);
    if (_nod_axis >= 0) draw_chevrons(canvas);
    if (_selected) draw_brackets(canvas);
}

// The ice, its flower and the cube's blooms, each skipped while its picture is missing.
void Tile::draw_overlays(engine::Canvas& canvas, const TileArt& art) const {
    if (_ice_layers >= 1 && art.ice) canvas.draw_texture(*art.ice, {{0, 0}, size()}, {1, 1, 1, ICE_ALPHA});
    if (_ice_layers >= 2) draw_overlay(canvas, art.flower, FLOWER_EDGE, 0);
    // The larger turned bloom goes first so that the flower of level 2, also drawn at level 3,
    // lies over it.
    if (_cube_level >= 3) draw_overlay(canvas, art.blue_flower, BLOOM_EDGE, BLOOM_TURN);
    if (_cube_level >= 2) draw_overlay(canvas, art.flower, FLOWER_EDGE, 0);
}

// A square picture of edge_scale x the shorter edge, centred and turned by `turn` (rad).
void Tile::draw_overlay(engine::Canvas& canvas, const engine::TextureRef& texture, float edge_scale, float turn) const {
    if (!texture) return;
    const engine::Vec2 centre = size() * 0.5f;
    // An 80 x 100 tile with a scale of 1.2 gives half = 48, which is 8 past the tile's left and
    // right edges.
    const float half = std::min(size().x, size().y) * edge_scale * 0.5f;
    const engine::Vec2 corners[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    const engine::Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    engine::Vec2 points[4];
    // Only the points turn; the uvs stay with their corners, so the picture turns with the square.
    for (int k = 0; k < 4; ++k) points[k] = centre + corners[k].rotated(turn);
    canvas.draw_textured_polygon(points, uvs, *texture);
}

void Tile::draw_sparkle(engine::Canvas& canvas) const {
    // Swings by 0.05 around SPARK_TINT_A about every 2.6 s (2 pi / 2.4); the floor keeps the
    // opacity from going negative.
    const float wash = std::max(0.0f, SPARK_TINT_A + SPARK_WASH_PULSE * std::sin(SPARK_WASH_RATE * _spark_clock));
    canvas.draw_rect({{0, 0}, size()}, with_alpha(SPARK_WASH, wash));
    for (const Spark& spark : _sparks) draw_spark(canvas, spark);
}

void Tile::draw_spark(engine::Canvas& canvas, const Spark& spark) const {
    const float prog = std::clamp(spark.age / spark.life, 0.0f, 1.0f);
    // Rises from 0 at birth to 1 at half the life and back to 0, driving both opacity and size. A
    // sixth of the way in it is 0.5, so the radius is 0.75 of the peak.
    const float twinkle = std::sin(PI * prog);
    if (twinkle <= 0.02f) return;
    const engine::Vec2 at = spark.position + engine::Vec2{spark.drift * prog, -spark.rise * prog};
    const float a = SPARK_ALPHA * twinkle;
    const float r = spark.peak * (0.5f + 0.5f * twinkle);
    if (_stamps) {
        const Step radius = size_step(r, SPARK_SIZE_STEPS), alpha = alpha_step(a);
        // The 2.8 r glow is drawn through an octagon whose corners reach 2.8 / cos(22.5 degrees) =
        // 3.03 r; a smaller box would cut them off.
        const float reach = 3.1f * radius.value + 2;  // the widest glow's octagon, and its rim
        // The edge is 0 because a spark's shape depends on its radius alone, so tiles of different
        // sizes can share the stamp.
        const uint64_t key = stamp_key(SPARK_STAMP, spark.warm, 0, radius, alpha);
        // Painted around the origin at the rounded radius and opacity; the draw call moves, scales
        // and fades it to the real ones. A radius of 3 uses the 2.83 stamp at a scale of 1.06. If
        // no stamp is drawn, the spark is painted directly below.
        auto paint = [&](engine::Canvas& c) { paint_spark(c, *_discs, {}, radius.value, alpha.value, spark.warm); };
        if (_stamps->draw(canvas, key, {{-reach, -reach}, {2 * reach, 2 * reach}}, at, r / radius.value,
                          a / alpha.value, paint))
            return;
    }
    paint_spark(canvas, *_discs, at, r, a, spark.warm);
}

void Tile::draw_chevrons(engine::Canvas& canvas) {
    CloudArrows::chevrons_into(_chevrons, nod_phase, _nod_axis, size());
    for (const CloudArrows::Chevron& c : _chevrons) draw_chevron(canvas, c);
}

void Tile::draw_chevron(engine::Canvas& canvas, const CloudArrows::Chevron& c) const {
    const float edge = std::min(size().x, size().y);
    const float base = CHEVRON_WIDTH * edge;
    // size_step and the depth ratio need a span above zero.
    if (_stamps && c.span > 0 && c.alpha > 0) {
        const Step span = size_step(c.span, CHEVRON_SIZE_STEPS), alpha = alpha_step(c.alpha);
        // Depth is scaled by the same ratio as the span, so the chevron keeps its angle.
        const CloudArrows::Chevron model{
            .tip = {}, .dir = c.dir, .span = span.value, .depth = c.depth * span.value / c.span, .alpha = alpha.value};
        const float reach = 0.5f * CHEVRON_PASS_WIDTH[0] * base + 2;  // the widest pass, and its rim
        // Right, left, up, down. The key holds only these four, so directions must run along an
        // axis or different shapes would share a stamp.
        const uint64_t direction = c.dir.x > 0 ? 0 : c.dir.x < 0 ? 1 : c.dir.y < 0 ? 2 : 3;
        // The edge belongs in the key because the line width comes from it and not from the span:
        // equal spans on tiles of different sizes need different stamps.
        const uint64_t key = stamp_key(CHEVRON_STAMP, direction, uint64_t(std::lround(edge * 16)), span, alpha);
        auto paint = [&](engine::Canvas& s) { paint_chevron(s, *_discs, model, base); };
        if (_stamps->draw(canvas, key, box_around(chevron_points(model), reach), c.tip, c.span / span.value,
                          c.alpha / alpha.value, paint))
            return;
    }
    paint_chevron(canvas, *_discs, c, base);
}

void Tile::draw_brackets(engine::Canvas& canvas) const {
    const float width = size().x;
    const float m = SEL_INSET * width, arm = SEL_ARM * width;
    // At least 2 units, so the brackets stay visible on small tiles.
    const float w = std::max(2.0f, SEL_WIDTH * width);
    const engine::Vec2 far = size() - engine::Vec2{m, m};
    // Each corner: its point and the directions its two arms run along.
    const engine::Vec2 corners[4][3] = {{{m, m}, {1, 0}, {0, 1}},
                                        {{far.x, m}, {-1, 0}, {0, 1}},
                                        {{m, far.y}, {1, 0}, {0, -1}},
                                        {{far.x, far.y}, {-1, 0}, {0, -1}}};
    // The wider white pass goes under the gold one and shows as a rim around it; both fade with
    // the blink.
    const std::pair<engine::Color, float> passes[2] = {{with_alpha(WHITE, 0.85f * _selection_alpha), 1.8f * w},
                                                       {with_alpha(UITheme::GOLD, _selection_alpha), w}};
    for (const auto& [color, line_width] : passes) {
        for (const auto& corner : corners) {
            // Runs from one arm's end through the corner to the other's, so both arms are one
            // stroke.
            const engine::Vec2 points[3] = {corner[0] + corner[1] * arm, corner[0], corner[0] + corner[2] * arm};
            dotted_stroke(canvas, *_discs, points, color, line_width);
        }
    }
}
