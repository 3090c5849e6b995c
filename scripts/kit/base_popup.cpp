/*
 * Builds a popup's fixed frame once, lets the subclass fill it through virtual hooks, and keeps it
 * fitted to the viewport. The title and close button are children of the popup, not of the panel,
 * so no container places them: place_overlays derives their position from the panel's rectangle
 * and has to run again whenever that changes. Entering or leaving the tree also recomputes which
 * layers are hidden, with group membership as the only record of what was covered.
 */
#include "scripts/kit/base_popup.h"

#include <cassert>
#include <vector>

#include "engine/ui/center_container.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel.h"
#include "engine/core/scene_tree.h"

namespace {

constexpr int PANEL_MARGIN = 8;  // px around the panel's column
constexpr int COLUMN_SEPARATION = 14;
constexpr int DIVIDER_MARGIN = 20;  // px above and below the fish divider
constexpr int ACTIONS_TOP = 16;     // px above the actions column
constexpr int ACTIONS_SEPARATION = 10;
constexpr int TITLE_OUTLINE = 10;
constexpr float BAND_FRAC = 0.6f;  // of the frame's top margin: the band's line
constexpr float BAND_RAISE = 4;    // px

// A margin container with the same margin on the given sides.
std::unique_ptr<engine::MarginContainer> margins(int left, int top, int right, int bottom) {
    auto box = std::make_unique<engine::MarginContainer>();
    box->add_theme_constant_override("margin_left", left);
    box->add_theme_constant_override("margin_top", top);
    box->add_theme_constant_override("margin_right", right);
    box->add_theme_constant_override("margin_bottom", bottom);
    box->set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
    return box;
}

// Besides answering is_covered, this mark lets restack tell the nodes it hid from those hidden for
// another reason.
constexpr const char* COVERED = "covered_by_popup";  // the nodes restack hid

// The open popups and the UNDER_POPUPS nodes below node, in drawing order: a later one draws
// over an earlier one.
void collect_layers(engine::Node& node, const BasePopup* leaving, std::vector<engine::Node*>& out) {
    for (const auto& child : node.children()) {
        // A skipped node takes its whole subtree with it, so popups nested in a leaving or dying
        // one do not count either.
        if (!child->is_inside_tree() || child->is_queued_for_deletion() || child.get() == leaving) continue;
        if (dynamic_cast<BasePopup*>(child.get()) || child->is_in_group(BasePopup::UNDER_POPUPS))
            out.push_back(child.get());
        // A parent is listed before its descendants and siblings keep their child order, which is
        // what makes a list index usable as drawing depth.
        collect_layers(*child, leaving, out);
    }
}

void set_covered(engine::Node& node, bool covered) {
    // Nothing happens when the mark already matches, so a node that its owner hid and no popup
    // covered is not made visible here.
    if (covered == node.is_in_group(COVERED)) return;
    if (covered) node.add_to_group(COVERED);
    else node.remove_from_group(COVERED);
    node.set_visible(!covered);
}

std::unique_ptr<engine::VBoxContainer> column(int separation) {
    auto box = std::make_unique<engine::VBoxContainer>();
    box->add_theme_constant_override("separation", separation);
    box->set_size_flags_horizontal(engine::Control::SIZE_EXPAND_FILL);
    box->set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
    return box;
}

}  // namespace

BasePopup::BasePopup() { set_name("Popup"); }

