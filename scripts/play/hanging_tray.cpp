/*
 * Hangs a picture on a drawn rope and swings both about the rope's top. setup() sizes and anchors
 * the control, then adds the image, whose presses start a swing; _set_counter starts one when the
 * figure moves the chosen way. Every swing goes through swing(), which lets one run at a time and
 * ends in _settle(), so the tray returns to the rest height it had at the start.
 */
#include "scripts/play/hanging_tray.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/ui/box_container.h"
#include "engine/render/canvas.h"
#include "engine/core/input_event.h"
#include "engine/core/signal.h"
#include "engine/core/tween.h"
#include "scripts/kit/safe_area.h"
#include "scripts/play/shared_textures.h"

namespace {

constexpr int TITLE_FONT = 13;
constexpr int VALUE_FONT = 26;

void style_gold(engine::Label& label, const std::optional<engine::Font>& bold, int size) {
    label.set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
    label.set_horizontal_alignment(engine::Label::HAlign::Center);
    label.add_theme_color_override("font_color", UITheme::GOLD);
    if (bold) label.add_theme_font_override("font", *bold);
    label.add_theme_font_size_override("font_size", size);
}

}  // namespace

// The tray's picture: the only part of a tray that takes presses, so taps report where
// they landed.
class HangingTray::TrayImage : public engine::TextureRect {
public:
    engine::Signal<float> pressed_at_x;  // local x of a left-button press or a touch

    // The tray itself ignores the mouse, so presses on the rope or beside the image are not taken
    // by it.
    TrayImage() { set_mouse_filter(MouseFilter::Stop); }

protected:
    void handle_input(const engine::InputEvent& event) override {
        const auto* pointer = std::get_if<engine::PointerEvent>(&event);
        if (!pointer || pointer->type != engine::PointerEvent::Type::Press || pointer->button != 1) return;
        accept_event();
        pressed_at_x.emit(pointer->position.x);
    }
};

HangingTray::HangingTray() { set_mouse_filter(MouseFilter::Ignore); }
HangingTray::~HangingTray() = default;

// A damped sine at 2.5 swings a second. For 18 degrees it reaches about 10.9 at 0.1 s and is down
// to about 0.2 at 0.9 s, small enough for _settle() to drop unseen.
float HangingTray::swing_angle(float amp, float t) {
    return amp * std::exp(-SWING_DECAY * t) * std::sin(SWING_OMEGA * t);
}

// Peaks near 3.4 px about 0.06 s in and turns negative after 0.125 s, when the tray dips below its
// rest.
float HangingTray::bounce_lift(float t) { return BOUNCE_PX * std::exp(-BOUNCE_DECAY * t) * std::sin(BOUNCE_OMEGA * t); }

void HangingTray::setup(const std::string& texture_path, float tray_w, float tray_h, Placement placement, float margin,
                        float rope_len, engine::Color rope_color) {
    _tray_w = tray_w;
    // The inset lengthens the rope instead of moving the tray: a 56 px rope under a 30 px inset
    // becomes 86 px, still fixed at the parent's top edge.
    _rope_len = rope_len + SafeArea::top(*this);
    _rope_color = rope_color;
    _place(placement, margin, {tray_w, _rope_len + tray_h});
    // The pivot is the rope's upper end, so the rotation swings rope and image together like a
    // pendulum.
    set_pivot_offset({tray_w / 2, 0});

    auto& image = add_child(std::make_unique<TrayImage>());
    _image = &image;
    image.set_ignore_texture_size(true);
    image.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    image.set_position({0, _rope_len});
    image.set_size({tray_w, tray_h});
    // The two halves start the swing in opposite directions: on a 104 px tray a press at x 30
    // gives -18 degrees, one at x 70 gives +18.
    image.pressed_at_x.connect(this, [this](float x) { swing(deg(x < _tray_w / 2 ? -AMP_CLICK_DEG : AMP_CLICK_DEG)); });
    engine::TextureRef texture = SharedTextures::load(texture_path);
    if (!texture) engine::log_error("HangingTray.setup: could not load texture %s", texture_path.c_str());
    image.set_texture(std::move(texture));
}

