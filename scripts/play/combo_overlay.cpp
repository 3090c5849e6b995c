/*
 * Builds a two-label counter and drives it through one tween at a time. _active decides what a
 * wave does: the first one shown plays the entrance, later ones a bump, and end() clears the flag
 * before fading, so a wave arriving during the fade makes a fresh entrance. Each animation kills
 * the one before it, because they all write the same scale, rotation and opacity. Outside the tree
 * no tween is made and only the plain state changes.
 */
#include "scripts/play/combo_overlay.h"

#include <numbers>

#include "engine/base/log.h"
#include "engine/ui/box_container.h"
#include "scripts/kit/ui_theme.h"

namespace {

constexpr int WORD_FONT = 18;
constexpr int NUMBER_FONT = 56;
constexpr int NUMBER_OUTLINE = 6;

engine::Label& add_label(engine::Node& parent, const char* text, int font_size, engine::Color color) {
    auto& label = parent.add_child(std::make_unique<engine::Label>(text));
    UITheme::style_bold_text(label, font_size, color);
    label.set_horizontal_alignment(engine::Label::HAlign::Center);
    label.set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
    return label;
}

void outline(engine::Label& label, engine::Color color) {
    label.add_theme_color_override("font_outline_color", color);
    label.add_theme_constant_override("outline_size", NUMBER_OUTLINE);
}

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180; }

}  // namespace

ComboOverlay::ComboOverlay() {
    hide();
    set_mouse_filter(MouseFilter::Ignore);
    set_custom_minimum_size(SIZE);
    auto& column = add_child(std::make_unique<engine::VBoxContainer>());
    column.set_anchors_preset(Preset::FullRect);
    column.set_alignment(engine::BoxContainer::Alignment::Center);
    column.add_theme_constant_override("separation", -4);
    column.set_mouse_filter(MouseFilter::Ignore);
    add_label(column, "COMBO", WORD_FONT, UITheme::GOLD);
    auto& row = column.add_child(std::make_unique<engine::HBoxContainer>());
    row.set_alignment(engine::BoxContainer::Alignment::Center);
    row.add_theme_constant_override("separation", 0);
    row.set_mouse_filter(MouseFilter::Ignore);
    // The number and the "!" are separate labels so that each has its own colours and the mark can
    // be hidden alone.
    engine::Label& number = add_label(row, "", NUMBER_FONT, UITheme::GOLD);
    outline(number, UITheme::TEXT_BROWN);
    engine::Label& bang = add_label(row, "!", NUMBER_FONT, UITheme::CORAL);
    outline(bang, UITheme::GOLD_DARK);
    bang.hide();
    _number = &number;
    _bang = &bang;
    set_degrees(REST_DEG);
}

void ComboOverlay::enter_tree() {
    // Both side anchors sit on the parent's right edge, so the offsets are negative: left -180 and
    // right -20 give the 160 px width, while top 152 and bottom 242 give the height.
    set_anchor(Side::Left, 1);
    set_anchor(Side::Right, 1);
    set_anchor(Side::Top, 0);
    set_anchor(Side::Bottom, 0);
    set_offset(Side::Left, -(RIGHT_MARGIN + SIZE.x));
    set_offset(Side::Right, -RIGHT_MARGIN);
    set_offset(Side::Top, TOP_Y);
    set_offset(Side::Bottom, TOP_Y + SIZE.y);
    // Pivots on the top right corner, so scaling and swinging leave that corner in place.
    set_pivot_offset({SIZE.x, 0});
}

void ComboOverlay::advance(int combo) {
    // Waves 1 and 2 return here before text or state is touched.
    if (!should_show(combo)) return;
    _number->set_text(engine::format("%d", combo));
    _bang->set_visible(has_bang(combo));
    if (_active) {
        play_bump();
        return;
    }
    _active = true;
    show();
    // Undoes the zero opacity a finished fade leaves behind; outside the tree play_entrance()
    // returns early and this is the value that stays.
    set_opacity(1);
    play_entrance();
}

