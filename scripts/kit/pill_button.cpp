/*
 * Layers a pill out of child nodes: the art first, then the label, then the paw if there is one.
 * The constructor makes these with sizes that are fractions of the pill's height, so one height
 * scales the whole look. The text's font size depends on the width, so refit runs again on
 * entering the tree and on each resize. It places the label's box first and then lets
 * UITheme::fit_label_font shrink the font to that box's width.
 */
#include "scripts/kit/pill_button.h"

#include <cmath>
#include <optional>

#include "engine/ui/nine_patch_rect.h"
#include "engine/ui/texture_rect.h"
#include "scripts/kit/busy_spinner.h"
#include "scripts/kit/ui_theme.h"

namespace {

constexpr float FONT_FRAC = 0.46f;
constexpr float MIN_FONT_FRAC = 0.3f;
constexpr float OUTLINE_FRAC = 0.08f;
constexpr float PAW_FRAC = 0.74f;
constexpr float PAW_X_FRAC = 0.34f;
constexpr float TEXT_PAD = 16;  // px between the text box and a pill end without a paw
constexpr float PAW_GAP = 6;    // px right of the paw
constexpr float BUSY_PAD = 8;   // px left of the text while it stands beside the busy spinner
constexpr float FIT_SLACK = 2;  // px against rounding, so a text measured to fit does fit

// Scales an image to the given height and keeps its proportions: 200 x 160 at height 80 becomes
// 100 x 80. Returns null when the file doesn't load.
engine::TextureRef load_at_height(const std::string& path, int height) {
    auto image = engine::Image::load(path);
    if (!image || image->height() <= 0) return nullptr;
    float k = float(height) / image->height();
    return engine::Texture::from_image(image->resized(int(image->width() * k), height));
}

}  // namespace

PillButton::PillButton(std::string_view text, const Look& look)
    : _height(look.height), _has_paw(!look.paw_path.empty()), _busy_room(look.busy_room) {
    set_focus_mode(FocusMode::None);
    set_custom_minimum_size({0, float(look.height)});
    engine::StyleBox none = engine::StyleBox::empty({});
    // The button's own boxes are emptied in each state, so the theme's coral box doesn't show
    // behind the art.
    for (std::string_view state : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"})
        add_theme_stylebox_override(state, none);
    add_art(look.art_path);

    auto label = std::make_unique<engine::Label>(text);
    label->set_name("Label");
    label->set_anchors_preset(Preset::FullRect);
    label->set_horizontal_alignment(engine::Label::HAlign::Center);
    label->set_vertical_alignment(engine::Label::VAlign::Center);
    label->set_grow_horizontal(Grow::Both);
    label->set_mouse_filter(MouseFilter::Ignore);
    UITheme::style_bold_text(*label, int(_height * FONT_FRAC), UITheme::CREAM);
    label->add_theme_color_override("font_outline_color", look.outline);
    label->add_theme_constant_override("outline_size", std::max(4, int(_height * OUTLINE_FRAC)));
    _label = &add_child(std::move(label));

    if (_has_paw) add_paw(look.paw_path);
    resized.connect(this, [this] { refit(); });
}

void PillButton::add_art(const std::string& path) {
    engine::TextureRef art = load_at_height(path, _height);
    auto& patch = add_child(std::make_unique<engine::NinePatchRect>());
    patch.set_name("Art");
    // Each end cap is half the art's height, in whole pixels: art 75 px high gets caps of 37. Only
    // the part between the caps stretches with the width.
    float cap = art ? float(int(art->height() * 0.5f)) : 0;
    patch.set_patch({.texture = art, .margin = {cap, 0, cap, 0}});
    patch.set_anchors_and_offsets_preset(Preset::FullRect);
    patch.set_mouse_filter(MouseFilter::Ignore);
}

void PillButton::add_paw(const std::string& path) {
    int side = int(_height * PAW_FRAC);
    // Twice its box, so the paw stays sharp on a 2x window.
    auto& paw = add_child(std::make_unique<engine::TextureRect>(UITheme::icon_tex(path, side * 2)));
    paw.set_name("Paw");
    paw.set_ignore_texture_size(true);
    paw.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    paw.set_mouse_filter(MouseFilter::Ignore);
    // For a pill 80 px high the paw's side is 59, its x is 27 and its y is int(21 * 0.5) = 10.
    paw.set_position({float(int(_height * PAW_X_FRAC)), float(int((_height - side) * 0.5f))});
    paw.set_size({float(side), float(side)});
}

void PillButton::enter_tree() { refit(); }

float PillButton::width_to_show_text() const {
    const std::optional<engine::Font> font = _label->get_theme_font();
    if (!font) return 0;
    const float outline = 2.0f * _label->get_theme_constant("outline_size");
    // Whole units up, so the fit at exactly this width keeps the full size.
    const float pads = _busy_room ? BUSY_PAD + BusySpinner::room(float(_height)) : 2 * TEXT_PAD;
    // Must mirror refit's padding and font size, or a pill given this width would shrink its text.
    // At height 80 without busy room, a text 100.4 px wide with outline 6 needs ceil(112.4) + 32 +
    // 2 = 147.
    return std::ceil(font->measure(float(int(_height * FONT_FRAC)), _label->shown_text()).x + outline) + pads +
           FIT_SLACK;
}

void PillButton::refit() {
    float w = size().x;
    // Not laid out yet; the resized signal brings a later call once there is a width.
    if (w <= 0) return;
    int base = int(_height * FONT_FRAC);
    int min = int(_height * MIN_FONT_FRAC);
    auto place_box = [this](float left, float right) {
        _label->set_offset(Side::Left, left);
        _label->set_offset(Side::Right, -right);
    };
    if (!_has_paw) {
        float left = TEXT_PAD, right = TEXT_PAD;
        if (_busy_room) {
            // Centred while idle; beside the spinner while busy, at the same size.
            const float room = BusySpinner::room(float(_height));
            const bool busy = BusySpinner::of(*this) != nullptr;
            // Both cases take BUSY_PAD + room in total, so the font size doesn't change with the
            // busy state. With a room of 60, idle is 34 and 34, busy is 8 and 60.
            left = busy ? BUSY_PAD : (BUSY_PAD + room) / 2;
            right = busy ? room : left;
        }
        place_box(left, right);
        UITheme::fit_label_font(*_label, w - left - right, base, min);
        return;
    }
    // The paw's x, its side and the gap, truncated as in add_paw so the two agree: 27 + 59 + 6 =
    // 92 at height 80.
    float reserve = float(int(_height * PAW_X_FRAC) + int(_height * PAW_FRAC) + PAW_GAP);
    // Symmetric first, so a short text stays centred on the whole pill.
    place_box(reserve, reserve);
    UITheme::fit_label_font(*_label, w - 2 * reserve, base, min);
    // The text had to shrink, so it gives up centring for width. On a pill 300 px wide and 80 high
    // its box grows from 300 - 184 = 116 to 300 - 92 - 16 = 192.
    if (_label->get_theme_font_size() < base) {
        place_box(reserve, TEXT_PAD);
        UITheme::fit_label_font(*_label, w - reserve - TEXT_PAD, base, min);
    }
}
