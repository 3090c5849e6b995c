/*
 * Turns anchors and offsets into a rectangle, resolves theme items and moves the keyboard focus.
 * In a layout pass update_layout places the control from its parent's size, unless a Container
 * parent does so, and then has it arrange its own children. Rectangles are set through place,
 * which records the position laid out; absorb_moves compares against that record to keep moves
 * made from elsewhere. Theme getters share one search through overrides, the chain of controls,
 * the project theme and the engine default.
 */
#include "engine/ui/control.h"

#include <algorithm>

#include "engine/ui/container.h"
#include "engine/core/scene_tree.h"

namespace engine {

namespace {

// The type names a lookup tries, in order; fixed room, so a lookup does not allocate.
struct TypeChain {
    static constexpr int MAX = 10;
    std::string_view names[MAX];
    int count = 0;
    void add(std::string_view name) {
        if (count < MAX && !name.empty()) names[count++] = name;
    }
};

struct AnchorSet {
    float left, top, right, bottom;
};

// Each value is a fraction of the parent's size, 0 for its left or top edge and 1 for its right or
// bottom. Equal values on an axis pin a point, different ones stretch.
AnchorSet anchors_of(Control::Preset preset) {
    using P = Control::Preset;
    switch (preset) {
        case P::TopLeft: return {0, 0, 0, 0};
        case P::TopRight: return {1, 0, 1, 0};
        case P::BottomLeft: return {0, 1, 0, 1};
        case P::BottomRight: return {1, 1, 1, 1};
        case P::CenterLeft: return {0, 0.5f, 0, 0.5f};
        case P::CenterTop: return {0.5f, 0, 0.5f, 0};
        case P::CenterRight: return {1, 0.5f, 1, 0.5f};
        case P::CenterBottom: return {0.5f, 1, 0.5f, 1};
        case P::Center: return {0.5f, 0.5f, 0.5f, 0.5f};
        case P::LeftWide: return {0, 0, 0, 1};
        case P::TopWide: return {0, 0, 1, 0};
        case P::RightWide: return {1, 0, 1, 1};
        case P::BottomWide: return {0, 1, 1, 1};
        case P::VCenterWide: return {0.5f, 0, 0.5f, 1};
        case P::HCenterWide: return {0, 0.5f, 1, 0.5f};
        case P::FullRect: return {0, 0, 1, 1};
    }
    return {0, 0, 0, 0};
}

// Offsets along one axis for anchors a (begin) and b (end) and an extent `length`.
void preset_offsets(float a, float b, float length, float margin, float& begin, float& end) {
    if (a != b) {  // stretched between the anchors
        begin = margin;
        end = -margin;
    } else if (a == 0) {
        begin = margin;
        end = margin + length;
    } else if (a == 1) {
        begin = -margin - length;
        end = -margin;
    } else {
        // The margin plays no part here. Flooring keeps the start whole: a length of 101 gives -51
        // and 50.
        begin = std::floor(-length / 2);
        end = begin + length;
    }
}

// Widens a span that is short of the minimum; grow picks the side that moves. For 10 to 30 with
// minimum 50, Begin gives -20 to 30, End gives 10 to 60, and otherwise both sides move, giving -5
// to 45.
void grow_to(float& begin, float& end, float minimum, Control::Grow grow) {
    float lack = minimum - (end - begin);
    if (lack <= 0) return;
    if (grow == Control::Grow::Begin) begin -= lack;
    else if (grow == Control::Grow::End) end += lack;
    else {
        begin -= lack / 2;
        end += lack / 2;
    }
}

// The frame whose layout pass is running or ran last: minimum sizes are kept within it.
int64_t s_layout_pass = -1;

}  // namespace

Control* control_of(Node* node) {
    for (; node; node = node->parent())
        if (auto* control = dynamic_cast<Control*>(node)) return control;
    return nullptr;
}

Control::Control() { set_mouse_filter(MouseFilter::Stop); }

Control::~Control() = default;

// --- Size and rectangle

void Control::set_size(Vec2 size) {
    // Takes in any outside move first, so that the left and top offsets used below match the
    // current position.
    absorb_moves();
    Vec2 ps = parent_size();
    // Only the right and bottom offsets change, solved so that the next apply_anchors yields this
    // size unless the minimum is larger. With anchors 0 and 1, a parent 800 wide, left offset 10
    // and width 200, the right offset becomes -590.
    _offsets[2] = _anchors[0] * ps.x + _offsets[0] + size.x - _anchors[2] * ps.x;
    _offsets[3] = _anchors[1] * ps.y + _offsets[1] + size.y - _anchors[3] * ps.y;
    place({position(), size});
}

Rect2 Control::global_rect() const { return global_transform().xform_box(Rect2{{}, _size}); }

void Control::place(const Rect2& rect) {
    bool moved = rect.position != position();
    CanvasItem::set_position(rect.position);
    // Recorded so that absorb_moves does not take this placement for a move made from outside.
    _laid_position = rect.position;
    bool resizing = rect.size != _size;
    if (resizing) {
        queue_redraw();  // before: the place it leaves is drawn again too
        _size = rect.size;
        if (_clip_contents) update_clip();
        resized.emit();
    }
    if (moved || resizing) item_rect_changed.emit();
}

// --- Anchors and offsets

void Control::set_anchors_preset(Preset preset) {
    AnchorSet a = anchors_of(preset);
    _anchors[0] = a.left;
    _anchors[1] = a.top;
    _anchors[2] = a.right;
    _anchors[3] = a.bottom;
}

// The extent is the current size or the minimum, whichever is larger. The new rectangle takes
// effect once apply_anchors runs.
void Control::set_anchors_and_offsets_preset(Preset preset, float margin) {
    set_anchors_preset(preset);
    Vec2 min = get_combined_minimum_size();
    Vec2 extent{std::max(_size.x, min.x), std::max(_size.y, min.y)};
    preset_offsets(_anchors[0], _anchors[2], extent.x, margin, _offsets[0], _offsets[2]);
    preset_offsets(_anchors[1], _anchors[3], extent.y, margin, _offsets[1], _offsets[3]);
    _laid_position = position();  // the new offsets replace any earlier move
}

Vec2 Control::parent_size() const {
    // A Control is also a CanvasItem, so it is tested first. Under another canvas item, or outside
    // a tree, the size is zero and the offsets alone set the rectangle.
    Node* p = parent();
    if (auto* control = dynamic_cast<Control*>(p)) return control->size();
    if (dynamic_cast<CanvasItem*>(p) || !tree()) return {};
    return tree()->visible_size();
}

bool Control::placed_by_container() const { return dynamic_cast<Container*>(parent()) != nullptr; }

void Control::absorb_moves() {
    // Any difference from the last laid out position is an outside move. Adding it to both offsets
    // of an axis shifts the control and keeps its size: from 100 to 130, left and right each gain
    // 30.
    Vec2 d = position() - _laid_position;
    if (d == Vec2{}) return;
    _offsets[0] += d.x;
    _offsets[2] += d.x;
    _offsets[1] += d.y;
    _offsets[3] += d.y;
    _laid_position = position();
}

void Control::apply_anchors() {
    // Without this, place below would put a moved control back at its old spot.
    absorb_moves();
    Vec2 ps = parent_size();
    float left = _anchors[0] * ps.x + _offsets[0], right = _anchors[2] * ps.x + _offsets[2];
    float top = _anchors[1] * ps.y + _offsets[1], bottom = _anchors[3] * ps.y + _offsets[3];
    Vec2 min = get_combined_minimum_size();
    grow_to(left, right, min.x, _grow_h);
    grow_to(top, bottom, min.y, _grow_v);
    place({{left, top}, {right - left, bottom - top}});
}

void Control::update_layout() {
    // Set before anything asks for a minimum size, since caching works only in the frame named
    // here.
    if (SceneTree* t = tree()) s_layout_pass = t->frame_count();
    if (!placed_by_container()) apply_anchors();
    sort_children();
}

// --- Minimum size, focus, clipping

Vec2 Control::get_combined_minimum_size() const {
    // Containers ask for their children's minimum sizes several times in a pass (their
    // own minimum, their parent's, their sorting): each is worked out once.
    int64_t pass = tree() ? tree()->frame_count() : -1;
    // The pass >= 0 test matters: outside a tree pass is -1, which s_layout_pass also holds before
    // the first layout, and the two must not count as a match.
    bool cached = pass >= 0 && pass == s_layout_pass && pass == _minimum_frame;
    if (cached) return _minimum_cache;
    Vec2 content = get_minimum_size();
    Vec2 combined{std::max(content.x, _custom_minimum_size.x), std::max(content.y, _custom_minimum_size.y)};
    if (pass >= 0 && pass == s_layout_pass) {
        _minimum_cache = combined;
        _minimum_frame = pass;
    }
    return combined;
}

void Control::set_clip_contents(bool clip) {
    _clip_contents = clip;
    update_clip();
}

void Control::set_clip_overhang(Vec2 overhang) {
    _clip_overhang = overhang;
    update_clip();
}

void Control::update_clip() {
    // The overhang extends the clip on each side: a width of 100 with an overhang of 5 clips from
    // -5 to 105.
    set_clip_children(_clip_contents ? std::optional<Rect2>(Rect2{-_clip_overhang, _size + _clip_overhang * 2})
                                     : std::nullopt);
}

void Control::gui_input(const InputEvent& event) {
    const auto* pointer = std::get_if<PointerEvent>(&event);
    bool press = pointer && pointer->type == PointerEvent::Type::Press && pointer->button <= 3;
    if (press && _focus_mode != FocusMode::None && !has_focus()) grab_focus();
    const auto* key = std::get_if<KeyEvent>(&event);
    if (key && key->key == Key::Tab && has_focus()) {
        if (!key->pressed) return;
        accept_event();
        if (Control* next = find_next_focus(key->shift)) next->grab_focus();
        return;
    }
    handle_input(event);
}

namespace {

// Depth first, parents before children, which makes tree order the Tab order. A hidden node cuts
// off its whole subtree.
void collect_focusable(Node& node, std::vector<Control*>& out) {
    if (!node.is_visible()) return;
    if (auto* c = dynamic_cast<Control*>(&node); c && c->focus_mode() == Control::FocusMode::All) out.push_back(c);
    for (const auto& child : node.children()) collect_focusable(*child, out);
}

}  // namespace

Control* Control::find_next_focus(bool backward) const {
    if (!tree()) return nullptr;
    std::vector<Control*> order;  // a key press, not a frame: allocating is fine
    collect_focusable(tree()->root(), order);
    auto self = std::find(order.begin(), order.end(), this);
    if (order.empty()) return nullptr;
    // Not in the order itself (hidden, or not All): from the start, or from the end backward.
    long n = long(order.size()), at = self == order.end() ? (backward ? 0 : -1) : long(self - order.begin());
    // Adding n before the second % brings a negative remainder back into range. With n = 3, going
    // back from 0 gives -1 and then 2, and going on from 2 wraps to 0.
    Control* next = order[size_t(((at + (backward ? -1 : 1)) % n + n) % n)];
    return next == this ? nullptr : next;
}

// --- Theme

std::span<const std::string_view> Control::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"Control"};
    return TYPES;
}

