/*
 * Shows one child, possibly larger than itself, through a clipped view, with two scroll bars,
 * wheel steps, dragging and a glide after release. _scroll is the shared state: the bars, the
 * wheel, drags, process and the setters write it, clamp_scroll bounds it, and the content is
 * placed at its negative. sort_children decides which bars show and passes them range and value.
 * Pointer events come from the tree's input router, connected in enter_tree, so a drag can begin
 * over a child.
 */
#include "engine/ui/scroll_container.h"

#include "engine/core/scene_tree.h"

namespace engine {

namespace {

bool shows_bar(ScrollContainer::ScrollMode mode, float content, float view) {
    using M = ScrollContainer::ScrollMode;
    return mode == M::AlwaysShow || (mode == M::Auto && content > view);
}

bool is_inside(const Node* node, const Node& ancestor) {
    for (; node; node = node->parent())
        if (node == &ancestor) return true;
    return false;
}

}  // namespace

ScrollContainer::ScrollContainer()
    : _v_bar(add_child(std::make_unique<ScrollBar>(true))), _h_bar(add_child(std::make_unique<ScrollBar>(false))) {
    set_mouse_filter(MouseFilter::Stop);
    set_clip_contents(true);
    _v_bar.value_changed.connect(this, [this](float v) { _scroll.y = v; });
    _h_bar.value_changed.connect(this, [this](float v) { _scroll.x = v; });
}

std::span<const std::string_view> ScrollContainer::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"ScrollContainer", "Container", "Control"};
    return TYPES;
}

Control* ScrollContainer::content() const {
    for (const auto& node : children()) {
        auto* c = dynamic_cast<Control*>(node.get());
        if (c && c != &_v_bar && c != &_h_bar && c->is_visible()) return c;
    }
    return nullptr;
}

Vec2 ScrollContainer::get_minimum_size() const {
    Control* c = content();
    if (!c) return {};
    Vec2 m = c->get_combined_minimum_size();
    // A direction that cannot scroll must fit the content whole; one that can asks for nothing.
    return {_h_mode == ScrollMode::Disabled ? m.x : 0, _v_mode == ScrollMode::Disabled ? m.y : 0};
}

Vec2 ScrollContainer::view_size() const {
    return {size().x - (_v_bar.is_visible() ? _v_bar.size().x : 0),
            size().y - (_h_bar.is_visible() ? _h_bar.size().y : 0)};
}

void ScrollContainer::clamp_scroll() {
    Vec2 view = view_size();
    _scroll.x = std::clamp(_scroll.x, 0.f, std::max(0.f, _content_size.x - view.x));
    _scroll.y = std::clamp(_scroll.y, 0.f, std::max(0.f, _content_size.y - view.y));
}

void ScrollContainer::sort_children() {
    // Keeps the bars as the last two children, vertical before horizontal, and reorders nothing
    // when they already are.
    if (_v_bar.index() != child_count() - 2 || _h_bar.index() != child_count() - 1) {
        _v_bar.move_to_end();
        _h_bar.move_to_end();
    }
    Control* c = content();
    Vec2 min = c ? c->get_combined_minimum_size() : Vec2{};
    float thick_v = _v_bar.get_combined_minimum_size().x, thick_h = _h_bar.get_combined_minimum_size().y;
    bool v = shows_bar(_v_mode, min.y, size().y);
    bool h = shows_bar(_h_mode, min.x, size().x - (v ? thick_v : 0));
    // A horizontal bar takes height, so the vertical need is tested again: in 100 by 100 with bars
    // 10 thick, content 105 wide and 95 tall first needs only the horizontal bar, then both, as 95
    // exceeds 90.
    v = v || shows_bar(_v_mode, min.y, size().y - (h ? thick_h : 0));
    _v_bar.set_visible(v);
    _h_bar.set_visible(h);
    Vec2 view{size().x - (v ? thick_v : 0), size().y - (h ? thick_h : 0)};
    _content_size = {_h_mode == ScrollMode::Disabled ? view.x : std::max(view.x, min.x),
                     _v_mode == ScrollMode::Disabled ? view.y : std::max(view.y, min.y)};
    place_child(_v_bar, {{view.x, 0}, {thick_v, view.y}});
    place_child(_h_bar, {{0, view.y}, {view.x, thick_h}});
    // Needs the bars placed, since view_size reads their size and visibility.
    clamp_scroll();
    // Range before value, because set_value clamps to the range the bar has.
    _v_bar.set_range(_content_size.y, view.y);
    _h_bar.set_range(_content_size.x, view.x);
    _v_bar.set_value(_scroll.y);
    _h_bar.set_value(_scroll.x);
    // Rounded for placing only; _scroll keeps its fraction, so slow motion adds up.
    if (c) place_child(*c, {{-std::round(_scroll.x), -std::round(_scroll.y)}, _content_size});
}

void ScrollContainer::set_scroll_vertical(float value) {
    _scroll.y = value;
    clamp_scroll();
    place_content();
}

void ScrollContainer::set_scroll_horizontal(float value) {
    _scroll.x = value;
    clamp_scroll();
    place_content();
}

void ScrollContainer::place_content() {
    if (Control* c = content()) place_child(*c, {{-std::round(_scroll.x), -std::round(_scroll.y)}, c->size()});
}

