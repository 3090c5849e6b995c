#pragma once
// A user-interface item: a CanvasItem with a rectangle that takes pointer events
// (MouseFilter::Stop by default), placed by anchors and offsets inside its parent or by
// the container it sits in, themed, and able to translate the text it shows.
//
// [SECTION] Size and rectangle: set_size, rect, resized
// [SECTION] Anchors and offsets: set_anchors_preset, set_anchors_and_offsets_preset, grow
// [SECTION] Minimum size and size flags: the container's view of the control
// [SECTION] Focus and clipping
// [SECTION] Theme: set_theme, type variation, add_theme_*_override, get_theme_*
// [SECTION] Translation: set_auto_translate (ShownText does the work)
//
//   auto& panel = add_child(std::make_unique<engine::PanelContainer>());
//   panel.set_anchors_and_offsets_preset(engine::Control::Preset::Center);
//   panel.set_custom_minimum_size({480, 0});
//   panel.add_theme_color_override("font_color", GOLD);
//   panel.set_position({20, 100});            // moves the offsets: anchoring keeps it
//
// Layout runs once a frame (SceneTree::update, step 5), parents first: a control whose
// parent is not a Container takes its rectangle from the anchors (fractions of the parent's
// size, or of the visible size at the top) plus the offsets (canvas units), grown to its
// minimum size; then a Container places its children. Moving a control with set_position
// or set_size (also from a tween) moves its offsets, so the next layout keeps it there.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/canvas_item.h"
#include "engine/ui/theme.h"

namespace engine {

class Control : public CanvasItem {
public:
    enum class Preset {
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight,
        CenterLeft,
        CenterTop,
        CenterRight,
        CenterBottom,
        Center,
        LeftWide,
        TopWide,
        RightWide,
        BottomWide,
        VCenterWide,
        HCenterWide,
        FullRect,
    };
    // Which way a control grows past its anchored rectangle when its minimum size is larger.
    enum class Grow { Begin, End, Both };
    enum class FocusMode { None, Click, All };
    enum class Side { Left, Top, Right, Bottom };
    // Size flags (bits) for containers: FILL takes the whole cell, EXPAND asks for spare room.
    static constexpr int SIZE_SHRINK_BEGIN = 0;
    static constexpr int SIZE_FILL = 1;
    static constexpr int SIZE_EXPAND = 2;
    static constexpr int SIZE_EXPAND_FILL = SIZE_FILL | SIZE_EXPAND;
    static constexpr int SIZE_SHRINK_CENTER = 4;
    static constexpr int SIZE_SHRINK_END = 8;

    Control();
    ~Control() override;

    // --- Size and rectangle
    Vec2 size() const { return _size; }
    // Emits `resized` when the size changes; keeps the left/top edge where it is.
    void set_size(Vec2 size);
    Signal<> resized;
    // The rectangle moved or changed size in layout or through set_size (after `resized`).
    Signal<> item_rect_changed;
    // Position and size in the parent's space (ignoring rotation and scale).
    Rect2 rect() const { return {position(), _size}; }
    // The bounding box of the transformed rectangle, in canvas units.
    Rect2 global_rect() const;
    bool has_point(Vec2 local_point) const override { return Rect2{{}, _size}.has_point(local_point); }

    // --- Anchors (0..1 of the parent's size) and offsets (canvas units from the anchors)
    float anchor(Side side) const { return _anchors[int(side)]; }
    void set_anchor(Side side, float value) { _anchors[int(side)] = value; }
    float offset(Side side) const { return _offsets[int(side)]; }
    void set_offset(Side side, float value) { _offsets[int(side)] = value; }
    // Anchors only; the offsets stay.
    void set_anchors_preset(Preset preset);
    // Anchors, and offsets that give the current size (at least the minimum size) at that
    // place, `margin` units in from the anchored edges.
    void set_anchors_and_offsets_preset(Preset preset, float margin = 0);
    Grow grow_horizontal() const { return _grow_h; }
    void set_grow_horizontal(Grow grow) { _grow_h = grow; }
    Grow grow_vertical() const { return _grow_v; }
    void set_grow_vertical(Grow grow) { _grow_v = grow; }

    // --- Minimum size and size flags
    Vec2 custom_minimum_size() const { return _custom_minimum_size; }
    void set_custom_minimum_size(Vec2 size) { _custom_minimum_size = size; }
    // What the content needs (text, style box margins, children); overridden by controls.
    virtual Vec2 get_minimum_size() const { return {}; }
    // The larger of the custom and the content minimum, per axis. Worked out once per
    // control in a frame's layout pass and kept until the next pass, so a change made
    // after this frame's layout shows from the next frame on.
    Vec2 get_combined_minimum_size() const;
    int size_flags_horizontal() const { return _size_flags_h; }
    void set_size_flags_horizontal(int flags) { _size_flags_h = flags; }
    int size_flags_vertical() const { return _size_flags_v; }
    void set_size_flags_vertical(int flags) { _size_flags_v = flags; }
    // This control's share of the spare room among its expanding siblings.
    float size_flags_stretch_ratio() const { return _stretch_ratio; }
    void set_size_flags_stretch_ratio(float ratio) { _stretch_ratio = ratio; }