// An explicit owner replaces the tree parent in the theme search; otherwise ancestors that are not
// controls are skipped.
const Control* Control::theme_parent() const {
    if (Control* owner = _theme_owner.get()) return owner;
    return control_of(parent());
}

// Visits themes from the nearest outward until fn returns true. The engine default comes last, so
// its result is not needed.
template <class F>
void Control::for_each_theme(F fn) const {
    for (const Control* c = this; c; c = c->theme_parent())
        if (c->_theme && fn(*c->_theme)) return;
    if (const auto& project = Theme::project_default(); project && fn(*project)) return;
    fn(Theme::engine_default());
}

// The overrides win outright. After that every type name is tried in one theme before the next
// theme is asked, so a nearer theme's item for Control beats a farther theme's item for CheckBox.
// The pointer leads into the overrides or a theme and must not be kept across changes to them.
template <Theme::Kind K>
const typename Theme::ItemOf<K>::Type* Control::find_theme_item(std::string_view name) const {
    if (_overrides)
        if (const auto* item = _overrides->find<K>(name, "")) return item;
    TypeChain chain;
    std::string_view variation = _type_variation;
    // Follows a variation to its base, taking each base from the nearest theme that names one. The
    // depth limit ends the walk even if variations refer to each other in a circle.
    for (int depth = 0; depth < 4 && !variation.empty(); ++depth) {
        chain.add(variation);
        std::string_view base;
        for_each_theme([&](const Theme& t) {
            base = t.type_variation_base(variation);
            return !base.empty();
        });
        variation = base;
    }
    for (std::string_view type : theme_classes()) chain.add(type);
    const typename Theme::ItemOf<K>::Type* found = nullptr;
    for_each_theme([&](const Theme& t) {
        for (int i = 0; i < chain.count && !found; ++i) found = t.find<K>(name, chain.names[i]);
        return found != nullptr;
    });
    return found;
}