// Calls virtual hooks, so it cannot run from this class's constructor, where the subclass's
// overrides are not yet in effect. The flag is set first, so a nested or later call, such as
// enter_tree after an early build, adds nothing twice.
void BasePopup::build() {
    if (_built) return;
    _built = true;
    set_anchors_preset(Preset::TopLeft);
    set_position({0, 0});
    set_mouse_filter(MouseFilter::Stop);  // nothing beneath takes presses while it is open

    auto& backdrop = add_child(std::make_unique<engine::Panel>());
    backdrop.set_name("Backdrop");
    backdrop.set_anchors_preset(Preset::FullRect);
    backdrop.set_mouse_filter(MouseFilter::Ignore);
    backdrop.add_theme_stylebox_override("panel", engine::StyleBoxFlat{.bg_color = {0, 0, 0, 0.5f}});

    // Children are added from back to front: backdrop, panel, title, close button. The last two
    // must come after the panel to be drawn over its frame.
    build_panel();

    if (std::string title = _popup_title(); !title.empty()) {
        auto& label = add_child(std::make_unique<engine::Label>(title));
        label.set_name("Title");
        label.set_auto_translate(false);  // callers pass translated texts
        label.set_horizontal_alignment(engine::Label::HAlign::Center);
        label.set_vertical_alignment(engine::Label::VAlign::Center);
        label.set_mouse_filter(MouseFilter::Ignore);
        UITheme::style_bold_text(label, TITLE_FONT, UITheme::CREAM);
        label.add_theme_color_override("font_outline_color", UITheme::TEXT_BROWN);
        label.add_theme_constant_override("outline_size", TITLE_OUTLINE);
        title_label = &label;
    }

    auto& close = add_child(std::make_unique<engine::TextureButton>());
    close.set_name("Close");
    // The icon is requested at 128 px, twice the shown size; ignoring the texture size below lets
    // the button still be laid out at 64 px.
    close.set_texture_normal(UITheme::icon_tex(CLOSE_PATH, int(CLOSE_SIZE * 2)));
    close.set_ignore_texture_size(true);
    close.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    close.set_custom_minimum_size({0, CLOSE_SIZE});
    close.set_focus_mode(FocusMode::None);
    close.pressed.connect(this, [this] { closed.emit(); });
    close_button = &close;

    // Runs last, so the subclass finds content_box, the actions column, the close button and any
    // title label already in place.
    _populate();
}

void BasePopup::build_panel() {
    auto& center = add_child(std::make_unique<engine::CenterContainer>());
    center.set_anchors_preset(Preset::FullRect);
    center.set_mouse_filter(MouseFilter::Ignore);

    auto& panel = center.add_child(std::make_unique<engine::PanelContainer>());
    panel.set_name("Panel");
    panel.add_theme_stylebox_override("panel", UITheme::intro_frame_style());
    // Only a minimum: wider content can widen the panel, and the height comes from the content
    // alone.
    panel.set_custom_minimum_size({PANEL_W, 0});
    panel.set_mouse_filter(MouseFilter::Stop);  // presses on the panel never reach the popup
    _panel = &panel;

    auto& margin = panel.add_child(margins(PANEL_MARGIN, PANEL_MARGIN, PANEL_MARGIN, PANEL_MARGIN));
    auto& body = margin.add_child(column(COLUMN_SEPARATION));
    content_box = &body.add_child(column(COLUMN_SEPARATION));
    content_box->set_name("Content");
    if (_wants_divider()) {
        auto& around = body.add_child(margins(0, DIVIDER_MARGIN, 0, DIVIDER_MARGIN));
        around.add_child(UITheme::divider());
    }
    auto& wrapper = body.add_child(margins(0, ACTIONS_TOP, 0, 0));
    _actions = &wrapper.add_child(column(ACTIONS_SEPARATION));
    _actions->set_name("Actions");
}

void BasePopup::enter_tree() {
    // Must precede fit_viewport, which places overlays that exist only after the build. On a
    // second entry it returns at once and only the steps below are repeated.
    build();
    fit_viewport();
    _viewport = tree()->size_changed.connect(this, [this] { fit_viewport(); });
    call_deferred([this] { place_overlays(); });  // once the layout has settled
    restack(*tree());
}

void BasePopup::exit_tree() {
    _viewport.disconnect();
    // This popup is passed as leaving so that it cannot count as the topmost one, and what it
    // covered is shown again.
    restack_without(tree()->root(), this);
}

void BasePopup::restack(engine::SceneTree& tree) { restack_without(tree.root(), nullptr); }

