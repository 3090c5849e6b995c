/*
 * Builds a button whose visible parts are child controls stacked in one full-size layer: a light
 * lip label, a brown label and a drawn underline. The constructor translates and measures the text
 * once, and that measurement sets both the minimum width and the underline. Press and release
 * signals then only shift the layer and toggle the lip, so nothing is measured again.
 */
#include "scripts/kit/wood_text_button.h"

#include "engine/base/translation_server.h"
#include "engine/render/canvas.h"
#include "scripts/kit/ui_theme.h"

// The carved underline and its lip, over the texts.
class WoodTextButton::Rule : public engine::Control {
public:
    Rule(float rule_width, float rule_top) : _width(rule_width), _top(rule_top) {}

    void draw(engine::Canvas& canvas) override {
        // Centred from the current width at each draw, so the line stays under the centred text
        // when the button is wider than its minimum.
        float x = (size().x - _width) / 2;
        canvas.draw_rect({{x, _top}, {_width, UITheme::WOOD_RULE_H}},
                         UITheme::BROWN.with_alpha(UITheme::WOOD_RULE_ALPHA));
        canvas.draw_rect({{x, _top + UITheme::WOOD_RULE_H}, {_width, 1}}, UITheme::WOOD_RULE_LIP);
    }

private:
    float _width, _top;  // px
};

WoodTextButton::WoodTextButton(std::string_view text_key, int height) {
    std::string text = engine::TranslationServer::translate(text_key);
    int size = int(height * UITheme::WOOD_TEXT_FONT_FRAC);
    auto bold = UITheme::bold_font();
    // Without the font the size stays zero, which leaves the minimum width and the underline's
    // width at 0.
    engine::Vec2 text_size = bold ? bold->measure(float(size), text) : engine::Vec2{};

    set_flat(true);
    // The text is already translated; a second pass would look up the result as a key.
    set_auto_translate(false);
    set_focus_mode(FocusMode::None);
    set_custom_minimum_size({text_size.x, float(height)});

    auto& carving = add_child(std::make_unique<engine::Control>());
    carving.set_name("Carving");
    carving.set_anchors_preset(Preset::FullRect);
    // The layer covers the whole button, so it must let presses through to it.
    carving.set_mouse_filter(MouseFilter::Ignore);
    // Must be set before the first add_text, which adds its label to this layer.
    _carving = &carving;
    // Bottom to top: the lip, the text, the underline with its own lip.
    _lip = &add_text(text, UITheme::WOOD_LIP, size, UITheme::WOOD_CARVE_LIP);
    add_text(text, UITheme::BROWN, size, 0);
    // The text is centred vertically, so its lower edge is at (height + text height) / 2: for 80
    // and 50 that is 65, and the gap puts the rule at 69.
    float rule_top = (height + text_size.y) / 2 + UITheme::WOOD_RULE_GAP;
    auto& rule = carving.add_child(std::make_unique<Rule>(text_size.x, rule_top));
    rule.set_name("Rule");
    rule.set_anchors_preset(Preset::FullRect);
    rule.set_mouse_filter(MouseFilter::Ignore);

    button_down.connect(this, [this] { set_sunk(true); });
    button_up.connect(this, [this] { set_sunk(false); });
}

engine::Label& WoodTextButton::add_text(const std::string& text, const engine::Color& color, int size, float dy) {
    auto& label = _carving->add_child(std::make_unique<engine::Label>(text));
    label.set_auto_translate(false);
    label.set_anchors_preset(Preset::FullRect);
    // Equal top and bottom offsets move the label without resizing it, so its centring holds.
    label.set_offset(Side::Top, dy);
    label.set_offset(Side::Bottom, dy);
    label.set_horizontal_alignment(engine::Label::HAlign::Center);
    label.set_vertical_alignment(engine::Label::VAlign::Center);
    label.set_mouse_filter(MouseFilter::Ignore);
    UITheme::style_bold_text(label, size, color);
    return label;
}

// Held down, the carving sits a pixel lower and the lip is gone: pressed into the wood.
void WoodTextButton::set_sunk(bool sunk) {
    // Sinking by the lip's own offset puts the brown text exactly where the lip was.
    float dy = sunk ? UITheme::WOOD_CARVE_LIP : 0;
    _carving->set_offset(Side::Top, dy);
    _carving->set_offset(Side::Bottom, dy);
    _lip->set_visible(!sunk);
}