// The template's body is in this file, so code elsewhere can link only to the kinds instantiated
// here; a new kind needs its own line.
template const Color* Control::find_theme_item<Theme::Kind::Color>(std::string_view) const;
template const int* Control::find_theme_item<Theme::Kind::Constant>(std::string_view) const;
template const Font* Control::find_theme_item<Theme::Kind::Font>(std::string_view) const;
template const int* Control::find_theme_item<Theme::Kind::FontSize>(std::string_view) const;
template const StyleBox* Control::find_theme_item<Theme::Kind::StyleBox>(std::string_view) const;
template const TextureRef* Control::find_theme_item<Theme::Kind::Icon>(std::string_view) const;

void Control::remove_theme_override(Theme::Kind kind, std::string_view name) {
    if (!_overrides) return;
    queue_redraw();
    switch (kind) {
        case Theme::Kind::Color: _overrides->clear<Theme::Kind::Color>(name, ""); break;
        case Theme::Kind::Constant: _overrides->clear<Theme::Kind::Constant>(name, ""); break;
        case Theme::Kind::Font: _overrides->clear<Theme::Kind::Font>(name, ""); break;
        case Theme::Kind::FontSize: _overrides->clear<Theme::Kind::FontSize>(name, ""); break;
        case Theme::Kind::StyleBox: _overrides->clear<Theme::Kind::StyleBox>(name, ""); break;
        case Theme::Kind::Icon: _overrides->clear<Theme::Kind::Icon>(name, ""); break;
    }
}