void BasePopup::restack_without(engine::Node& root, const BasePopup* leaving) {
    std::vector<engine::Node*> layers;
    collect_layers(root, leaving, layers);
    // With the layers cards, popup A, popup B, top becomes 3: cards and A are covered, while B (2
    // + 1 < 3 is false) stays visible. Layers after the last popup are left uncovered, and without
    // a popup top stays 0, so everything is uncovered.
    size_t top = 0;  // one past the topmost popup
    for (size_t i = 0; i < layers.size(); ++i)
        if (dynamic_cast<BasePopup*>(layers[i])) top = i + 1;
    for (size_t i = 0; i < layers.size(); ++i) set_covered(*layers[i], i + 1 < top);
}

bool BasePopup::is_covered(const engine::Node& node) { return node.is_in_group(COVERED); }

void BasePopup::fit_viewport() {
    set_size(tree()->visible_size());
    place_overlays();
}

void BasePopup::update_layout() {
    engine::Control::update_layout();
    // Catches panel changes that come without a viewport resize, such as content that grows. The
    // comparison keeps passes with an unchanged panel from refitting the title.
    if (_panel && _panel->rect() != _placed) place_overlays();
}

void BasePopup::place_overlays() {
    if (!_panel) return;
    _placed = _panel->rect();
    // The panel sits in a full-size centring box, so its rectangle is in popup space.
    engine::Vec2 p = _panel->global_position() - global_position();
    engine::Vec2 s = _panel->size();
    engine::Sides frame = _panel->get_theme_stylebox("panel").content_margin();
    float t = frame.top, r = frame.right;
    // The line on which both overlays are centred vertically. With p.y = 100 and t = 50 it is 100
    // + 30 - 4 = 126, so the title starts at 101 and the close button at 94.
    float band = p.y + BAND_FRAC * t - BAND_RAISE;
    if (title_label) {
        title_label->set_position({p.x, band - t / 2});
        title_label->set_size({s.x, t});
        // The label spans the whole panel to stay centred, so the room for the close button is
        // taken off on both sides. A 480 px panel with r = 30 leaves 480 - 2 * 90 = 300 px for the
        // text.
        UITheme::fit_label_font(*title_label, s.x - 2 * (r + CLOSE_SIZE - 4), TITLE_FONT, TITLE_MIN);
    }
    if (close_button) {
        // Puts the button's centre 4 px to the right of the frame's inner right edge.
        close_button->set_position({p.x + s.x - r - CLOSE_SIZE / 2 + 4, band - CLOSE_SIZE / 2});
        close_button->set_size({CLOSE_SIZE, CLOSE_SIZE});
    }
}

void BasePopup::handle_input(const engine::InputEvent& event) {
    // Only presses outside the panel arrive here: the panel takes its own.
    auto* pointer = std::get_if<engine::PointerEvent>(&event);
    // The hook is asked at each press, so its answer may change while the popup is open. Emitting
    // closed removes nothing by itself.
    if (pointer && pointer->type == engine::PointerEvent::Type::Press && _closes_on_backdrop()) closed.emit();
}

engine::Button& BasePopup::add_action(std::unique_ptr<engine::Button> button) {
    // The actions column exists only once build_panel has run, so a subclass cannot add buttons
    // from its constructor or before build.
    assert(_actions && "action helpers are for _populate and later");
    button->set_size_flags_horizontal(SIZE_EXPAND_FILL);
    return _actions->add_child(std::move(button));
}

engine::Button& BasePopup::add_primary(std::string_view text, bool with_paw) {
    return add_action(UITheme::primary_button(text, UITheme::PILL_H, with_paw));
}

engine::Button& BasePopup::add_secondary(std::string_view text) {
    return add_action(UITheme::secondary_button(text, UITheme::PILL_H));
}

engine::Button& BasePopup::add_text_action(std::string_view text, const engine::Color& color) {
    auto button = std::make_unique<engine::Button>(text);
    button->set_auto_translate(false);
    button->set_flat(true);
    button->set_focus_mode(FocusMode::None);
    button->set_custom_minimum_size({0, TEXT_ACTION_H});
    button->add_theme_font_size_override("font_size", TEXT_ACTION_FONT);
    // The same colour in all these states keeps the text from changing under the pointer or while
    // pressed.
    for (std::string_view state : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        button->add_theme_color_override(state, color);
    return add_action(std::move(button));
}
