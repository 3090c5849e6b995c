#pragma once
// The tests' way into GameController's level flow, paid actions and developer panel: the
// handlers its buttons and signals call, run as if the button had been pressed.

#include <vector>

#include "scripts/play/game_controller.h"

struct GameControllerPeer {
    static void commit_result(GameController& game) { game._commit_result(); }
    static void show_result(GameController& game) { game._show_result(); }
    static void on_result_button(GameController& game) { game._on_result_button(); }
    static void restart_level(GameController& game) { game._restart_level(); }
    static void on_booster_pressed(GameController& game) { game._on_booster_pressed(); }
    static void on_reroll_pressed(GameController& game) { game._on_reroll_pressed(); }
    static void show_settings(GameController& game) { game._show_settings(); }
    static void set_cat_art_variant(GameController& game, int variant) { game._set_cat_art_variant(variant); }
    static void show_test_popup(GameController& game) { game._show_test_popup(); }
    static Cell nearest_cat_to_center(const std::vector<Cell>& cells) {
        return GameController::_nearest_cat_to_center(cells);
    }
};
