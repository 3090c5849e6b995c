/*
 * Shows one page per parent and rebuilds its widgets whenever the viewport changes size. present()
 * finds or creates the page, entering the tree triggers the first fit_viewport(), and size_changed
 * triggers the later ones. Pressing Back only emits closed; the handler that present() connects is
 * what frees the page. The background is loaded once, in the constructor, and drawn under the
 * rebuilt children.
 */
#include "scripts/store/order_failed_screen.h"

#include "engine/ui/box_container.h"
#include "engine/render/canvas.h"
#include "engine/ui/center_container.h"
#include "engine/image/image.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/core/scene_tree.h"
#include "scripts/kit/ui_theme.h"

namespace {

constexpr int COLUMN_SEPARATION = 18;

engine::Label& add_text(engine::VBoxContainer& column, const char* key, int size, bool bold) {
    auto& label = column.add_child(std::make_unique<engine::Label>(key));
    label.set_horizontal_alignment(engine::Label::HAlign::Center);
    label.set_autowrap(true);
    label.add_theme_color_override("font_color", UITheme::TEXT_BROWN);
    label.add_theme_font_size_override("font_size", size);
    if (bold)
        if (auto font = UITheme::bold_font()) label.add_theme_font_override("font", *font);
    return label;
}

}  // namespace

OrderFailedScreen& OrderFailedScreen::present(engine::Node& parent) {
    for (const auto& child : parent.children())
        if (auto* page = dynamic_cast<OrderFailedScreen*>(child.get())) return *page;
    auto& page = parent.add_child(std::make_unique<OrderFailedScreen>());
    // The signal comes from a button inside this page, so the page is queued for freeing rather
    // than destroyed while its own handler is still running.
    page.closed.connect(&page, [&page] { page.queue_free(); });
    return page;
}

OrderFailedScreen::OrderFailedScreen() {
    set_mouse_filter(MouseFilter::Stop);
    if (auto image = engine::Image::load(BG_PATH)) _background = engine::Texture::from_image(*image);
}

void OrderFailedScreen::enter_tree() {
    // Sizing needs tree(), so it waits until here; the label and button pointers stay null until
    // this first build.
    fit_viewport();
    tree()->size_changed.connect(this, [this] { fit_viewport(); });
}

void OrderFailedScreen::fit_viewport() {
    set_anchors_preset(Preset::TopLeft);
    set_position({0, 0});
    set_size(tree()->visible_size());
    build_content();
}

// Drops the old widgets first, so repeated calls don't stack panels. The public label and button
// pointers are then set to the new widgets, so a pointer copied from them before a resize must not
// be used afterwards.
void OrderFailedScreen::build_content() {
    while (child_count() > 0) remove_child(*children().back());
    auto& center = add_child(std::make_unique<engine::CenterContainer>());
    center.set_mouse_filter(MouseFilter::Ignore);
    center.set_anchors_and_offsets_preset(Preset::FullRect);

    auto& panel = center.add_child(std::make_unique<engine::PanelContainer>());
    panel.add_theme_stylebox_override("panel", UITheme::intro_frame_style());
    panel.set_custom_minimum_size({PANEL_W, 0});

    auto& margins = panel.add_child(std::make_unique<engine::MarginContainer>());
    margins.add_theme_constant_override("margin_left", 18);
    margins.add_theme_constant_override("margin_right", 18);
    margins.add_theme_constant_override("margin_top", 16);
    margins.add_theme_constant_override("margin_bottom", 26);

    auto& column = margins.add_child(std::make_unique<engine::VBoxContainer>());
    column.add_theme_constant_override("separation", COLUMN_SEPARATION);
    title_label = &add_text(column, "ORDER_FAILED_TITLE", TITLE_FONT, true);
    body_label = &add_text(column, "ORDER_FAILED_BODY", BODY_FONT, false);
    back_button = &column.add_child(UITheme::secondary_button("COMMON_BACK"));
    back_button->pressed.connect(this, [this] { closed.emit(); });
}

void OrderFailedScreen::draw(engine::Canvas& canvas) {
    const engine::Rect2 whole{{0, 0}, size()};
    // Without a loaded image a plain fill still covers the whole page.
    if (_background) UITheme::draw_cover(canvas, *_background, whole);
    else canvas.draw_rect(whole, UITheme::CREAM);
}
