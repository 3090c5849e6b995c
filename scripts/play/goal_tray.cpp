/*
 * Builds one goal's tray and keeps its count of items still to go. HangingTray hangs and swings
 * the tray; ready() then lays an icon and a count over its image. Until ready() has run, set_icon
 * and set_goal find no child to change.
 */
#include "scripts/play/goal_tray.h"

#include <algorithm>

#include "engine/base/log.h"

void GoalTray::ready() {
    setup(TEXTURE_PATH, TRAY, TRAY, Placement::TOP_CENTER, 0, GOAL_ROPE_LEN, UITheme::CHIP_MUTED);
    // setup() has just centred the tray, so an offset given earlier is applied again here.
    set_center_offset(_center_dx);
    engine::TextureRect* image = tray_image();
    if (!image) return;

    auto& icon = image->add_child(std::make_unique<engine::TextureRect>());
    icon.set_mouse_filter(MouseFilter::Ignore);
    icon.set_ignore_texture_size(true);
    icon.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    icon.set_custom_minimum_size({ICON_SIZE, ICON_SIZE});
    UITheme::center_overlay(icon);
    for (Side side : {Side::Left, Side::Right}) icon.set_offset(side, ICON_NUDGE.x);
    for (Side side : {Side::Top, Side::Bottom}) icon.set_offset(side, ICON_NUDGE.y);
    _icon = &icon;

    auto& count = image->add_child(std::make_unique<engine::Label>());
    count.set_auto_translate(false);
    count.set_mouse_filter(MouseFilter::Ignore);
    count.set_horizontal_alignment(engine::Label::HAlign::Right);
    count.add_theme_color_override("font_color", engine::Color{1, 1, 1, 1});
    count.add_theme_color_override("font_outline_color", UITheme::TEXT_BROWN);
    count.add_theme_constant_override("outline_size", NUM_OUTLINE);
    if (auto bold = UITheme::bold_font()) count.add_theme_font_override("font", *bold);
    count.add_theme_font_size_override("font_size", NUM_FONT);
    // Every anchor is at the bottom-right corner and opposite offsets are equal, so the label
    // grows left and up from a fixed point as the number gets longer.
    for (Side side : {Side::Left, Side::Top, Side::Right, Side::Bottom}) count.set_anchor(side, 1);
    count.set_offset(Side::Left, -NUM_MARGIN_X);
    count.set_offset(Side::Right, -NUM_MARGIN_X);
    count.set_offset(Side::Top, -NUM_MARGIN_Y);
    count.set_offset(Side::Bottom, -NUM_MARGIN_Y);
    count.set_grow_horizontal(Grow::Begin);
    count.set_grow_vertical(Grow::Begin);
    _count = &count;
}

// Relies on setup() anchoring both sides at the parent's centre: dx -64 gives offsets -119 and -9,
// still 110 px wide.
void GoalTray::set_center_offset(float dx) {
    _center_dx = dx;
    set_offset(Side::Left, -TRAY / 2 + dx);
    set_offset(Side::Right, TRAY / 2 + dx);
}

void GoalTray::set_icon(engine::TextureRef texture) {
    if (engine::TextureRect* icon = _icon.get()) icon->set_texture(std::move(texture));
}

const engine::TextureRef& GoalTray::icon() const {
    static const engine::TextureRef none;
    const engine::TextureRect* icon = _icon.get();
    return icon ? icon->texture() : none;
}

// With target 10, progress 7 shows 3 and progress 12 shows 0. The first call does not swing, as
// _progress is still -1, and neither does a fall back to 0.
void GoalTray::set_goal(int progress, int target) {
    if (engine::Label* count = _count.get()) count->set_text(engine::format("%d", std::max(target - progress, 0)));
    if (_progress != -1 && progress > _progress) swing(deg(AMP_GOAL_DEG), SWING_LAG);
    _progress = progress;
}

std::string GoalTray::count_text() const {
    const engine::Label* count = _count.get();
    return count ? count->text() : std::string();
}