    // --- Focus and clipping
    FocusMode focus_mode() const { return _focus_mode; }
    // A press on a control with Click or All takes the keyboard focus; Tab and Shift+Tab
    // move it between visible controls with All, in tree order.
    void set_focus_mode(FocusMode mode) { _focus_mode = mode; }
    // The control Tab (or Shift+Tab: backward) moves the focus to; nullptr when none.
    Control* find_next_focus(bool backward) const;
    bool is_clipping_contents() const { return _clip_contents; }
    // Children are drawn and hit only inside this control's rectangle.
    void set_clip_contents(bool clip);
    // With clipping on, children also show this far beyond the left and right edges (x) and
    // beyond the top and bottom (y): room for decorations that hang over the content's sides.
    void set_clip_overhang(Vec2 overhang);

    // --- Theme
    // The theme of this control and of every control below that has none of its own.
    const std::shared_ptr<Theme>& theme() const { return _theme; }
    void set_theme(std::shared_ptr<Theme> theme) {
        _theme = std::move(theme);
        queue_redraw();
    }
    std::string_view theme_type_variation() const { return _type_variation; }
    void set_theme_type_variation(std::string_view variation) {
        _type_variation = variation;
        queue_redraw();
    }
    // Controls outside the tree of the one they belong to (a drop-down menu on the root)
    // inherit that control's themes instead of their parent's.
    void set_theme_owner(Control* owner) { _theme_owner = owner; }

    void add_theme_color_override(std::string_view name, const Color& value) {
        override_item<Theme::Kind::Color>(name, value);
    }
    void add_theme_constant_override(std::string_view name, int value) {
        override_item<Theme::Kind::Constant>(name, value);
    }
    void add_theme_font_override(std::string_view name, const Font& value) {
        override_item<Theme::Kind::Font>(name, value);
    }
    void add_theme_font_size_override(std::string_view name, int px) { override_item<Theme::Kind::FontSize>(name, px); }
    void add_theme_stylebox_override(std::string_view name, const StyleBox& value) {
        override_item<Theme::Kind::StyleBox>(name, value);
    }
    void add_theme_icon_override(std::string_view name, const TextureRef& value) {
        override_item<Theme::Kind::Icon>(name, value);
    }
    void remove_theme_override(Theme::Kind kind, std::string_view name);
    bool has_theme_override(Theme::Kind kind, std::string_view name) const;

    // Items by name for this control's types (its variation, the variation's bases, its
    // class and the classes it derives from); the engine default when no theme has it.
    Color get_theme_color(std::string_view name) const;
    int get_theme_constant(std::string_view name) const;
    // The type's "font", or the first theme's default font on the way, or none.
    std::optional<Font> get_theme_font(std::string_view name = "font") const;
    int get_theme_font_size(std::string_view name = "font_size") const;
    const StyleBox& get_theme_stylebox(std::string_view name) const;
    const TextureRef& get_theme_icon(std::string_view name) const;
    // The same lookup for any item, for controls with their own kinds of items.
    template <Theme::Kind K>
    const typename Theme::ItemOf<K>::Type* find_theme_item(std::string_view name) const;

    // --- Translation
    // On (the default): a text this control shows is taken as a translation key and shown
    // in the current language, following later changes of language.
    bool is_auto_translating() const { return _auto_translate; }
    void set_auto_translate(bool on) { change(_auto_translate, on); }

    // --- Layout
    // Called once a frame, before drawing, while inside the tree: anchors, then sort_children.
    void update_layout() override;

protected:
    // The theme types of the class, most derived first ("CheckBox", "Button").
    virtual std::span<const std::string_view> theme_classes() const;
    // Containers place their children here; the control's own rectangle is final by then.
    virtual void sort_children() {}
    // Pointer, key and text events after the control took the focus a press gives it.
    virtual void handle_input(const InputEvent& event) { (void)event; }
    void gui_input(const InputEvent& event) override;
    // Sets position and size without moving the offsets (for containers and layout).
    void place(const Rect2& rect);
    // Called by a container parent, which owns this control's rectangle.
    friend class Container;

private:
    template <Theme::Kind K>
    void override_item(std::string_view name, typename Theme::ItemOf<K>::Type value);
    Vec2 parent_size() const;
    bool placed_by_container() const;
    void absorb_moves();
    void apply_anchors();
    void update_clip();
    const Control* theme_parent() const;
    // Visits the themes on the lookup path, nearest first, until fn returns true.
    template <class F>
    void for_each_theme(F fn) const;

    Vec2 _size;
    float _anchors[4] = {0, 0, 0, 0};  // left, top, right, bottom
    float _offsets[4] = {0, 0, 0, 0};
    Vec2 _laid_position;  // where the last layout put the control
    Grow _grow_h = Grow::End, _grow_v = Grow::End;
    Vec2 _custom_minimum_size;
    int _size_flags_h = SIZE_FILL, _size_flags_v = SIZE_FILL;
    float _stretch_ratio = 1;
    FocusMode _focus_mode = FocusMode::None;
    bool _clip_contents = false;
    Vec2 _clip_overhang;
    bool _auto_translate = true;
    std::shared_ptr<Theme> _theme;
    std::unique_ptr<Theme> _overrides;  // made on the first override, filed under type ""
    std::string _type_variation;
    Ref<Control> _theme_owner;
    mutable Vec2 _minimum_cache;
    mutable int64_t _minimum_frame = -1;  // the layout pass _minimum_cache belongs to
};

// The nearest Control at or above `node`, or nullptr.
Control* control_of(Node* node);

template <Theme::Kind K>
void Control::override_item(std::string_view name, typename Theme::ItemOf<K>::Type value) {
    if (!_overrides) _overrides = std::make_unique<Theme>();
    _overrides->set<K>(name, "", std::move(value));
    queue_redraw();
}

}  // namespace engine
