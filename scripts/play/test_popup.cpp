/*
 * Builds the panel's column of switches, level field, server line and intro button from the stored
 * config. The controls start from that config, and what the user does with them goes out through
 * the popup's signals; nothing is written back to the config.
 */
#include "scripts/play/test_popup.h"

#include "scripts/kit/candy_toggle.h"

namespace {

using MouseFilter = engine::CanvasItem::MouseFilter;

engine::HBoxContainer& add_row(engine::VBoxContainer& column, const char* text) {
    auto& row = column.add_child(std::make_unique<engine::HBoxContainer>());
    row.set_mouse_filter(MouseFilter::Ignore);
    row.add_theme_constant_override("separation", TestPopup::ROW_SEPARATION);
    auto& label = row.add_child(std::make_unique<engine::Label>(text));
    label.set_auto_translate(false);
    // The label takes the free width, which pushes a control appended by the caller to the right
    // end of the row.
    label.set_size_flags_horizontal(engine::Control::SIZE_EXPAND_FILL);
    label.set_vertical_alignment(engine::Label::VAlign::Center);
    label.set_mouse_filter(MouseFilter::Ignore);
    return row;
}

}  // namespace

// Only stores the values: _populate reads them while building, so a later call does not change
// controls already made.
void TestPopup::configure(Config config) { _config = std::move(config); }

void TestPopup::_populate() {
    engine::VBoxContainer& column = *content_box;
    column.add_theme_constant_override("separation", COLUMN_SEPARATION);
    rainbow_toggle = &add_switch(column, "Always spawn rainbow", _config.force_rainbow, force_rainbow_toggled);
    line_toggle = &add_switch(column, "Keep a line-clear cat", _config.force_line_clear, force_line_clear_toggled);
    backing_toggle = &add_switch(column, "Show cell backing", _config.show_backing, show_backing_toggled);
    add_level_row(column);

    auto& server = column.add_child(std::make_unique<engine::Label>("Server: " + _config.server_url));
    server.set_auto_translate(false);
    server.set_autowrap(true);
    server.add_theme_font_size_override("font_size", SERVER_FONT);
    server.set_mouse_filter(MouseFilter::Ignore);
    server_label = &server;

    intro_button = &add_secondary("Replay intro");
    intro_button->set_auto_translate(false);
    intro_button->pressed.connect(this, [this] { play_intro_requested.emit(); });
}

CandyToggle& TestPopup::add_switch(engine::VBoxContainer& column, const char* text, bool on,
                                   engine::Signal<bool>& out) {
    auto& toggle = add_row(column, text).add_child(std::make_unique<CandyToggle>());
    toggle.set_size_flags_vertical(SIZE_SHRINK_CENTER);
    // Set before toggled is connected, so the starting state is not reported as a choice.
    toggle.set_on(on);
    // The lambda keeps a reference to the signal, so out must live as long as the toggle; the
    // callers pass members of this popup.
    toggle.toggled.connect(this, [&out](bool state) { out.emit(state); });
    return toggle;
}

void TestPopup::add_level_row(engine::VBoxContainer& column) {
    // The field's buttons need the panel's width: the label stands alone above them.
    add_row(column, "Level (1-based)");
    auto& row = column.add_child(std::make_unique<engine::HBoxContainer>());
    row.set_mouse_filter(MouseFilter::Ignore);
    row.add_theme_constant_override("separation", ROW_SEPARATION);
    auto& spin = row.add_child(std::make_unique<engine::SpinBox>());
    spin.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    spin.set_range(MIN_LEVEL, MAX_LEVEL, 1);
    // The field counts from 1 and the config from 0: current_level 4 shows as 5, and Go turns it
    // back into 4.
    spin.set_value(_config.current_level + 1);
    level_spin = &spin;
    auto& go = row.add_child(std::make_unique<engine::Button>("Go"));
    go.set_auto_translate(false);
    // Reads the field at the press, so it sends the number shown then; the range of 1 to 99
    // becomes 0 to 98.
    go.pressed.connect(this, [this] { jump_to_level_requested.emit(int(level_spin->value()) - 1); });
    go_button = &go;
}
