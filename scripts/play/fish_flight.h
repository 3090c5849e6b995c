#pragma once
// Everything that flies over the play screen: a fish from every cleared cat to the score
// tray, goal cats, ice, cubes and cookie crumbs to their goal tray, a broken cookie's fish,
// a paid action's coin and stars, and the win burst into the result panel's fish total.
// A landing is what advances the HUD, so its numbers rise as the flyers arrive.
//
// Only the play screen drives it: it connects the board view's signals to the board
// handlers, starts the win burst and stops every flight at a restart.
//
//   auto& flight = screen.add_child(std::make_unique<FishFlight>(hud, assets));
//   flight.set_fish_layer(&layer);  view.cat_cleared.connect(&flight, &FishFlight::_on_cat_cleared);
//   co_await flight.settle();       // before the result panel; _reset_fish() at a restart

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/ui/label.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/ui/texture_rect.h"
#include "engine/core/tween.h"
#include "scripts/play/game_assets.h"
#include "scripts/play/hud.h"

class FishFlight : public engine::Node {
public:
    static constexpr float FISH_SIZE = 32;
    static constexpr double FISH_FLY_TIME = 0.85;
    static constexpr double FLY_ANTICIPATE_TIME = 0.16;
    static constexpr float FISH_ARC_LIFT = 120.0f;
    static constexpr float FISH_ARC_LIFT_JITTER = 45.0f;
    static constexpr float FISH_SPREAD = 70.0f;
    static constexpr float FISH_WOBBLE_AMP = 5.0f;
    static constexpr float FISH_WOBBLE_FREQ = 3.0f;
    static constexpr double FISH_STAGGER = 0.04;
    static constexpr int FISH_STAGGER_CAP = 8;
    static constexpr double FISH_POPIN_TIME = 0.08;
    static constexpr float FISH_SCHOOL_SPREAD = 24.0f;
    static constexpr float FISH_SCHOOL_LIFT_VAR = 30.0f;
    static constexpr float CAT_FLY_SIZE = 48.0f;
    static constexpr double COIN_FLY_TIME = 0.85;
    static constexpr double COIN_POPIN_TIME = 0.18;
    static constexpr engine::Vec2 COIN_FLY_SIZE{34, 34};
    static constexpr const char* STAR_GOLD_PATH = "assets/ui/star_gold.png";
    static constexpr engine::Vec2 STAR_BURST_SIZE{22, 22};
    static constexpr float STAR_BURST_DIST = 36.0f;
    static constexpr double STAR_BURST_TIME = 0.45;
    static constexpr double STAR_BURST_POP = 0.16;
    static constexpr float STAR_FADE_DELAY = 0.35f;  // of STAR_BURST_TIME
    static constexpr double COOKIE_CHUNK_BEAT = 0.1;
    static constexpr float COOKIE_CHUNK_MIN_R = 6.0f;
    static constexpr engine::Vec2 FISH_BURST_SIZE{34, 26};
    static constexpr float FISH_BURST_DIST = 54.0f;
    static constexpr double FISH_BURST_TIME = 0.5;
    static constexpr double FISH_BURST_POP = 0.18;
    static constexpr double BURST_SCORE_STAGGER = 0.08;
    static constexpr int BURST_WAVE_MIN = 3;
    static constexpr int BURST_WAVE_MAX = 8;
    static constexpr double BURST_WINDOW_MIN = 1.0;
    static constexpr double BURST_WINDOW_MAX = 3.0;
    static constexpr double BURST_WAVE_GAP = 0.5;
    static constexpr double BURST_FLY_MIN = 0.55;
    static constexpr double BURST_FLY_MAX = 1.1;
    static constexpr float BURST_BOW_MIN = 60.0f;
    static constexpr float BURST_BOW_MAX = 170.0f;
    static constexpr float BURST_BOW_UP_BIAS = 40.0f;
    static constexpr double BURST_JITTER = 0.12;
    static constexpr uint64_t BURST_SFX_MIN_INTERVAL_MS = 70;
    static constexpr int BURST_MAX_FISH = 300;  // fish of one win burst; above, each carries more points

    engine::Signal<int> fish_arrived;  // points
    engine::Signal<int> goal_reached;  // goal slot 1 or 2
    engine::Signal<> burst_fish_arrived;

    // The HUD's counters follow fish_arrived and goal_reached for as long as it lives.
    FishFlight(Hud* hud, std::shared_ptr<GameAssets> assets);