void ScrollContainer::ensure_control_visible(const Control& control) {
    Rect2 r = control.global_rect();
    Vec2 top_left = to_local(r.position), bottom_right = to_local(r.end());
    Vec2 view = view_size();
    // Distances are measured from where the content is placed now, so they add to the scroll: in a
    // view 100 high, a control ending at 150 adds 50, and one starting at -20 subtracts 20.
    if (bottom_right.y > view.y) _scroll.y += bottom_right.y - view.y;
    if (top_left.y < 0) _scroll.y += top_left.y;
    if (bottom_right.x > view.x) _scroll.x += bottom_right.x - view.x;
    if (top_left.x < 0) _scroll.x += top_left.x;
    clamp_scroll();
    place_content();
}

void ScrollContainer::process(double delta) {
    if (delta <= 0) return;
    if (_dragging) {  // the latest frame's speed is the one a release keeps
        // 12 units in a frame of 0.016 s give 750 per second. A frame without motion gives zero,
        // so holding still before release leaves no glide.
        _glide = _drag_moved / float(delta);
        _drag_moved = {};
        return;
    }
    if (_glide == Vec2{}) return;
    Vec2 before = _scroll;
    _scroll += _glide * float(delta);
    clamp_scroll();
    // Exponential decay depends on elapsed time, so two half frames slow the glide as much as one
    // whole.
    _glide *= std::exp(-FLING_FRICTION * float(delta));
    // An unchanged scroll means the edge is reached, which ends the glide early.
    if (_glide.length() < FLING_MIN_SPEED || _scroll == before) _glide = {};
    follow_motion();
}

// Frames are needed only while a drag or a glide moves the content.
void ScrollContainer::follow_motion() { set_process(_dragging || is_gliding()); }

void ScrollContainer::enter_tree() {
    _watch = tree()->input_router().pointer_input.connect(this, &ScrollContainer::on_pointer);
}

void ScrollContainer::exit_tree() {
    _watch.disconnect();
    // A pointer left tracked here would make later presses be ignored once back in a tree.
    _tracked_pointer = -1;
    _dragging = false;
    _glide = {};
    follow_motion();
}

// Whether a press at `point` lands on this container's content rather than on a bar, on
// a scroll container nested inside, or on something drawn over it.
bool ScrollContainer::is_nearest_scroller_at(Vec2 point) const {
    if (!is_visible_in_tree()) return false;
    Node* hit = tree()->input_router().item_at(tree()->root(), point);
    if (is_inside(hit, _v_bar) || is_inside(hit, _h_bar)) return false;
    for (Node* n = hit; n; n = n->parent())
        if (auto* scroller = dynamic_cast<ScrollContainer*>(n)) return scroller == this;
    return false;
}

void ScrollContainer::on_pointer(const PointerEvent& event) {
    handle_pointer(event);
    follow_motion();
}

void ScrollContainer::handle_pointer(const PointerEvent& event) {
    using T = PointerEvent::Type;
    if (event.type == T::Press && event.button >= 4 && event.button <= 7) {
        if (!is_nearest_scroller_at(event.position)) return;
        _glide = {};
        float step = event.button == 4 || event.button == 6 ? -WHEEL_STEP : WHEEL_STEP;
        // With vertical scrolling disabled, buttons 4 and 5 fall through to the horizontal
        // direction.
        if (event.button <= 5 && _v_mode != ScrollMode::Disabled) _scroll.y += step;
        else if (_h_mode != ScrollMode::Disabled) _scroll.x += step;
        clamp_scroll();
        return;
    }
    if (event.button != 1) return;
    if (event.type == T::Press) {
        if (_tracked_pointer >= 0 || !is_nearest_scroller_at(event.position)) return;
        _tracked_pointer = event.pointer;
        _press_at = event.position;
        _dragging = false;
        // Read before _glide is cleared, as the release needs to know whether this press stopped a
        // motion.
        _tap_stopped_glide = is_gliding();
        _glide = {};
        return;
    }
    if (event.pointer != _tracked_pointer) return;
    if (event.type == T::Release) {
        if (!_dragging) _glide = {};
        if (_tap_stopped_glide && !_dragging) tree()->input_router().take_capture(event.pointer, *this);
        _tap_stopped_glide = false;
        _tracked_pointer = -1;
        _dragging = false;
        return;
    }
    if (!_dragging) {
        // Movement within the dead zone is dropped, not saved up: scrolling starts with the event
        // that leaves it.
        if ((event.position - _press_at).length() < DRAG_DEADZONE) return;
        _dragging = true;
        _drag_moved = {};
        tree()->input_router().take_capture(event.pointer, *this);
    }
    Vec2 moved = global_transform().inverse().basis_xform(event.relative);
    Vec2 before = _scroll;
    if (_h_mode != ScrollMode::Disabled) _scroll.x -= moved.x;
    if (_v_mode != ScrollMode::Disabled) _scroll.y -= moved.y;
    clamp_scroll();
    // Counts the clamped movement, so pulling against the edge builds no speed: from scroll 5,
    // dragging 20 down counts -5.
    _drag_moved += _scroll - before;
}

}  // namespace engine
