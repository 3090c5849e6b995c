/*
 * Static forwarders hand their arguments unchanged to FishFlight's underscore-named members and
 * keep no state of their own, so what a call leaves behind lives in the flight passed in. A caller
 * can drive a handler directly, or wire a BoardView to the flight once and let the view's signals
 * do it.
 */
#pragma once
// The tests' and benches' way into FishFlight's board handlers, win burst and reset, which
// only the play screen calls in the game.

#include <cstdint>
#include <vector>

#include "scripts/play/board_view.h"
#include "scripts/play/fish_flight.h"

struct FishFlightPeer {
    // The screen's wiring: the view's clears and collections reach the board handlers.
    static void follow(FishFlight& flight, BoardView& view) {
        // From here on the view's own signals run the handlers, so calling a forwarder below for
        // the same event as well would handle it twice.
        view.cat_cleared.connect(&flight, &FishFlight::_on_cat_cleared);
        view.ice_collected.connect(&flight, &FishFlight::_on_ice_collected);
        view.cube_collected.connect(&flight, &FishFlight::_on_cube_collected);
        view.cookie_collected.connect(&flight, &FishFlight::_on_cookie_collected);
        view.cookie_burst.connect(&flight, &FishFlight::_on_cookie_burst);
    }
    static void cat_cleared(FishFlight& flight, engine::Vec2 global_center, int points, int color, int formation_index,
                            int formation_size) {
        flight._on_cat_cleared(global_center, points, color, formation_index, formation_size);
    }
    static void ice_collected(FishFlight& flight, engine::Vec2 global_center) {
        flight._on_ice_collected(global_center);
    }
    static void cube_collected(FishFlight& flight, engine::Vec2 global_center) {
        flight._on_cube_collected(global_center);
    }
    static void cookie_collected(FishFlight& flight, engine::Vec2 bite_center, float bite_radius) {
        flight._on_cookie_collected(bite_center, bite_radius);
    }
    static void cookie_burst(FishFlight& flight, engine::Vec2 center, int layers) {
        flight._on_cookie_burst(center, layers);
    }
    // The task is handed back unawaited: the caller has to keep or await it, and `stat` must
    // outlive its use there.
    static engine::Task<> animate_total_fish(FishFlight& flight, engine::Label* stat, int from_total, int gained) {
        return flight._animate_total_fish(stat, from_total, gained);
    }
    static void reset_fish(FishFlight& flight) { flight._reset_fish(); }
    static std::vector<int> burst_waves(FishFlight& flight, int n) { return flight._burst_waves(n); }
    // Static in FishFlight too, so a window can be computed from a wave count without a flight.
    static double burst_window(int waves) { return FishFlight::_burst_window(waves); }
    // The time comes from the caller, so a test can pick successive `now_ms` values instead of
    // really waiting between calls.
    static void maybe_play_burst_sfx(FishFlight& flight, uint64_t now_ms) { flight._maybe_play_burst_sfx(now_ms); }
};
