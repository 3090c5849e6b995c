#pragma once
// The developer test panel of the play screen (debug and beta builds): switches for always
// spawning rainbows, keeping a line-clear cat and showing the cell backing, a jump to any
// level, the server address in use and a replay of the intro video. Fixed English texts;
// it only reports choices, and the play screen acts on them.
//
//   auto popup = std::make_unique<TestPopup>();
//   popup->configure(rainbow, line_clear, backing, level_index, server_url);
//   add_child(std::move(popup)).jump_to_level_requested.connect(...);

#include <string>

#include "engine/ui/label.h"
#include "engine/ui/spin_box.h"
#include "scripts/kit/base_popup.h"

class CandyToggle;

class TestPopup : public BasePopup {
public:
    static constexpr int COLUMN_SEPARATION = 11;
    static constexpr int ROW_SEPARATION = 8;
    static constexpr int SERVER_FONT = 14;
    static constexpr int MIN_LEVEL = 1;
    static constexpr int MAX_LEVEL = 99;

    engine::Signal<bool> force_rainbow_toggled;
    engine::Signal<bool> force_line_clear_toggled;
    engine::Signal<bool> show_backing_toggled;
    engine::Signal<int> jump_to_level_requested;  // 0-based
    engine::Signal<> play_intro_requested;

    // Made by the build; nullptr before.
    CandyToggle* rainbow_toggle = nullptr;
    CandyToggle* line_toggle = nullptr;
    CandyToggle* backing_toggle = nullptr;
    engine::SpinBox* level_spin = nullptr;
    engine::Button* go_button = nullptr;
    engine::Label* server_label = nullptr;
    engine::Button* intro_button = nullptr;

    // Before the panel enters the tree; current_level is 0-based.
    void configure(bool force_rainbow, bool force_line_clear, bool show_backing, int current_level,
                   std::string server_url);

protected:
    std::string _popup_title() const override { return "Test Mode"; }
    bool _closes_on_backdrop() const override { return true; }
    void _populate() override;

private:
    CandyToggle& add_switch(engine::VBoxContainer& column, const char* text, bool on, engine::Signal<bool>& out);
    void add_level_row(engine::VBoxContainer& column);

    bool _force_rainbow = false;
    bool _force_line_clear = false;
    bool _show_backing = true;
    int _current_level = 0;
    std::string _server_url;
};
