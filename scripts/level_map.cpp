/*
 * Builds the scrolling level map as a tree of controls and opens it at the player's frontier.
 * ready() fills in an account or services that configure() did not give, build() loads the art and
 * adds one slot of items per node, and a deferred call then scrolls. A node's looks and its answer
 * to a press follow from comparing its index with the account's level. Parent controls own the
 * items; the raw pointers kept here serve lookup, and the button and label lists rely on nodes
 * being added in index order from 0.
 */
#include "scripts/level_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/image.h"
#include "engine/panel.h"
#include "engine/scene_tree.h"
#include "engine/style_box_flat.h"
#include "engine/tween.h"
#include "scripts/account.h"
#include "scripts/accounts.h"
#include "scripts/map_canvas.h"
#include "scripts/map_path.h"
#include "scripts/settings.h"
#include "scripts/ui_theme.h"

namespace {

using engine::Vec2;
using MouseFilter = engine::CanvasItem::MouseFilter;

constexpr const char* FRESH_PROFILE_NAME = "Player 1";

float radians(double degrees) { return float(degrees * std::numbers::pi / 180.0); }

// An art-sized rectangle `size` centred on `center`, turning about its own middle.
void center_on(engine::Control& item, Vec2 center, Vec2 size) {
    // For a centre of (100, 200) and a size of (40, 60) the position is (80, 170) and the pivot
    // (20, 30). With the pivot in the middle, a later rotation or scale leaves the centre where it
    // is.
    item.set_size(size);
    item.set_position(center - size * 0.5f);
    item.set_pivot_offset(size * 0.5f);
}

// The picture takes its size from the caller, not from its texture, and ignores the mouse, so art
// laid over a button does not catch its presses.
engine::TextureRect& add_picture(engine::Control& parent, const engine::TextureRef& texture) {
    auto& picture = parent.add_child(std::make_unique<engine::TextureRect>(texture));
    picture.set_stretch_mode(engine::TextureRect::Stretch::Scale);
    picture.set_ignore_texture_size(true);
    picture.set_mouse_filter(MouseFilter::Ignore);
    return picture;
}

}  // namespace

LevelMap::LevelMap() { set_theme(UITheme::build()); }

void LevelMap::configure(std::shared_ptr<Account> account, const Services& services) {
    _account = std::move(account);
    _services = services;
}

// Read from the account on each call, not stored: a level that changes after build() shows here,
// while the built nodes stay as they were. No account gives 0.
int LevelMap::frontier() const { return _account ? std::max(_account->current_level, 0) : 0; }

// With a frontier of 4, indices 0 to 3 are completed, 4 is current and 5 onwards are locked.
std::string LevelMap::node_state(int index) const {
    if (index < frontier()) return "completed";
    return index == frontier() ? "current" : "locked";
}

// The sign is tested before the cast to size_t, which would turn -1 into a huge index.
engine::TextureButton* LevelMap::button(int index) const {
    return index >= 0 && index < int(_buttons.size()) ? _buttons[size_t(index)] : nullptr;
}

engine::Label* LevelMap::pill_label(int index) const {
    return index >= 0 && index < int(_pill_labels.size()) ? _pill_labels[size_t(index)] : nullptr;
}

engine::TextureRect* LevelMap::lock(int index) const {
    return index >= 0 && index < int(_locks.size()) ? _locks[size_t(index)] : nullptr;
}

void LevelMap::ready() {
    if (!_account) _account = std::make_shared<Account>(FRESH_PROFILE_NAME);
    if (!_services) {  // loaded, so that a later save keeps what the device holds
        _services.emplace(std::make_shared<Accounts>(), nullptr);
        _services->accounts->load();
    }
    // Tested apart from the block above, because services handed to configure() may come without
    // settings too.
    if (!_services->settings) {
        _services->settings = std::make_shared<Settings>();
        _services->settings->load();
    }
    build();
    // Scrolled once this frame's changes are in, so the first frame drawn shows the frontier.
    call_deferred([this] { scroll_to_frontier(); });
}

// An unreadable or empty image gives an Art without texture and with zero size. Its aspect() is
// then 1, so a node without art still takes up a square and its plaque keeps its place.
LevelMap::Art LevelMap::load_art(const std::string& path) {
    auto image = engine::Image::load(path);
    if (!image || image->empty()) return {};
    return {engine::Texture::from_image(*image), {float(image->width()), float(image->height())}};
}

