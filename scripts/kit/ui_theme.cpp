/*
 * Supplies the look of the interface in two ways: build() fills one theme by control type, and the
 * other functions style or create single controls through overrides. The helpers in the unnamed
 * namespace each fill the items of a few control types and take the bold font as an optional, so a
 * missing font file still leaves a theme with its colours and boxes. Fonts, phrase models and
 * fallbacks are set up once per process and shared. Image helpers load, resize and then upload;
 * when a file doesn't load they give a null texture or an empty box, which callers pass on.
 */
#include "scripts/kit/ui_theme.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/text/phrase_model.h"
#include "scripts/kit/busy_spinner.h"
#include "scripts/kit/pill_button.h"
#include "scripts/kit/spinning_paw.h"
#include "scripts/kit/wood_text_button.h"

using engine::Color;
using engine::Control;
using engine::Sides;
using engine::StyleBox;
using engine::StyleBoxFlat;
using engine::Vec2;

namespace {

const std::vector<std::string> EMOJI_FAMILIES = {"Apple Color Emoji", "Noto Color Emoji", "Segoe UI Emoji"};
const std::vector<std::string> SC_FAMILIES = {"PingFang SC", "Noto Sans CJK SC", "Microsoft YaHei",
                                              "Source Han Sans SC"};
const std::vector<std::string> JP_FAMILIES = {"Hiragino Sans", "Noto Sans CJK JP", "Yu Gothic", "Meiryo"};

// Path data in the units of the 24 x 24 view box that glyph_tex and check_box_tex draw in; the PX
// constants set the finished size.
constexpr const char* ARROW_PATH = "M5 9l7 7 7-7";
constexpr const char* CHECK_PATH = "M5 13l4 4 10-11";
constexpr int ARROW_PX = 20;
constexpr int CHECK_PX = 22;
constexpr int BOX_PX = 18;  // the engine's own check size
constexpr const char* TICK_PATH = "M6.5 12.5l3.5 3.5 7.5-8.5";

// A shadow of depth d: size d, d pixels straight down.
StyleBoxFlat with_shadow(StyleBoxFlat box, const Color& color, float depth) {
    box.shadow_color = color;
    box.shadow_size = depth;
    box.shadow_offset = {0, depth};
    return box;
}

// Shared by PanelContainer and WinPanel, which differ in the border colour alone.
StyleBoxFlat cream_panel(const Color& border) {
    return with_shadow({.bg_color = UITheme::CREAM,
                        .corner_radius = engine::Corners::all(24),
                        .border_width = Sides::all(3),
                        .border_color = border,
                        .content_margin = {26, 20, 26, 20}},
                       UITheme::PANEL_SHADOW, 4);
}

// The bottom margin grows with the shadow, so the depth also moves the content. The pressed look
// passes depth 1 and gets a bottom margin of 11.
StyleBoxFlat raised_button(const Color& fill, const Color& shadow, float depth) {
    return with_shadow(
        {.bg_color = fill, .corner_radius = engine::Corners::all(18), .content_margin = {30, 10, 30, 10 + depth}},
        shadow, depth);
}

StyleBoxFlat chip(const Color& fill, const Color& border) {
    return with_shadow({.bg_color = fill,
                        .corner_radius = engine::Corners::all(13),
                        .border_width = Sides::all(2),
                        .border_color = border,
                        .content_margin = {13, 6, 13, 6}},
                       UITheme::PANEL_SHADOW, 3);
}

// Unlike raised_button, the margins don't depend on the depth, so a press changes the fill and the
// shadow but leaves the text where it is.
StyleBoxFlat option(const Color& fill, float depth) {
    return with_shadow({.bg_color = fill, .corner_radius = engine::Corners::all(13), .content_margin = {16, 8, 12, 8}},
                       UITheme::CORAL_DARK, depth);
}

// The same colour in each of the listed colour items of a type.
void set_colors(engine::Theme& theme, std::string_view type, std::initializer_list<std::string_view> names,
                const Color& color) {
    for (std::string_view name : names) theme.set_color(name, type, color);
}

const std::initializer_list<std::string_view> FOUR_FONT_STATES = {"font_color", "font_hover_color",
                                                                  "font_pressed_color", "font_focus_color"};

// Colours, boxes and sizes are set even without a bold font; just the font item is left out then.
void add_buttons(engine::Theme& theme, const std::optional<engine::Font>& bold) {
    theme.set_stylebox("normal", "Button", raised_button(UITheme::CORAL, UITheme::CORAL_DARK, UITheme::JELLY));
    theme.set_stylebox("hover", "Button",
                       raised_button(UITheme::lightened(UITheme::CORAL, 0.06f), UITheme::CORAL_DARK, UITheme::JELLY));
    StyleBox pressed = raised_button(UITheme::darkened(UITheme::CORAL, 0.06f), UITheme::CORAL_DARK, 1);
    theme.set_stylebox("pressed", "Button", pressed);
    theme.set_stylebox("hover_pressed", "Button", pressed);
    theme.set_stylebox("focus", "Button", raised_button(UITheme::CORAL, UITheme::CORAL_DARK, UITheme::JELLY));
    set_colors(theme, "Button", FOUR_FONT_STATES, Color{1, 1, 1, 1});
    if (bold) theme.set_font("font", "Button", *bold);
    theme.set_font_size("font_size", "Button", 22);

    theme.set_type_variation("SoftButton", "Button");
    // Builds on raised_button, so the depth affects the bottom margin here too; the coral border
    // sets it apart from the cream fill.
    auto soft = [](const Color& fill, float depth) {
        StyleBoxFlat box = raised_button(fill, UITheme::PANEL_SHADOW, depth);
        box.border_width = Sides::all(2);
        box.border_color = UITheme::CORAL;
        return box;
    };
    theme.set_stylebox("normal", "SoftButton", soft(UITheme::CREAM, UITheme::JELLY));
    theme.set_stylebox("hover", "SoftButton", soft(UITheme::darkened(UITheme::CREAM, 0.03f), UITheme::JELLY));
    theme.set_stylebox("pressed", "SoftButton", soft(UITheme::darkened(UITheme::CREAM, 0.06f), 1));
    theme.set_stylebox("focus", "SoftButton", soft(UITheme::CREAM, UITheme::JELLY));
    set_colors(theme, "SoftButton", FOUR_FONT_STATES, UITheme::CORAL_DARK);
    if (bold) theme.set_font("font", "SoftButton", *bold);
    theme.set_font_size("font_size", "SoftButton", 22);
}

void add_option_buttons(engine::Theme& theme, const std::optional<engine::Font>& bold) {
    theme.set_stylebox("normal", "OptionButton", option(UITheme::CORAL, 2));
    theme.set_stylebox("hover", "OptionButton", option(UITheme::lightened(UITheme::CORAL, 0.06f), 2));
    theme.set_stylebox("pressed", "OptionButton", option(UITheme::darkened(UITheme::CORAL, 0.06f), 1));
    theme.set_stylebox("focus", "OptionButton", option(UITheme::CORAL, 2));
    set_colors(theme, "OptionButton", FOUR_FONT_STATES, Color{1, 1, 1, 1});
    if (bold) theme.set_font("font", "OptionButton", *bold);
    theme.set_font_size("font_size", "OptionButton", 16);
    // Registered as a function, so build() itself doesn't render the arrow.
    theme.set_icon_maker("arrow", "OptionButton",
                         [] { return UITheme::glyph_tex(ARROW_PATH, Color::hex(0xfff8f0), ARROW_PX); });
    theme.set_constant("arrow_margin", "OptionButton", 6);
}

void add_menus(engine::Theme& theme, const std::optional<engine::Font>& bold) {
    theme.set_stylebox("panel", "PopupMenu",
                       with_shadow({.bg_color = UITheme::CREAM,
                                    .corner_radius = engine::Corners::all(16),
                                    .border_width = Sides::all(2),
                                    .border_color = UITheme::CREAM_BORDER,
                                    .content_margin = Sides::all(8)},
                                   UITheme::PANEL_SHADOW, 4));
    theme.set_stylebox(
        "hover", "PopupMenu",
        StyleBoxFlat{.bg_color = UITheme::CORAL.with_alpha(0.18f), .corner_radius = engine::Corners::all(10)});
    theme.set_color("font_color", "PopupMenu", UITheme::TEXT_BROWN);
    theme.set_color("font_hover_color", "PopupMenu", UITheme::CORAL_DARK);
    theme.set_color("font_disabled_color", "PopupMenu", UITheme::CHIP_MUTED);
    theme.set_color("font_separator_color", "PopupMenu", UITheme::CHIP_MUTED);
    if (bold) theme.set_font("font", "PopupMenu", *bold);
    theme.set_font_size("font_size", "PopupMenu", 18);
    theme.set_constant("v_separation", "PopupMenu", 4);
    theme.set_constant("item_start_padding", "PopupMenu", 10);
    theme.set_constant("item_end_padding", "PopupMenu", 10);
    theme.set_icon_maker("radio_checked", "PopupMenu",
                         [] { return UITheme::glyph_tex(CHECK_PATH, UITheme::CORAL_DARK, CHECK_PX); });
    // The same size as the check glyph, so marked and unmarked items have icons of equal width.
    engine::Image blank(CHECK_PX, CHECK_PX);  // only the chosen item shows a mark
    theme.set_icon("radio_unchecked", "PopupMenu", engine::Texture::from_image(blank));
}

// The check box, drawn in grey so that the theme's coral tint makes it: a white body turns
// coral and the 0.4 grey rim and tick a deep coral brown, so a ticked box shows its tick.
engine::TextureRef check_box_tex(bool ticked) {
    std::string tick = ticked ? engine::format(
                                    "<path d='%s' fill='none' stroke='#666666' stroke-width='3.4' "
                                    "stroke-linecap='round' stroke-linejoin='round'/>",
                                    TICK_PATH)
                              : "";
    std::string svg = engine::format(
        "<svg xmlns='http://www.w3.org/2000/svg' width='%d' height='%d' viewBox='0 0 24 24'>"
        "<rect x='2.5' y='2.5' width='19' height='19' rx='5' fill='%s' stroke='#666666' stroke-width='2.6'/>%s</svg>",
        BOX_PX * 2, BOX_PX * 2, ticked ? "#ffffff" : "none", tick.c_str());
    // Rendered at 36 px and scaled down to the final 18.
    auto image = engine::Image::from_svg(svg, BOX_PX * 2, BOX_PX * 2);
    if (!image) return nullptr;
    return engine::Texture::from_image(image->resized(BOX_PX, BOX_PX));
}

// The box's looks are made when a check box first shows, once for its enabled and disabled states.
std::function<engine::TextureRef()> check_box_maker(bool ticked) {
    // Copies of a std::function copy its captures, but the shared pointer keeps one slot for all
    // copies, so the texture is made once. A failed render leaves the slot null and the next call
    // tries again.
    return [ticked, made = std::make_shared<engine::TextureRef>()] {
        if (!*made) *made = check_box_tex(ticked);
        return *made;
    };
}

void add_check_boxes(engine::Theme& theme) {
    auto ticked = check_box_maker(true), unticked = check_box_maker(false);
    for (std::string_view suffix : {"", "_disabled"}) {
        theme.set_icon_maker(std::string("checked") + std::string(suffix), "CheckBox", ticked);
        theme.set_icon_maker(std::string("unchecked") + std::string(suffix), "CheckBox", unticked);
    }
    // The same margins in each state keep the box and its text from shifting; the states differ by
    // the font and icon colours below.
    StyleBox empty = StyleBox::empty(Sides::all(4));
    for (std::string_view state : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"})
        theme.set_stylebox(state, "CheckBox", empty);
    set_colors(theme, "CheckBox",
               {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color", "font_focus_color"},
               UITheme::TEXT_BROWN);
    theme.set_color("font_disabled_color", "CheckBox", UITheme::CHIP_MUTED);
    set_colors(
        theme, "CheckBox",
        {"icon_normal_color", "icon_hover_color", "icon_pressed_color", "icon_hover_pressed_color", "icon_focus_color"},
        UITheme::CORAL);
}

void add_panels_and_chips(engine::Theme& theme, const std::optional<engine::Font>& bold) {
    theme.set_color("font_color", "Label", UITheme::TEXT_BROWN);
    theme.set_stylebox("panel", "PanelContainer", cream_panel(UITheme::CREAM_BORDER));
    theme.set_type_variation("WinPanel", "PanelContainer");
    theme.set_stylebox("panel", "WinPanel", cream_panel(UITheme::WIN_BORDER));
    theme.set_type_variation("Chip", "PanelContainer");
    theme.set_stylebox("panel", "Chip", chip(UITheme::CREAM, UITheme::CREAM_BORDER));
    theme.set_type_variation("KeyChip", "PanelContainer");
    theme.set_stylebox("panel", "KeyChip", chip(UITheme::CORAL, UITheme::CORAL));
    theme.set_type_variation("ChipName", "Label");
    theme.set_color("font_color", "ChipName", UITheme::CHIP_MUTED);
    theme.set_font_size("font_size", "ChipName", 12);
    theme.set_type_variation("ChipValue", "Label");
    theme.set_color("font_color", "ChipValue", UITheme::TEXT_BROWN);
    theme.set_font_size("font_size", "ChipValue", 20);
    if (bold) {
        theme.set_font("font", "ChipName", *bold);
        theme.set_font("font", "ChipValue", *bold);
    }
}

// Attaches the fallbacks to the shared base font once, so every weight variation, made
// before or after, finds emoji and Chinese or Japanese characters. They open with the
// first text that needs one: a screen in a Latin or Cyrillic language never reads them.
void attach_fallbacks(engine::Font& base) {
    static bool attached = false;
    if (attached) return;
    attached = true;
    // The order of registration puts the kit's own CJK font ahead of the system's Chinese and
    // Japanese families.
    base.add_fallback([] { return engine::Font::first_system(EMOJI_FAMILIES); });
    base.add_fallback([] { return UITheme::cjk_font(); });
    base.add_fallback([] { return engine::Font::first_system(SC_FAMILIES); });
    base.add_fallback([] { return engine::Font::first_system(JP_FAMILIES); });
}

// Once: Japanese and Chinese texts wrap between phrases from then on; without a model
// file (logged) they wrap between characters.
void install_phrase_models() {
    static bool installed = false;
    if (installed) return;
    // Set before loading, so a model that fails to load isn't tried again by a later build().
    installed = true;
    engine::set_phrase_model(engine::PhraseLanguage::Japanese, engine::PhraseModel::load(UITheme::JA_PHRASES_PATH));
    engine::set_phrase_model(engine::PhraseLanguage::Chinese, engine::PhraseModel::load(UITheme::ZH_PHRASES_PATH));
}

}  // namespace

Color UITheme::lightened(const Color& c, float a) {
    return {c.r + (1 - c.r) * a, c.g + (1 - c.g) * a, c.b + (1 - c.b) * a, c.a};
}

// The counterpart towards black: 0.5 with a = 0.06 becomes 0.47, and the alpha stays.
Color UITheme::darkened(const Color& c, float a) { return {c.r * (1 - a), c.g * (1 - a), c.b * (1 - a), c.a}; }

// --- Fonts and the shared theme

const std::optional<engine::Font>& UITheme::font() {
    // Loaded by the first call and kept until the process ends. A failed load is kept as well:
    // later calls return the same empty optional and don't touch the file again.
    static std::optional<engine::Font> font = engine::Font::load(FONT_PATH);
    return font;
}

const std::optional<engine::Font>& UITheme::cjk_font() {
    // Same one-time load as font(). Nothing in build() calls it directly; the fallback registered
    // in attach_fallbacks does, which puts off reading the file.
    static std::optional<engine::Font> font = engine::Font::load(CJK_FONT_PATH);
    return font;
}

// Derived from the shared base font on each call. Empty when the base didn't load, so callers must
// check before they use it.
std::optional<engine::Font> UITheme::bold_font() {
    if (!font()) return std::nullopt;
    return font()->with_weight(BOLD_WEIGHT);
}

// Each call makes a new theme, while the phrase models and fallbacks behind their flags are
// installed the first time only. Without the base font the default font and size stay unset, and
// the rest is filled in as usual.
std::shared_ptr<engine::Theme> UITheme::build() {
    auto theme = std::make_shared<engine::Theme>();
    install_phrase_models();
    std::optional<engine::Font> base = font();
    if (base) {
        attach_fallbacks(*base);
        theme->set_default_font(bold_font());
        theme->set_default_font_size(20);
    }
    std::optional<engine::Font> bold = bold_font();
    add_panels_and_chips(*theme, bold);
    add_buttons(*theme, bold);
    add_option_buttons(*theme, bold);
    add_menus(*theme, bold);
    add_check_boxes(*theme);
    return theme;
}

// Strokes the path at twice the size and scales it down to px. The colour's alpha is not used, and
// its channels must lie in 0 to 1: each becomes two hex digits, and 1.2 would give 306, which is
// the three digits 132. Returns null when the SVG can't be rendered.
engine::TextureRef UITheme::glyph_tex(std::string_view path_d, const Color& color, int px) {
    auto hex = [](float v) { return int(std::lround(v * 255)); };
    std::string svg = engine::format(
        "<svg xmlns='http://www.w3.org/2000/svg' width='%d' height='%d' viewBox='0 0 24 24'>"
        "<path d='%.*s' fill='none' stroke='#%02x%02x%02x' stroke-width='3.4' stroke-linecap='round' "
        "stroke-linejoin='round'/></svg>",
        px * 2, px * 2, int(path_d.size()), path_d.data(), hex(color.r), hex(color.g), hex(color.b));
    auto image = engine::Image::from_svg(svg, px * 2, px * 2);
    if (!image) return nullptr;
    return engine::Texture::from_image(image->resized(px, px));
}

// --- Frames, icons and small controls

std::optional<engine::Image> UITheme::load_resized(const std::string& path, float scale) {
    auto image = engine::Image::load(path);
    if (!image) return std::nullopt;
    // Both sides are cut to whole pixels: 101 x 51 at scale 0.5 becomes 50 x 25.
    return image->resized(int(image->width() * scale), int(image->height() * scale));
}

StyleBox UITheme::intro_frame_style() {
    auto source = engine::Image::load(INTRO_FRAME_PATH);
    if (!source) return StyleBox::empty({});
    // Brings the frame to 480 px wide. The border numbers below are in pixels of the source image
    // and shrink by the same k: a source 960 px wide gives k = 0.5 and borders of 24.5, 97, 24 and
    // 32. The content starts 8 px further in, unscaled.
    float k = 480.0f / source->width();
    engine::Image image = source->resized(int(source->width() * k), int(source->height() * k));
    Sides border{49 * k, 194 * k, 48 * k, 64 * k};
    Sides content{border.left + 8, border.top + 8, border.right + 8, border.bottom + 8};
    return engine::StyleBoxTexture{
        .patch = {.texture = engine::Texture::from_image(image), .margin = border, .content_margin = content}};
}

// Scales the frame to the field's height and keeps half that height as a cap at each end, so just
// the middle stretches with the width. The text margins are source pixels times k plus a fixed 10
// at the sides. For a source 192 px high and a height of 48, k is 0.25 and the left margin is 59 *
// 0.25 + 10 = 24.75. icon_clearance widens the right margin alone.
StyleBox UITheme::input_frame_style(float height, float icon_clearance) {
    auto source = engine::Image::load(INPUT_FRAME_PATH);
    if (!source) return StyleBox::empty({});
    float k = height / source->height();
    engine::Image image = source->resized(int(source->width() * k), int(height));
    Sides border{height / 2, 0, height / 2, 0};
    Sides content{59 * k + 10, 48 * k, 58 * k + 10 + icon_clearance, 51 * k};
    return engine::StyleBoxTexture{
        .patch = {.texture = engine::Texture::from_image(image), .margin = border, .content_margin = content}};
}

void UITheme::style_input_field(engine::LineEdit& field, float height, float icon_clearance) {
    // Made once for the three looks, so the image is loaded and resized a single time per field.
    const StyleBox frame = input_frame_style(height, icon_clearance);
    for (const char* look : {"normal", "focus", "read_only"}) field.add_theme_stylebox_override(look, frame);
    field.add_theme_color_override("font_color", TEXT_BROWN);
    // Same brown as editable text, so a read-only field stays fully legible.
    field.add_theme_color_override("font_uneditable_color", TEXT_BROWN);
    field.add_theme_color_override("caret_color", TEXT_BROWN);
    field.add_theme_color_override("font_placeholder_color", CHIP_MUTED);
    // Raises the minimum height but doesn't lower it: with a height of 48, a minimum of 0 becomes
    // 48 and one of 60 stays. The minimum width is left alone.
    Vec2 least = field.custom_minimum_size();
    field.set_custom_minimum_size({least.x, std::max(least.y, height)});
}

std::unique_ptr<engine::LineEdit> UITheme::address_field(const std::string& url) {
    constexpr float height = 48;
    constexpr int font = 16;
    auto field = std::make_unique<engine::LineEdit>();
    style_input_field(*field, height);
    field->add_theme_font_size_override("font_size", font);
    field->set_editable(false);
    field->set_text(url);
    // After set_text, so the caret stands at the start of the address and not somewhere in the new
    // text.
    field->set_caret_column(0);
    return field;
}

// The margins are the same with and without the art, so a missing image doesn't move the card's
// content.
StyleBox UITheme::pack_card_style() {
    auto image = engine::Image::load(PACK_CARD_PATH);
    // Room for the popular medallion at the left; a narrow right side, so a row whose price
    // makes room for the busy paw still fits a portrait screen.
    if (!image) return StyleBox::empty({24, 12, 12, 12});
    return engine::StyleBoxTexture{
        .patch = {.texture = engine::Texture::from_image(*image), .content_margin = {24, 12, 12, 12}}};
}

// Without a bold font the label keeps the font it has, but still gets the size and colour.
void UITheme::style_bold_text(engine::Label& label, int size, const engine::Color& color) {
    if (auto bold = bold_font()) label.add_theme_font_override("font", *bold);
    label.add_theme_font_size_override("font_size", size);
    label.add_theme_color_override("font_color", color);
}

void UITheme::style_level_label(engine::Label& label, const engine::Font& font, int size, int outline) {
    // Lets presses through to the control the label lies on.
    label.set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
    label.add_theme_color_override("font_color", Color{1, 1, 1, 0.9f});
    label.add_theme_color_override("font_outline_color", Color{0.4f, 0.4f, 0.4f, 0.9f});
    label.add_theme_constant_override("outline_size", outline);
    label.add_theme_font_override("font", font);
    label.add_theme_font_size_override("font_size", size);
}

// Scales to px high and takes the width from the proportions: 300 x 200 at px 100 becomes 150 x
// 100. A very narrow image still gets a width of 1, as 2 x 1000 at 100 would round down to 0. Each
// call loads the file and makes a new texture; shared_tex is the one that reuses them.
engine::TextureRef UITheme::icon_tex(const std::string& path, int px) {
    auto image = engine::Image::load(path);
    if (!image || image->height() <= 0 || px <= 0) return nullptr;
    int width = std::max(1, int(image->width() * px / image->height()));
    return engine::Texture::from_image(image->resized(width, px));
}

engine::TextureRef UITheme::shared_tex(const std::string& path) {
    // Weak: the textures go with their last holder, before the GL context that made them.
    static std::unordered_map<std::string, std::weak_ptr<engine::Texture>> live;
    // live[path] adds an empty entry for a path not seen before; lock() returns null for that as
    // well as for a texture whose last holder has gone, and both lead to a fresh load.
    if (engine::TextureRef held = live[path].lock()) return held;
    auto image = engine::Image::load(path);
    engine::TextureRef made = image ? engine::Texture::from_image(*image) : nullptr;
    // After a failed load this stores an empty pointer, so the next call for the path tries the
    // file again.
    live[path] = made;
    return made;
}

std::unique_ptr<engine::TextureRect> UITheme::icon(const std::string& path, int px) {
    // Twice the box, so the icon stays sharp on a 2x window.
    auto rect = std::make_unique<engine::TextureRect>(icon_tex(path, px * 2));
    // Otherwise the doubled texture would set the size; this way the minimum size below decides
    // it.
    rect->set_ignore_texture_size(true);
    rect->set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    rect->set_custom_minimum_size({float(px), float(px)});
    rect->set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
    rect->set_size_flags_vertical(Control::SIZE_SHRINK_CENTER);
    return rect;
}

void UITheme::style_scrollbar(engine::ScrollBar& bar) {
    StyleBoxFlat track{
        .bg_color = CREAM_SUNK, .corner_radius = engine::Corners::all(4), .content_margin = {3, 0, 3, 0}};
    bar.add_theme_stylebox_override("scroll", track);
    bar.add_theme_stylebox_override("scroll_focus", track);
    StyleBoxFlat grabber{.bg_color = TEXT_SECONDARY, .corner_radius = engine::Corners::all(3)};
    // The three states share one box, so the grabber looks the same when idle, hovered or dragged.
    for (std::string_view state : {"grabber", "grabber_highlight", "grabber_pressed"})
        bar.add_theme_stylebox_override(state, grabber);
}

std::unique_ptr<engine::TextureRect> UITheme::divider() {
    auto image = engine::Image::load(DIVIDER_PATH);
    // With no image the rect is still returned and keeps its 26 px of height, so the spacing
    // around it doesn't change.
    auto rect = std::make_unique<engine::TextureRect>(image ? engine::Texture::from_image(*image) : nullptr);
    rect->set_ignore_texture_size(true);
    rect->set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    rect->set_custom_minimum_size({0, 26});
    rect->set_size_flags_horizontal(Control::SIZE_EXPAND_FILL);
    rect->set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
    return rect;
}

// Puts the four anchors on the parent's centre with zero offsets, which leaves a rectangle of no
// size there. Growing both ways then spreads the control's minimum size evenly about that point:
// one of 100 x 40 in a parent of 400 x 300 lands at 150, 130.
void UITheme::center_overlay(Control& control) {
    for (auto side : {Control::Side::Left, Control::Side::Top, Control::Side::Right, Control::Side::Bottom}) {
        control.set_anchor(side, 0.5f);
        control.set_offset(side, 0);
    }
    control.set_grow_horizontal(Control::Grow::Both);
    control.set_grow_vertical(Control::Grow::Both);
}

std::unique_ptr<engine::Button> UITheme::close_button() {
    auto button = std::make_unique<engine::Button>("✕");
    // The text is a symbol, not a translation key.
    button->set_auto_translate(false);
    button->set_custom_minimum_size({30, 30});
    button->set_size_flags_horizontal(Control::SIZE_SHRINK_CENTER);
    button->set_size_flags_vertical(Control::SIZE_SHRINK_CENTER);
    button->set_focus_mode(Control::FocusMode::None);
    // A radius of 15 on a 30 px square makes a circle.
    StyleBoxFlat round{.bg_color = CREAM,
                       .corner_radius = engine::Corners::all(15),
                       .border_width = Sides::all(2),
                       .border_color = CREAM_BORDER,
                       .content_margin = Sides::all(2)};
    for (std::string_view state : {"normal", "hover", "pressed", "focus"})
        button->add_theme_stylebox_override(state, round);
    button->add_theme_color_override("font_color", CORAL);
    button->add_theme_color_override("font_focus_color", CORAL);
    button->add_theme_color_override("font_hover_color", CORAL_DARK);
    button->add_theme_color_override("font_pressed_color", CORAL_DARK);
    button->add_theme_font_size_override("font_size", 16);
    return button;
}

// --- Numbers, dates, fitting and cover drawing

std::string UITheme::group_thousands(int64_t n) {
    // Unsigned magnitude, so the most negative number has one too.
    uint64_t magnitude = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the number of digits left, itself included, is a
        // multiple of three. For 1234567 that is at i = 1 with 6 left and at i = 4 with 3 left,
        // giving 1,234,567; i > 0 keeps 123 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    // The sign is added last, so it doesn't count as a digit in the grouping.
    return n < 0 ? "-" + out : out;
}

std::string UITheme::format_month_day(int64_t unix_seconds) {
    // Zero and negative times count as no date and give an empty text.
    if (unix_seconds <= 0) return "";
    std::time_t t = std::time_t(unix_seconds);
    std::tm utc{};
    // The date is in UTC, so it doesn't depend on the device's time zone. gmtime_r fills the local
    // struct and not a buffer shared with other callers.
    if (!gmtime_r(&t, &utc)) return "";
    // tm_mon counts from 0, hence the + 1: 86400 seconds is the second of January and gives 01/02.
    return engine::format("%02d/%02d", utc.tm_mon + 1, utc.tm_mday);
}

// Finds the centred part of the texture that has the target's proportions. The larger of the two
// scales makes the texture cover the target on both axes. A 200 x 100 texture on a 100 x 100
// target gives k = max(0.5, 1) = 1, a region of 100 x 100 and an origin of 50, 0. With an empty
// texture or target it returns the full texture size, which avoids a division by zero.
engine::Rect2 UITheme::cover_src(Vec2 tex_size, Vec2 dst_size) {
    if (tex_size.x <= 0 || tex_size.y <= 0 || dst_size.x <= 0 || dst_size.y <= 0) return {{0, 0}, tex_size};
    float k = std::max(dst_size.x / tex_size.x, dst_size.y / tex_size.y);
    Vec2 region = dst_size / k;
    return {(tex_size - region) / 2, region};
}

// Fills rect completely without distortion; what sticks out on the longer axis is cropped equally
// at both ends.
void UITheme::draw_cover(engine::Canvas& canvas, const engine::Texture& texture, const engine::Rect2& rect) {
    canvas.draw_texture_region(texture, rect, cover_src(texture.size(), rect.size));
}

// Lowers the font size one step at a time until the text and its outline on both sides fit
// max_width. It stops at min_size even if the text is still too wide. Without a positive width or
// a font, the label keeps its present size.
void UITheme::fit_label_font(engine::Label& label, float max_width, int base_size, int min_size) {
    if (max_width <= 0) return;
    std::optional<engine::Font> font = label.get_theme_font();
    if (!font) return;
    const std::string& text = label.shown_text();
    float pad = 2.0f * label.get_theme_constant("outline_size");
    // Starts from the base size and not the current one, so a text shrunk earlier grows back when
    // there is room. For a text four times as wide as its font size, with outline 6 and max_width
    // 140, 36 goes down to 32, as 4 * 32 + 12 = 140.
    int size = base_size;
    while (size > min_size && font->measure(float(size), text).x + pad > max_width) --size;
    label.add_theme_font_size_override("font_size", size);
}

// --- Pills, wood text button, busy state and spinner

std::unique_ptr<engine::Button> UITheme::primary_button(std::string_view text, int height, bool with_paw) {
    return std::make_unique<PillButton>(
        text,
        PillButton::Look{
            .art_path = BTN_RED_PATH, .outline = RED_OUTLINE, .height = height, .paw_path = with_paw ? PAW_PATH : ""});
}

// Gets neither a paw nor busy room, so its text is centred between equal pads.
std::unique_ptr<engine::Button> UITheme::secondary_button(std::string_view text, int height) {
    return std::make_unique<PillButton>(
        text, PillButton::Look{.art_path = BTN_GREEN_PATH, .outline = GREEN_DARK, .height = height});
}

// Busy room makes the pill reserve the spinner's space from the start, so its text keeps its size
// when a purchase makes it busy.
std::unique_ptr<engine::Button> UITheme::price_button(std::string_view text, int height) {
    return std::make_unique<PillButton>(
        text,
        PillButton::Look{.art_path = BTN_PRICE_PATH, .outline = RED_OUTLINE, .height = height, .busy_room = true});
}

void UITheme::set_pill_text(engine::Button& button, std::string_view text) {
    // The visible text lives in the child label, not in the button's own text. A button without a
    // child of that name is left unchanged.
    if (auto* label = button.get_node<engine::Label>("Label")) label->set_text(text);
}

std::unique_ptr<engine::Button> UITheme::wood_text_button(std::string_view text_key, int height) {
    return std::make_unique<WoodTextButton>(text_key, height);
}

// False for a null button; otherwise the answer comes from BusySpinner::attach.
bool UITheme::begin_busy(engine::BaseButton* button) { return button && BusySpinner::attach(*button); }

void UITheme::end_busy(engine::BaseButton* button) {
    // A null button is ignored, so a caller needn't check whether its button still has a value.
    if (button) BusySpinner::detach(*button);
}

// No separate flag is kept here: a button is busy exactly while BusySpinner::of finds a spinner
// for it.
bool UITheme::is_busy(const engine::BaseButton& button) { return BusySpinner::of(button) != nullptr; }

std::unique_ptr<engine::CenterContainer> UITheme::paw_spinner(int px) {
    auto box = std::make_unique<engine::CenterContainer>();
    box->set_name("PawSpinner");
    box->set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
    // Reserves the paw's height and a pad above and below, but no width, so the container that
    // holds the box can decide how wide it is.
    box->set_custom_minimum_size({0, float(px + 2 * SPINNER_PAD)});
    // The paw starts turning when it enters the tree, so the box can be built ahead and added
    // later.
    auto& paw = box->add_child(std::make_unique<SpinningPaw>());
    paw.set_name("Paw");
    paw.set_custom_minimum_size({float(px), float(px)});
    return box;
}
