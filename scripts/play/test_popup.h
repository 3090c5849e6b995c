#pragma once
// The developer test panel of the play screen (debug and beta builds): switches for always
// spawning rainbows, keeping a line-clear cat and showing the cell backing, a jump to any
// level, the server address in use and a replay of the intro video. Fixed English texts;
// it only reports choices, and the play screen acts on them.
//
//   auto popup = std::make_unique<TestPopup>();
//   popup->configure({.force_rainbow = rainbow, .current_level = level_index, .server_url = url});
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

    // What the switches start at and what the panel shows.
    struct Config {
        bool force_rainbow = false;
        bool force_line_clear = false;
        bool show_backing = true;
        int current_level = 0;  // 0-based
        std::string server_url;
    };

    // Made by the build; nullptr before.
    CandyToggle* rainbow_toggle = nullptr;
    CandyToggle* line_toggle = nullptr;
    CandyToggle* backing_toggle = nullptr;
    engine::SpinBox* level_spin = nullptr;
    engine::Button* go_button = nullptr;
    engine::Label* server_label = nullptr;
    engine::Button* intro_button = nullptr;

    // Before the panel enters the tree.
    void configure(Config config);

protected:
    std::string _popup_title() const override { return "Test Mode"; }
    bool _closes_on_backdrop() const override { return true; }
    void _populate() override;

private:
    CandyToggle& add_switch(engine::VBoxContainer& column, const char* text, bool on, engine::Signal<bool>& out);
    void add_level_row(engine::VBoxContainer& column);

    Config _config;
};