void LevelMap::build() {
    _completed = load_art(NODE_COMPLETED_PATH);
    _current = load_art(NODE_CURRENT_PATH);
    _locked = load_art(NODE_LOCKED_PATH);
    _glow_art = load_art(GLOW_PATH);
    _lock_art = load_art(LOCK_PATH);
    _pill = load_art(PILL_PATH);
    Art tile = load_art(path_tile);

    // The map fills whatever holds it: the root's view, or a parent control.
    const auto* holder = dynamic_cast<const engine::Control*>(parent());
    // Needed as a plain number: the canvas size and the node positions below are computed from it
    // right away.
    Vec2 view = holder ? holder->size() : tree()->visible_size();
    set_anchors_preset(Preset::FullRect);
    set_size(view);

    auto& base = add_child(std::make_unique<engine::Panel>());
    base.set_name("Base");
    base.add_theme_stylebox_override("panel", engine::StyleBoxFlat{.bg_color = BG_BASE_COLOR, .anti_aliased = false});
    base.set_mouse_filter(MouseFilter::Ignore);
    base.set_anchors_and_offsets_preset(Preset::FullRect);

    _scroll = &add_child(std::make_unique<engine::ScrollContainer>());
    _scroll->set_name("Scroll");
    _scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    _scroll->set_vertical_scroll_mode(engine::ScrollContainer::ScrollMode::NeverShow);
    _scroll->set_anchors_and_offsets_preset(Preset::FullRect);
    _scroll->set_size(view);

    // Count and height come before any node, since node_y places each node relative to the canvas
    // height.
    int count = MapPath::node_count(frontier());
    double height = MapPath::canvas_height(count);
    _canvas = &_scroll->add_child(std::make_unique<MapCanvas>());
    _canvas->set_name("Canvas");
    _canvas->set_tile(tile.texture);
    _canvas->set_custom_minimum_size({view.x, float(height)});
    _canvas->set_size({view.x, float(height)});

    // Must follow set_tile(), as the height is 0 while the canvas has no tile.
    double tile_h = _canvas->tile_height(view.x);
    // Sized in advance, unlike the other two lists: only locked nodes write an entry, at their own
    // index, and the rest stay nullptr.
    _locks.assign(size_t(count), nullptr);
    for (int i = 0; i < count; ++i) {
        double y = MapPath::node_y(i, height);
        add_node(i, {float(MapPath::node_x(y, view.x, tile_h)), float(y)});
    }
}

void LevelMap::add_node(int index, Vec2 center) {
    std::string state = node_state(index);
    const Art& art = state == "completed" ? _completed : state == "current" ? _current : _locked;
    // The width is fixed and the height follows the art: a file of 200 by 240 pixels gives a node
    // 1.2 times as high as wide.
    Vec2 size{float(MapPath::NODE_W), float(MapPath::NODE_W) * art.aspect()};
    engine::Control& slot = _canvas->add_slot(center.y);
    // Added before the button, so that the glow is drawn behind it.
    if (state == "current") add_glow(slot, center, art);

    auto& button = slot.add_child(std::make_unique<engine::TextureButton>());
    button.set_name("Node" + std::to_string(index));
    button.set_texture_normal(art.texture);
    button.set_stretch_mode(engine::TextureRect::Stretch::Scale);
    button.set_ignore_texture_size(true);
    center_on(button, center, size);
    button.set_rotation(radians(MapPath::tilt_deg(index)));
    // A locked node gets no connection at all, so it could not emit level_chosen even if its
    // button were enabled later. The index is captured by value because the press comes after this
    // call has returned.
    if (state == "locked")
        button.set_disabled(true);
    else
        button.pressed.connect(this, [this, index] { level_chosen.emit(index); });
    _buttons.push_back(&button);

    add_plaque(slot, index, center, size.y);
    if (state == "locked") add_lock(slot, index, center);
}

