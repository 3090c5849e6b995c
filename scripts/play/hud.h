#pragma once
// The play screen's head-up display: score, moves and goal trays hanging from the top, the
// gear and level number at the bottom left, the priced rainbow booster and reroll buttons at
// the bottom centre. Score and goal counts are the HUD's own and advance only when told, as
// flyers land; the moves come from the rules at each refresh.
//
//   hud->configure(logic, assets);  auto& h = add_child(std::move(hud));  h.build();
//   h.current_level = level;  h.reset();  h.refresh();          // at each level start
//   h.add_score(points);  h.bump_goal_slot(h.goal_slot_for(color));   // as flyers land

#include <memory>
#include <optional>

#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "scripts/play/game_assets.h"
#include "scripts/rules/game_logic.h"
#include "scripts/play/goal_tray.h"
#include "scripts/rules/level.h"
#include "scripts/play/score_tray.h"
#include "scripts/play/step_tray.h"

class Hud : public engine::Control {
public:
    static constexpr const char* GEAR_TEXTURE_PATH = "assets/ui/map_gear.png";
    static constexpr engine::Vec2 BOOSTER_TAG_SIZE{78, 45};  // px
    static constexpr float BOOSTER_TAG_ROT = -12;            // degrees
    static constexpr float BOTTOM_BTN_DX = 56;               // px, each priced button from the centre
    static constexpr int LEVEL_NUM_FONT = 34;
    static constexpr int LEVEL_WORD_FONT = 14;
    static constexpr int LEVEL_OUTLINE = 4;
    static constexpr float DUAL_TRAY_DX = 64;  // px, each of two goal trays from the centre
    static constexpr engine::Color DISABLED_TINT{0.72f, 0.72f, 0.72f, 0.55f};

    engine::Signal<> settings_requested;
    engine::Signal<> booster_requested;
    engine::Signal<> reroll_requested;

    // The level shown; set by the play screen at each level start.
    std::optional<Level> current_level;

    // Before build: the round's rules and the play screen's textures.
    void configure(std::shared_ptr<GameLogic> logic, std::shared_ptr<GameAssets> assets);
    // Builds every child; the HUD must be in the tree (it reads the safe area).
    void build();

    // Moves, level number, goal icons and counts, tray positions and both priced buttons.
    void refresh();
    // Disabled and tinted once the board holds the most rainbows it may.
    void refresh_booster();
    // Disabled and tinted while the board has no cats to re-deal.
    void refresh_reroll();

    // The shown counters.
    void set_score(int v);
    void add_score(int points) { set_score(_shown_score + points); }
    void bump_goal_slot(int slot);
    // Back to 0 at a level start; the trays keep their last values, so they do not swing.
    void reset();
    int shown_score() const { return _shown_score; }
    int shown_goal() const { return _shown_goal; }
    int shown_goal2() const { return _shown_goal2; }

    // Routing for flyers: 1 or 2 for the goal a cleared cat of that colour counts towards,
    // 0 when it is only worth fish.
    int goal_slot_for(int color) const;
    // The same for an obstacle kind (ice, cubes, cookies).
    int goal_slot_for_kind(Goal g) const;
    // Where a goal item of that slot lands; null before build. Do not keep the pointer.
    GoalTray* goal_tray(int slot) const;
    ScoreTray* score_tray() const { return _score_tray.get(); }
    StepTray* step_tray() const { return _step_tray.get(); }
    engine::Label* level_label() const { return _level_label.get(); }

    // The paid actions' buttons, null before build.
    engine::TextureButton* booster_button() const { return _booster.button.get(); }
    engine::TextureButton* reroll_button() const { return _reroll.button.get(); }
    // Global centres of the coins on the price tags, (0, 0) without the buttons.
    engine::Vec2 booster_coin_global() const { return _booster.coin_global(); }
    engine::Vec2 reroll_coin_global() const { return _reroll.coin_global(); }

private:
    // A priced button and the coin on its tag.
    struct PricedBooster {
        engine::Ref<engine::TextureButton> button;
        engine::Ref<engine::TextureRect> coin;
        engine::Vec2 coin_global() const;
    };

    void _build_gear();
    void _build_level_number();
    PricedBooster _build_priced_booster(engine::TextureRef texture, float dx, int cost, engine::Signal<>& on_pressed);
    void _refresh_goal_icons();
    void _refresh_goal_counts();
    void _place_goal_trays();
    static void _set_available(const PricedBooster& priced, bool available);
    engine::TextureRef _goal_icon(Goal goal, int color) const;

    std::shared_ptr<GameLogic> _logic;
    std::shared_ptr<GameAssets> _assets;
    engine::Ref<engine::Label> _level_label;
    engine::Ref<ScoreTray> _score_tray;
    engine::Ref<StepTray> _step_tray;
    engine::Ref<GoalTray> _goal_tray1;
    engine::Ref<GoalTray> _goal_tray2;
    PricedBooster _booster;
    PricedBooster _reroll;
    int _shown_score = 0;
    int _shown_goal = 0;
    int _shown_goal2 = 0;
};