bool Control::has_theme_override(Theme::Kind kind, std::string_view name) const {
    if (!_overrides) return false;
    switch (kind) {
        case Theme::Kind::Color: return _overrides->find<Theme::Kind::Color>(name, "");
        case Theme::Kind::Constant: return _overrides->find<Theme::Kind::Constant>(name, "");
        case Theme::Kind::Font: return _overrides->find<Theme::Kind::Font>(name, "");
        case Theme::Kind::FontSize: return _overrides->find<Theme::Kind::FontSize>(name, "");
        case Theme::Kind::StyleBox: return _overrides->find<Theme::Kind::StyleBox>(name, "");
        case Theme::Kind::Icon: return _overrides->find<Theme::Kind::Icon>(name, "");
    }
    return false;
}

Color Control::get_theme_color(std::string_view name) const {
    const Color* c = find_theme_item<Theme::Kind::Color>(name);
    return c ? *c : Color{};
}

int Control::get_theme_constant(std::string_view name) const {
    const int* v = find_theme_item<Theme::Kind::Constant>(name);
    return v ? *v : 0;
}

std::optional<Font> Control::get_theme_font(std::string_view name) const {
    if (const Font* f = find_theme_item<Theme::Kind::Font>(name)) return *f;
    std::optional<Font> fallback;
    // Default fonts are tried only after the name failed in all themes, so a named font in the
    // engine default beats a nearer theme's default font.
    for_each_theme([&](const Theme& t) {
        fallback = t.default_font();
        return fallback.has_value();
    });
    return fallback;
}

int Control::get_theme_font_size(std::string_view name) const {
    if (const int* v = find_theme_item<Theme::Kind::FontSize>(name)) return *v;
    int size = 0;
    for_each_theme([&](const Theme& t) {
        size = t.default_font_size();
        // A default size of 0 or less counts as unset, and the search goes on to the next theme.
        return size > 0;
    });
    return size;
}

const StyleBox& Control::get_theme_stylebox(std::string_view name) const {
    // Static, so the reference returned for a missing item stays valid after the call.
    static const StyleBox EMPTY;
    const StyleBox* box = find_theme_item<Theme::Kind::StyleBox>(name);
    return box ? *box : EMPTY;
}

const TextureRef& Control::get_theme_icon(std::string_view name) const {
    static const TextureRef NONE;
    const TextureRef* icon = find_theme_item<Theme::Kind::Icon>(name);
    return icon ? *icon : NONE;
}

}  // namespace engine