void ComboOverlay::end() {
    if (!_active) return;
    _active = false;
    play_fade();
}

void ComboOverlay::reset() {
    // Killed before the rest pose is set, or a running tween would go on writing over it.
    if (_anim) _anim->kill();
    _active = false;
    hide();
    set_opacity(1);
    set_uniform_scale(1);
    set_degrees(REST_DEG);
}

// Reads the labels themselves, so wave 6 gives "6!" and the last text remains after end() or
// reset().
std::string ComboOverlay::current_text() const { return _number->text() + (_bang->is_visible() ? "!" : ""); }

void ComboOverlay::set_degrees(float degrees) { set_rotation(radians(degrees)); }

// Kills the running tween and remembers the new one. This also drops a pending fade's final
// hide(), which would otherwise hide a counter that had just been shown again.
engine::Tween& ComboOverlay::restart_animation() {
    if (_anim) _anim->kill();
    engine::Tween& tween = create_tween();
    _anim = &tween;
    return tween;
}

void ComboOverlay::play_entrance() {
    if (!is_inside_tree()) return;
    // Sets the starting pose at once, matching the tweens' first values. The swing then overshoots
    // to scale 1.2 and 8 degrees before it settles at 1 and REST_DEG.
    set_degrees(ENTRANCE_FROM_DEG);
    set_uniform_scale(0.4f);
    set_opacity(0);
    engine::Tween& t = restart_animation();
    t.tween_method([this](float a) { set_opacity(a); }, 0.0f, 1.0f, 0.1);
    t.parallel().tween_method([this](float s) { set_uniform_scale(s); }, 0.4f, 1.2f, 0.16, engine::Ease::OutBack);
    t.parallel().tween_method([this](float d) { set_degrees(d); }, ENTRANCE_FROM_DEG, 8.0f, 0.16,
                              engine::Ease::OutCubic);
    t.tween_method([this](float s) { set_uniform_scale(s); }, 1.2f, 1.0f, 0.08);
    t.parallel().tween_method([this](float d) { set_degrees(d); }, 8.0f, 2.0f, 0.08);
    t.tween_method([this](float d) { set_degrees(d); }, 2.0f, REST_DEG, 0.1, engine::Ease::InOutSine);
}

void ComboOverlay::play_bump() {
    if (!is_inside_tree()) return;
    // Starts from the angle shown now, converted back to degrees, so a bump that interrupts
    // another animation doesn't jump in rotation; the scale does restart from 1.
    float from_deg = rotation() * 180 / std::numbers::pi_v<float>;
    set_uniform_scale(1);
    engine::Tween& t = restart_animation();
    t.tween_method([this](float s) { set_uniform_scale(s); }, 1.0f, 1.18f, 0.06);
    t.parallel().tween_method([this](float d) { set_degrees(d); }, from_deg, -6.0f, 0.06);
    t.tween_method([this](float d) { set_degrees(d); }, -6.0f, 13.0f, 0.07);
    t.tween_method([this](float d) { set_degrees(d); }, 13.0f, 0.0f, 0.07);
    t.tween_method([this](float d) { set_degrees(d); }, 0.0f, 8.0f, 0.06);
    t.parallel().tween_method([this](float s) { set_uniform_scale(s); }, 1.18f, 1.0f, 0.1);
    t.tween_method([this](float d) { set_degrees(d); }, 8.0f, REST_DEG, 0.08);
}

void ComboOverlay::play_fade() {
    if (!is_inside_tree()) {
        hide();
        return;
    }
    // Fades from the current scale and opacity, so ending in mid-entrance or mid-bump carries on
    // smoothly.
    float from_scale = scale().x;
    engine::Tween& t = restart_animation();
    t.tween_method([this](float a) { set_opacity(a); }, modulate().a, 0.0f, FADE_TIME);
    t.parallel().tween_method([this](float s) { set_uniform_scale(s); }, from_scale, 1.25f, FADE_TIME);
    t.tween_callback([this] { hide(); });
}
