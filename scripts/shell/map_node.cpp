/*
 * Builds a map node once, in the constructor, as items laid around the node's origin and sized in
 * map units whatever the art's resolution. After that only the glow's looping tween runs here.
 * reach() takes the same size and tilt as add_button, so a node can be measured without being
 * built.
 */
#include "scripts/shell/map_node.h"

#include <cmath>
#include <numbers>

#include "engine/core/ref.h"
#include "engine/core/tween.h"
#include "engine/image/image.h"
#include "scripts/kit/ui_theme.h"
#include "scripts/shell/map_path.h"

namespace {

using engine::Vec2;
using MouseFilter = engine::CanvasItem::MouseFilter;

float radians(double degrees) { return float(degrees * std::numbers::pi / 180.0); }

// Only the art's proportions count: a height of 0.92 of the width gives 92 x 84.64 units, and
// missing art gives a 92 x 92 square.
Vec2 node_size(const MapNode::Art& art) { return {float(MapPath::NODE_W), float(MapPath::NODE_W) * art.aspect()}; }

// A rectangle `size` centred on the node's origin, turning about its own middle.
void center_on_origin(engine::Control& item, Vec2 size) {
    // For 92 x 84.64 the corner lands at (-46, -42.32) and the pivot, measured from that corner,
    // on the node's origin, so tilting or scaling keeps the centre in place.
    item.set_size(size);
    item.set_position(size * -0.5f);
    item.set_pivot_offset(size * 0.5f);
}

engine::TextureRect& add_picture(engine::Control& parent, const engine::TextureRef& texture) {
    auto& picture = parent.add_child(std::make_unique<engine::TextureRect>(texture));
    picture.set_stretch_mode(engine::TextureRect::Stretch::Scale);
    picture.set_ignore_texture_size(true);
    picture.set_mouse_filter(MouseFilter::Ignore);
    return picture;
}

}  // namespace

MapNode::Art MapNode::Art::load(const std::string& path) {
    auto image = engine::Image::load(path);
    // An unreadable or empty file gives a null texture and zero size, which add_glow and add_lock
    // check to leave their item out.
    if (!image || image->empty()) return {};
    return {engine::Texture::from_image(*image), {float(image->width()), float(image->height())}};
}

const MapNode::Art& MapNode::Look::of(State state) const {
    return state == State::COMPLETED ? completed : state == State::CURRENT ? current : locked;
}

// At a 6 degree tilt, 84.64 high: 46 * sin 6 + 42.32 * cos 6 = 46.9 above. The plaque stays
// upright, so below is 42.32 + 6 + 34 = 82.32.
MapNode::Reach MapNode::reach(int level, const Art& art) {
    Vec2 size = node_size(art);
    double tilt = radians(MapPath::tilt_deg(level));
    // A tilted button's box reaches further up than its own half height.
    float above = float(size.x / 2 * std::abs(std::sin(tilt)) + size.y / 2 * std::cos(tilt));
    return {above, size.y / 2 + float(MapPath::PILL_GAP + MapPath::PILL_H)};
}

MapNode::MapNode(int level, State state, const Look& look) : _level(level) {
    set_name("MapNode" + std::to_string(level));
    set_mouse_filter(MouseFilter::Ignore);
    const Art& art = look.of(state);
    // The order of adding is the stacking order: glow under the button, lock over it.
    if (state == State::CURRENT) add_glow(look.glow, art);
    add_button(state, art);
    add_plaque(look.pill, node_size(art).y);
    if (state == State::LOCKED) add_lock(look.lock);
}

// Glow art 300 px wide beside node art 200 px wide comes out 92 * 300 / 200 = 138 units wide.
// Without both widths there is no ratio, so no glow.
void MapNode::add_glow(const Art& glow_art, const Art& node_art) {
    if (!glow_art.texture || glow_art.size.x <= 0 || node_art.size.x <= 0) return;
    // Scaled as the node art is, so the halo keeps its margin around the paw.
    float width = float(MapPath::NODE_W) * glow_art.size.x / node_art.size.x;
    auto& glow = add_picture(*this, glow_art.texture);
    glow.set_name("Glow");
    center_on_origin(glow, {width, width * glow_art.aspect()});
    // Brightness sits in self_modulate because the pulse overwrites modulate at each step.
    glow.set_self_modulate({GLOW_BRIGHTNESS, GLOW_BRIGHTNESS, GLOW_BRIGHTNESS, 1});
    glow.set_modulate({1, 1, 1, GLOW_MIN_A});

    double half = GLOW_PULSE_SEC / 2;
    engine::Ref<engine::TextureRect> ref{&glow};
    auto pulse = [ref](float t) {  // t: 0 at rest, 1 at the pulse's height
        if (auto* g = ref.get()) {
            g->set_modulate({1, 1, 1, std::lerp(GLOW_MIN_A, 1.f, t)});
            float s = std::lerp(1.f, GLOW_SCALE_HI, t);
            g->set_scale({s, s});
        }
    };
    // Two legs of 1.2 s end where they began, so the loop has no jump; t = 0.5 gives opacity 0.86
    // and scale 1.05.
    glow.create_tween()
        .tween_method(pulse, 0.f, 1.f, half, engine::Ease::InOutSine)
        .tween_method(pulse, 1.f, 0.f, half, engine::Ease::InOutSine)
        .set_loops()
        .set_frame_rate(GLOW_FPS);
    _glow = &glow;
}

void MapNode::add_button(State state, const Art& art) {
    auto& button = add_child(std::make_unique<engine::TextureButton>());
    button.set_name("Node" + std::to_string(_level));
    button.set_texture_normal(art.texture);
    button.set_stretch_mode(engine::TextureRect::Stretch::Scale);
    button.set_ignore_texture_size(true);
    center_on_origin(button, node_size(art));
    // The plaque is the button's sibling, not its child, so this lean does not reach it.
    button.set_rotation(radians(MapPath::tilt_deg(_level)));
    button.set_disabled(state == State::LOCKED);
    _button = &button;
}

void MapNode::add_plaque(const Art& pill_art, float node_h) {
    auto& plaque = add_picture(*this, pill_art.texture);
    plaque.set_name("Plaque" + std::to_string(_level));
    Vec2 size{float(MapPath::PILL_W), float(MapPath::PILL_H)};
    plaque.set_size(size);
    plaque.set_position({-size.x / 2, node_h / 2 + float(MapPath::PILL_GAP)});

    // Levels count from 0 but read from 1: level 0 shows "1".
    auto& label = plaque.add_child(std::make_unique<engine::Label>(std::to_string(_level + 1)));
    label.set_auto_translate(false);
    label.set_horizontal_alignment(engine::Label::HAlign::Center);
    label.set_vertical_alignment(engine::Label::VAlign::Center);
    label.set_anchors_and_offsets_preset(Preset::FullRect);
    if (auto bold = UITheme::bold_font()) UITheme::style_level_label(label, *bold, PILL_FONT_SIZE, PILL_OUTLINE);
    _pill_label = &label;
}

void MapNode::add_lock(const Art& lock_art) {
    if (!lock_art.texture) return;
    auto& lock = add_picture(*this, lock_art.texture);
    lock.set_name("Lock" + std::to_string(_level));
    center_on_origin(lock, {LOCK_W, LOCK_W * lock_art.aspect()});
    _lock = &lock;
}