void LevelMap::add_glow(engine::Control& slot, Vec2 center, const Art& node_art) {
    if (!_glow_art.texture || _glow_art.size.x <= 0 || node_art.size.x <= 0) return;
    // Keeps the glow in proportion to the node as the two files were drawn: glow art 300 pixels
    // wide beside node art 200 wide makes the glow 1.5 times NODE_W. The check above rules out a
    // division by zero.
    float width = float(MapPath::NODE_W) * _glow_art.size.x / node_art.size.x;
    auto& glow = add_picture(slot, _glow_art.texture);
    glow.set_name("Glow");
    center_on(glow, center, {width, width * _glow_art.aspect()});
    // The brightness sits in self_modulate because the pulse overwrites modulate on every step.
    glow.set_self_modulate({GLOW_BRIGHTNESS, GLOW_BRIGHTNESS, GLOW_BRIGHTNESS, 1});
    glow.set_modulate({1, 1, 1, GLOW_MIN_A});

    double half = GLOW_PULSE_SEC / 2;
    // The tween's callback holds a Ref instead of a bare pointer, so a step that runs after the
    // glow is gone does nothing.
    engine::Ref<engine::TextureRect> ref{&glow};
    auto pulse = [ref](float t) {  // t: 0 at rest, 1 at the pulse's height
        if (auto* g = ref.get()) {
            g->set_modulate({1, 1, 1, std::lerp(GLOW_MIN_A, 1.f, t)});
            float s = std::lerp(1.f, GLOW_SCALE_HI, t);
            g->set_scale({s, s});
        }
    };
    // Each half lasts 1.2 seconds. Halfway up, at t = 0.5, the opacity is 0.86 and the scale 1.05.
    // The second half ends on the values the first starts from, so the loop has no jump.
    glow.create_tween()
        .tween_method(pulse, 0.f, 1.f, half, engine::Ease::InOutSine)
        .tween_method(pulse, 1.f, 0.f, half, engine::Ease::InOutSine)
        .set_loops();
    _glow = &glow;
}

// The plaque's top edge lies half the node's height plus PILL_GAP below the centre; the node's
// tilt is not counted. The picture is added even without pill art, because it carries the number.
void LevelMap::add_plaque(engine::Control& slot, int index, Vec2 center, float node_h) {
    auto& plaque = add_picture(slot, _pill.texture);
    plaque.set_name("Plaque" + std::to_string(index));
    Vec2 size{float(MapPath::PILL_W), float(MapPath::PILL_H)};
    plaque.set_size(size);
    plaque.set_position({center.x - size.x / 2, center.y + node_h / 2 + float(MapPath::PILL_GAP)});

    auto& label = plaque.add_child(std::make_unique<engine::Label>(std::to_string(index + 1)));
    // The text is a plain number and must not be looked up as a translation key.
    label.set_auto_translate(false);
    label.set_horizontal_alignment(engine::Label::HAlign::Center);
    label.set_vertical_alignment(engine::Label::VAlign::Center);
    label.set_anchors_and_offsets_preset(Preset::FullRect);
    if (auto bold = UITheme::bold_font()) UITheme::style_level_label(label, *bold, PILL_FONT_SIZE, PILL_OUTLINE);
    _pill_labels.push_back(&label);
}

void LevelMap::add_lock(engine::Control& slot, int index, Vec2 center) {
    // Without lock art the node stays locked and its entry in _locks stays nullptr.
    if (!_lock_art.texture) return;
    auto& lock = add_picture(slot, _lock_art.texture);
    lock.set_name("Lock" + std::to_string(index));
    center_on(lock, center, {LOCK_W, LOCK_W * _lock_art.aspect()});
    _locks[size_t(index)] = &lock;
}

void LevelMap::scroll_to_frontier() {
    int count = node_count();
    if (count == 0) return;
    // Lay the scroll out now so that it knows the canvas's height and clamps against it.
    _scroll->update_layout();
    // The frontier is read afresh here, so it is held to the last built node. The empty map has
    // already returned, which keeps count - 1 from being negative.
    const engine::TextureButton& node = *_buttons[size_t(std::min(frontier(), count - 1))];
    float y = node.position().y + node.size().y / 2;
    // With a view 1000 high and the node's centre at 3000, the offset is 3000 - 600 = 2400, which
    // puts the node 600 below the top edge. A centre at 300 would give -300 and is raised to 0.
    _scroll->set_scroll_vertical(std::max(0.f, std::round(y - FRONTIER_VIEW_FRAC * size().y)));
}