// The starting values are those of TOP_RIGHT, which an unknown placement keeps: width 104 and
// margin 20 give offsets -124 and -20. For TOP_CENTER the margin is the gap above the tray, not
// beside it.
void HangingTray::_place(Placement placement, float margin, engine::Vec2 extent) {
    const float w = extent.x, h = extent.y;
    float anchor_x = 1, left = -(w + margin), top = 0;
    switch (placement) {
        case Placement::TOP_CENTER: anchor_x = 0.5f, left = -w / 2, top = margin; break;
        case Placement::TOP_LEFT: anchor_x = 0, left = margin; break;
        case Placement::TOP_RIGHT: break;
        default:
            engine::log_warning("HangingTray.setup: unknown placement %d, using TOP_RIGHT",
                                static_cast<int>(placement));
    }
    set_anchor(Side::Left, anchor_x);
    set_anchor(Side::Right, anchor_x);
    set_anchor(Side::Top, 0);
    set_anchor(Side::Bottom, 0);
    set_offset(Side::Left, left);
    set_offset(Side::Right, left + w);
    set_offset(Side::Top, top);
    set_offset(Side::Bottom, top + h);
}

void HangingTray::swing(float amp, double delay) {
    // The flag also covers the delay. A second start in mid-swing would record a lifted position
    // as the rest height and leave the tray displaced.
    if (_swinging) return;
    _swinging = true;
    _rest_y = position().y;
    engine::Tween& tween = create_tween();
    if (delay > 0) tween.tween_interval(delay);
    tween.tween_method([this, amp](float t) { _swing_step(amp, t); }, 0.0f, float(SWING_TIME), SWING_TIME);
    tween.tween_callback([this] { _settle(); });
}

void HangingTray::_swing_step(float amp, float t) {
    set_rotation(swing_angle(amp, t));
    // x is read afresh at each step, so a sideways move during the swing is kept, while y is
    // always worked out from the rest height.
    set_position({position().x, _rest_y - bounce_lift(t)});
}

void HangingTray::_settle() {
    set_rotation(0);
    set_position({position().x, _rest_y});
    _swinging = false;
}

engine::Vec2 HangingTray::tray_center() const {
    const engine::TextureRect* image = _image.get();
    return image ? image->to_global(image->size() * 0.5f) : global_position();
}

void HangingTray::draw(engine::Canvas& canvas) {
    canvas.draw_line({_tray_w / 2, 0}, {_tray_w / 2, _rope_len + ROPE_OVERLAP}, _rope_color, ROPE_WIDTH, true);
}

engine::Label& HangingTray::_build_value_column(std::string_view title) {
    const std::optional<engine::Font> bold = UITheme::bold_font();
    auto column = std::make_unique<engine::VBoxContainer>();
    column->set_mouse_filter(MouseFilter::Ignore);
    column->add_theme_constant_override("separation", 0);
    auto& title_label = column->add_child(std::make_unique<engine::Label>(title));
    style_gold(title_label, bold, TITLE_FONT);
    auto& value = column->add_child(std::make_unique<engine::Label>());
    value.set_auto_translate(false);
    style_gold(value, bold, VALUE_FONT);
    _counter = &value;
    // Before setup() there is no image and the column would be centred on the whole control, rope
    // included, so call setup() first.
    engine::Control& parent = _image ? *static_cast<engine::Control*>(_image.get()) : *this;
    UITheme::center_overlay(parent.add_child(std::move(column)));
    return value;
}

// The first value does not swing, as _value is still -1. With swing_when_rising false, 12 to 11
// swings, while 11 to 30 only changes the text.
void HangingTray::_set_counter(int n, bool swing_when_rising) {
    if (engine::Label* label = _counter.get()) label->set_text(engine::format("%d", n));
    const bool moved_that_way = swing_when_rising ? n > _value : n < _value;
    if (_value != -1 && moved_that_way) swing(deg(AMP_AUTO_DEG));
    _value = n;
}