    // The layer that holds every flyer image; positions in it are global coordinates.
    void set_fish_layer(engine::Node* layer) { _fish_layer = engine::Ref<engine::Node>(layer); }
    engine::Node* fish_layer() const { return _fish_layer.get(); }
    int fish_in_flight() const { return _fish_in_flight; }
    // Running flight animations.
    int flights_running() const;
    void seed(uint64_t value) { _rng.seed(value); }

    // count fish jump out of a point and fly to the score tray, 1 point each.
    void burst_fish_to_score(engine::Vec2 center_global, int count);
    // on_arrival runs when the coin lands, at once when it cannot fly.
    void fly_coin(engine::Vec2 from_global, engine::Vec2 to_global, std::function<void()> on_arrival);
    void burst_stars(engine::Vec2 at_global, int count);
    // Resumes once no flight animation is registered; never, once these flyers are freed.
    engine::Task<> settle();

private:
    // The play screen wires the board handlers, starts the win burst and resets the flyers.
    friend class GameController;
    friend struct FishFlightPeer;

    // Board handlers.
    void _on_cat_cleared(engine::Vec2 global_center, int points, int color, int formation_index, int formation_size);
    void _on_ice_collected(engine::Vec2 global_center);
    void _on_cube_collected(engine::Vec2 global_center);
    void _on_cookie_collected(engine::Vec2 bite_center, float bite_radius);
    void _on_cookie_burst(engine::Vec2 center, int layers) { burst_fish_to_score(center, layers); }

    // The win burst from the score tray into the label, counting up from from_total to
    // from_total + gained; at most BURST_MAX_FISH fish fly.
    engine::Task<> _animate_total_fish(engine::Label* stat, int from_total, int gained);
    // Stops every flight at once: none of them lands.
    void _reset_fish();

    // Win-burst arithmetic.
    std::vector<int> _burst_waves(int n);
    static double _burst_window(int waves);
    // Emits burst_fish_arrived when at least the minimum interval passed since the last one.
    void _maybe_play_burst_sfx(uint64_t now_ms);

    // One flight frame: image's top-left along the curve with wobble and turn.
    static void _fly_fish(engine::CanvasItem& image, engine::Vec2 start, engine::Vec2 ctrl, engine::Vec2 target,
                          float wobble_phase, float t, bool nose_first = false);

    struct Curve {
        engine::Vec2 back;
        engine::Vec2 ctrl;
        float phase = 0;
    };
    float uniform(float lo, float hi);
    engine::TextureRect* add_image(engine::TextureRef texture, engine::Vec2 size);
    engine::Tween& new_flight();
    void unregister(engine::Tween* tween);
    void free_image(const engine::Ref<engine::CanvasItem>& image);
    Curve score_curve(engine::Vec2 start, engine::Vec2 target, float lift, float spread);
    Curve lone_curve(engine::Vec2 start, engine::Vec2 target);
    engine::Vec2 score_target(engine::Vec2 half) const;
    void fly_score_fish(engine::Vec2 center, int points, int formation_index, int formation_size);
    void fly_goal_cat(engine::Vec2 center, int points, int color, int slot);
    void fish_leg_to_score(engine::TextureRect& fish, int points);
    // The landing of a score fish: its points, one fewer in flight.
    void land_score_fish(engine::Tween& tween, const engine::Ref<engine::CanvasItem>& image, int points);
    void fly_item(engine::CanvasItem& image, engine::Vec2 half, engine::Vec2 center, int slot, double beat);
    void fly_goal_item(engine::TextureRef texture, engine::Vec2 center, Goal kind);
    // The slide to back, then the curve to target: turning with the wobble, or plain at t³.
    void add_arc(engine::Tween& tween, const engine::Ref<engine::CanvasItem>& image, engine::Vec2 start,
                 engine::Vec2 target, const Curve& curve, bool turn, bool nose_first = false);
    void spawn_burst_fish(engine::Vec2 start, engine::Vec2 target, engine::Vec2 mid, double delay,
                          engine::Ref<engine::Label> stat, int from_total, int points);

    engine::Ref<Hud> _hud;
    std::shared_ptr<GameAssets> _assets;
    engine::Ref<engine::Node> _fish_layer;
    int _fish_in_flight = 0;
    std::vector<engine::Ref<engine::Tween>> _fish_tweens;
    int _burst_arrived = 0;
    uint64_t _last_burst_sfx_ms = 0;
    std::mt19937_64 _rng{0x5eed};
};
