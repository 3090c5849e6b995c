/*
 * Keeps a row of buttons whose looks follow one selected index. setup replaces the row and
 * connects each button to select_index with its own position; select_index stores the choice,
 * restyles the segments and then emits if asked. _segments holds plain pointers into _row, so the
 * two must be replaced together.
 */
#include "scripts/kit/segmented_picker.h"

#include "scripts/kit/ui_theme.h"

namespace {

constexpr int ROW_SEPARATION = 3;

engine::StyleBoxFlat segment_box(bool active) {
    engine::StyleBoxFlat box{.bg_color = active ? UITheme::CORAL : engine::Color{1, 1, 1, 0},
                             .corner_radius = engine::Corners::all(10),
                             .content_margin = {14, 6, 14, 6}};
    // The shadow is set for the active segment alone; the margins are equal in both looks, so the
    // content padding doesn't change with the selection.
    if (active) {
        box.shadow_color = UITheme::CORAL_DARK;
        box.shadow_size = 2;
        box.shadow_offset = {0, 2};
    }
    return box;
}

}  // namespace

void SegmentedPicker::setup(const std::vector<std::string>& options) {
    add_theme_stylebox_override("panel", engine::StyleBoxFlat{.bg_color = UITheme::CREAM_SUNK,
                                                              .corner_radius = engine::Corners::all(13),
                                                              .border_width = engine::Sides::all(2),
                                                              .border_color = UITheme::CREAM_BORDER,
                                                              .content_margin = engine::Sides::all(3)});
    if (_row) {
        // Freed at the end of the frame: setup may run from a segment's own press.
        _row->hide();
        if (is_inside_tree()) {
            _row->queue_free();
        } else {
            remove_child(*_row);
        }
    }
    // These pointers lead into the old row and must be gone before restyle walks the list.
    _segments.clear();
    auto& row = add_child(std::make_unique<engine::HBoxContainer>());
    row.add_theme_constant_override("separation", ROW_SEPARATION);
    row.set_mouse_filter(MouseFilter::Ignore);
    _row = &row;
    for (size_t i = 0; i < options.size(); ++i) {
        auto& button = row.add_child(std::make_unique<engine::Button>(options[i]));
        button.set_auto_translate(false);
        button.set_focus_mode(FocusMode::None);
        button.set_size_flags_horizontal(SIZE_EXPAND_FILL);
        button.add_theme_font_size_override("font_size", SEGMENT_FONT);
        // Captures the index by value, since the loop variable is gone when the press comes.
        button.pressed.connect(this, [this, i] { select_index(int(i), true); });
        _segments.push_back(&button);
    }
    // _selected isn't reset: after going from five options to three, an index of 4 highlights no
    // segment until the next valid selection.
    restyle();
}

engine::Button* SegmentedPicker::segment(int idx) const {
    return idx >= 0 && idx < segment_count() ? _segments[size_t(idx)] : nullptr;
}

void SegmentedPicker::select_index(int idx, bool emit) {
    if (idx < 0 || idx >= segment_count()) return;
    _selected = idx;
    restyle();
    // Emitted last, so a handler that reads selected_index() gets the new index.
    if (emit) selected.emit(idx);
}

void SegmentedPicker::restyle() {
    for (int i = 0; i < segment_count(); ++i) {
        bool active = i == _selected;
        engine::Button& button = *_segments[size_t(i)];
        engine::StyleBox box = segment_box(active);
        // One box for all these states, so hovering or pressing doesn't change a segment until the
        // selection does.
        for (std::string_view state : {"normal", "hover", "pressed", "hover_pressed", "focus"})
            button.add_theme_stylebox_override(state, box);
        engine::Color text = active ? engine::Color{1, 1, 1, 1} : UITheme::CHIP_MUTED;
        for (std::string_view state : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
            button.add_theme_color_override(state, text);
    }
}
