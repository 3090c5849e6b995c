/*
 * Builds the engine's fallback look and implements the parts of Theme that are not templates:
 * redraw requests, icons made on demand, type variations and the two process-wide themes. An icon
 * lookup that misses the finished icons goes to made_icon, which runs the registered maker and
 * files its result, so later lookups stop at the icon table. Setting or clearing an icon also
 * drops its maker. Changes made through the setters end in a redraw of the current scene tree, if
 * there is one.
 */
#include "engine/ui/theme.h"

#include "engine/core/scene_tree.h"

namespace engine {

namespace {

// Returns the slot itself, so the setter can replace the pointer in place. Being a function-local
// static, it is built at first use and does not depend on the initialisation order of other
// globals.
std::shared_ptr<Theme>& project_theme() {
    static std::shared_ptr<Theme> theme;
    return theme;
}

StyleBoxFlat box(Color fill, float radius, Sides margin, Sides border = {}, Color border_color = {}) {
    return {.bg_color = fill,
            .corner_radius = Corners::all(radius),
            .border_width = border,
            .border_color = border_color,
            .content_margin = margin};
}

// Files the whole set of button items under one type name. The state boxes share a radius and
// padding, so changing state alters colours without altering the content margin.
void add_button_looks(Theme& t, std::string_view type) {
    constexpr Sides PAD{12, 6, 12, 6};
    t.set_stylebox("normal", type, box(Color::hex(0x3a3f4b), 4, PAD));
    t.set_stylebox("hover", type, box(Color::hex(0x4a5060), 4, PAD));
    t.set_stylebox("pressed", type, box(Color::hex(0x2a2e37), 4, PAD));
    t.set_stylebox("hover_pressed", type, box(Color::hex(0x30343e), 4, PAD));
    t.set_stylebox("disabled", type, box(Color::hex(0x3a3f4b, 0.5f), 4, PAD));
    // The fill is fully transparent, leaving just the 2 wide border visible, so this box can lie
    // over another state's box without hiding it.
    t.set_stylebox("focus", type, box({0, 0, 0, 0}, 4, PAD, Sides::all(2), Color::hex(0x7aa2f7)));
    const Color text = Color::hex(0xe0e0e0);
    t.set_color("font_color", type, text);
    t.set_color("font_hover_color", type, Color::hex(0xffffff));
    t.set_color("font_pressed_color", type, Color::hex(0xc8c8c8));
    t.set_color("font_hover_pressed_color", type, Color::hex(0xffffff));
    t.set_color("font_focus_color", type, text);
    t.set_color("font_disabled_color", type, text.with_alpha(0.4f));
    t.set_color("font_outline_color", type, Color{0, 0, 0, 1});
    for (std::string_view name : {"icon_normal_color", "icon_hover_color", "icon_pressed_color",
                                  "icon_hover_pressed_color", "icon_focus_color"})
        t.set_color(name, type, Color{});
    t.set_color("icon_disabled_color", type, Color{1, 1, 1, 0.4f});
    t.set_constant("h_separation", type, 6);
    t.set_constant("outline_size", type, 0);
}

// Must not call Theme::engine_default(), directly or through a lookup: it runs while that
// function's static is being initialised, and entering the initialisation again is undefined
// behaviour.
Theme make_engine_default() {
    Theme t;
    t.set_default_font(Font::first_system({"Noto Sans", "DejaVu Sans", "Liberation Sans", "Inter"}));
    t.set_default_font_size(16);

    t.set_color("font_color", "Label", Color::hex(0xf0f0f0));
    t.set_color("font_outline_color", "Label", Color{0, 0, 0, 1});
    t.set_constant("outline_size", "Label", 0);

    // The button looks are filed under "Button" alone; the CheckBox and OptionButton entries below
    // add one constant each and repeat none of them.
    add_button_looks(t, "Button");
    t.set_constant("check_size", "CheckBox", 18);
    t.set_constant("arrow_margin", "OptionButton", 6);

    const StyleBox panel = box(Color::hex(0x21252b), 6, Sides::all(8));
    t.set_stylebox("panel", "Panel", panel);
    t.set_stylebox("panel", "PanelContainer", panel);
    t.set_constant("separation", "BoxContainer", 4);
    for (std::string_view side : {"margin_left", "margin_top", "margin_right", "margin_bottom"})
        t.set_constant(side, "MarginContainer", 0);
    t.set_constant("h_separation", "GridContainer", 4);
    t.set_constant("v_separation", "GridContainer", 4);

    // Both directions get identical items, so an edit here changes the two bars together.
    for (std::string_view bar : {"VScrollBar", "HScrollBar"}) {
        t.set_stylebox("scroll", bar, box(Color::hex(0x000000, 0.25f), 3, {}));
        t.set_stylebox("grabber", bar, box(Color::hex(0x9aa0aa, 0.6f), 3, {}));
        t.set_stylebox("grabber_highlight", bar, box(Color::hex(0xb8bec8, 0.8f), 3, {}));
        t.set_stylebox("grabber_pressed", bar, box(Color::hex(0xd0d4da), 3, {}));
        t.set_constant("thickness", bar, 8);
    }

    constexpr Sides FIELD_PAD{8, 6, 8, 6};
    t.set_stylebox("normal", "LineEdit", box(Color::hex(0x1a1d23), 4, FIELD_PAD, Sides::all(1), Color::hex(0x4a5060)));
    // Focus keeps the fill, radius and padding of the normal box and changes the border, from 1
    // wide to 2 and to the accent colour.
    t.set_stylebox("focus", "LineEdit", box(Color::hex(0x1a1d23), 4, FIELD_PAD, Sides::all(2), Color::hex(0x7aa2f7)));
    t.set_stylebox("read_only", "LineEdit",
                   box(Color::hex(0x1a1d23, 0.6f), 4, FIELD_PAD, Sides::all(1), Color::hex(0x3a3f4b)));
    t.set_color("font_color", "LineEdit", Color::hex(0xf0f0f0));
    t.set_color("font_placeholder_color", "LineEdit", Color::hex(0xf0f0f0, 0.4f));
    t.set_color("font_uneditable_color", "LineEdit", Color::hex(0xf0f0f0, 0.5f));
    t.set_color("font_selected_color", "LineEdit", Color::hex(0xffffff));
    t.set_color("selection_color", "LineEdit", Color::hex(0x3d6fd6, 0.6f));
    t.set_color("caret_color", "LineEdit", Color::hex(0xf0f0f0));
    t.set_constant("caret_width", "LineEdit", 2);
    t.set_constant("minimum_character_width", "LineEdit", 4);

    t.set_stylebox("panel", "PopupMenu",
                   box(Color::hex(0x262a31), 6, Sides::all(6), Sides::all(1), Color::hex(0x4a5060)));
    t.set_stylebox("hover", "PopupMenu", box(Color::hex(0x3d6fd6, 0.5f), 4, {}));
    t.set_color("font_color", "PopupMenu", Color::hex(0xe0e0e0));
    t.set_color("font_hover_color", "PopupMenu", Color::hex(0xffffff));
    t.set_color("font_disabled_color", "PopupMenu", Color::hex(0xe0e0e0, 0.4f));
    t.set_constant("v_separation", "PopupMenu", 4);
    t.set_constant("item_start_padding", "PopupMenu", 8);
    t.set_constant("item_end_padding", "PopupMenu", 8);

    t.set_color("default_color", "RichTextLabel", Color::hex(0xf0f0f0));
    t.set_color("link_color", "RichTextLabel", Color::hex(0x7aa2f7));
    return t;
}

}  // namespace

// Static because it marks the whole current tree rather than the controls using this theme. With
// no tree yet, as when a theme is built early, it does nothing.
void Theme::changed() {
    if (SceneTree* tree = SceneTree::current()) tree->queue_redraw();
}

void Theme::set_icon_maker(std::string_view name, std::string_view type, std::function<TextureRef()> make) {
    // Drops both an icon already made and an older maker. A leftover icon would be found first,
    // and the new maker would never run.
    clear<Kind::Icon>(name, type);
    auto of_type = _icon_makers.find(type);
    if (of_type == _icon_makers.end())
        of_type = _icon_makers.emplace(std::string(type), decltype(of_type->second){}).first;
    of_type->second.insert_or_assign(std::string(name), std::move(make));
}

// Runs the icon's maker once and files what it made as the icon.
const TextureRef* Theme::made_icon(std::string_view name, std::string_view type) const {
    auto of_type = _icon_makers.find(type);
    if (of_type == _icon_makers.end()) return nullptr;
    auto maker = of_type->second.find(name);
    if (maker == of_type->second.end()) return nullptr;
    // The maker is moved out and erased before it runs, so it runs at most once, even if it yields
    // an empty texture, which is then filed like any other. A maker that looks up its own icon
    // gets nullptr instead of recursing.
    std::function<TextureRef()> make = std::move(maker->second);
    of_type->second.erase(maker);
    auto icons = _icons.find(type);
    if (icons == _icons.end()) icons = _icons.emplace(std::string(type), decltype(icons->second){}).first;
    // Map nodes do not move, so the returned pointer survives later insertions; clearing this icon
    // ends its life. This const lookup writes to the mutable tables, so it must not run alongside
    // other access to the same theme from another thread.
    return &icons->second.insert_or_assign(std::string(name), make()).first->second;
}

// Used when an icon is set or cleared. A missing type or name is ignored, and no redraw is
// requested from here.
void Theme::forget_icon_maker(std::string_view name, std::string_view type) {
    if (auto of_type = _icon_makers.find(type); of_type != _icon_makers.end())
        if (auto maker = of_type->second.find(name); maker != of_type->second.end()) of_type->second.erase(maker);
}

void Theme::set_type_variation(std::string_view variation, std::string_view base_type) {
    // Declaring the same variation again replaces its base type.
    _variations.insert_or_assign(std::string(variation), std::string(base_type));
    changed();
}

// The view points into the stored string, so it must not be kept across a new declaration of the
// same variation.
std::string_view Theme::type_variation_base(std::string_view variation) const {
    auto it = _variations.find(variation);
    return it == _variations.end() ? std::string_view{} : std::string_view(it->second);
}

const std::shared_ptr<Theme>& Theme::project_default() { return project_theme(); }

// Null removes the project theme. The previous one is freed here unless someone else still shares
// it.
void Theme::set_project_default(std::shared_ptr<Theme> theme) {
    project_theme() = std::move(theme);
    changed();
}

// Built at the first call and kept for the life of the process, so references to it and its items
// can be held.
const Theme& Theme::engine_default() {
    static const Theme theme = make_engine_default();
    return theme;
}

}  // namespace engine
