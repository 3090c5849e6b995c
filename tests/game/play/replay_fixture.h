#pragma once
// Shared set-up of the move replay tests: the board view fixture with a replay clock (the
// time of the frame being played), a player of single step records and a log of the view's
// signals with their moments.

#include <string>
#include <vector>

#include "scripts/play/board_effects.h"
#include "tests/game/play/board_fixture.h"
#include "tests/support/board_effects_peer.h"

namespace replay_test {

struct Event {
    std::string name;  // signal name
    double at = 0;     // s since the replay began
    engine::Vec2 where;
    int value = 0;  // points, layers, combo number or special kind
};

class ReplayTest : public board_test::BoardTest {
protected:
    // Runs frames on the fixed clock, advancing the replay clock.
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock += STEP;
            tree->update(STEP);
        }
    }
    void tick_for(double seconds) { tick(int(seconds / STEP + 0.5)); }

    // Replays one step record; done turns true when it has finished.
    void play(StepRecord step) {
        done = false;
        [](BoardEffects& fx, StepRecord s, bool& flag) -> engine::Task<> {
            co_await BoardEffectsPeer::play_step(fx, std::move(s));
            flag = true;
        }(*view->effects(), std::move(step), done);
    }

    void listen() {
        view->cat_cleared.connect([this](engine::Vec2 at, int points, int, int, int size) {
            log.push_back({"cat_cleared", clock, at, points});
            formation_sizes.push_back(size);
        });
        view->ice_collected.connect([this](engine::Vec2 at) { log.push_back({"ice_collected", clock, at, 0}); });
        view->cube_collected.connect([this](engine::Vec2 at) { log.push_back({"cube_collected", clock, at, 0}); });
        view->cookie_collected.connect([this](engine::Vec2 at, float) {
            log.push_back({"cookie_collected", clock, at, 0});
        });
        view->cookie_burst.connect([this](engine::Vec2 at, int layers) {
            log.push_back({"cookie_burst", clock, at, layers});
        });
        view->combo_advanced.connect([this](int n) { log.push_back({"combo_advanced", clock, {}, n}); });
        view->combo_ended.connect([this] { log.push_back({"combo_ended", clock, {}, 0}); });
        view->special_fired.connect([this](int k) { log.push_back({"special_fired", clock, {}, k}); });
    }
    std::vector<Event> named(const std::string& name) const {
        std::vector<Event> out;
        for (const Event& e : log)
            if (e.name == name) out.push_back(e);
        return out;
    }
    // The moment of the cat_cleared at a cell (-1 when none).
    double cleared_at(Cell c, engine::Vec2 offset = {}) const {
        for (const Event& e : named("cat_cleared")) {
            const engine::Vec2 d = e.where - view->cell_global_center(c) - offset;
            if (std::abs(d.x) < 0.5f && std::abs(d.y) < 0.5f) return e.at;
        }
        return -1;
    }

    double clock = 0;
    bool done = false;
    std::vector<Event> log;
    std::vector<int> formation_sizes;
};

// One frame of slack each way: tweens start on the frame after they are made.
inline constexpr double SLACK = 2.5 / 60;

}  // namespace replay_test
