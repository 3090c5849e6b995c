#pragma once
// The full-screen play screen: one profile plays one level after another. It owns the round's
// rules, the board view, the HUD, the flyers and the combo pop-up; turns taps and drags into
// moves, waits for each replay (and, at a round's end, for every flyer), shows the intro card
// and the result panel, commits wins, and runs the paid actions and the in-game popups. It
// reports to its owner only through its three signals.
//
//   auto screen = std::make_unique<GameController>();
//   screen->configure(account, services);          // before it enters the tree
//   screen->progress_saved.connect(...);  root.add_child(std::move(screen));

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "scripts/net/services.h"
#include "scripts/rules/cell.h"
#include "scripts/rules/game_logic.h"
#include "scripts/rules/level.h"
#include "scripts/rules/levels.h"

class Account;
class BoardView;
class ComboOverlay;
class ConfirmPopup;
class FishFlight;
class GameAssets;
class Hud;
class IntroCard;
class ResultPanel;
class SettingsPopup;
class SplashScreen;
class StorePopup;
class TestPopup;
class BoardProbe;

class GameController : public engine::Control {
public:
    static constexpr engine::Color BACKGROUND_FILL = engine::Color::hex(0x0c0620);
    static constexpr const char* FRESH_PROFILE_NAME = "Player 1";
    static constexpr int BURST_STARS = 5;
    static constexpr float TEST_BUTTON_LEFT = 20;     // px from the left edge
    static constexpr float TEST_BUTTON_BOTTOM = 132;  // px above the bottom, plus the safe area

    // Gives an intro card the level's title, goals and move budget in the current language,
    // a cat goal's icon in art set `cat_art`.
    static void configure_intro(IntroCard& card, const Level& level, int cat_art);

    engine::Signal<> exit_to_map;
    engine::Signal<std::shared_ptr<Account>> progress_saved;
    engine::Signal<> login_requested;

    std::shared_ptr<GameLogic> logic;

    GameController();
    ~GameController() override;

    // Before the screen enters the tree; start_level -1 plays the profile's frontier.
    void configure(std::shared_ptr<Account> account, const Services& services, int start_level = -1);

    // --- Read by tests and by the owner
    BoardView* view() const;
    Hud* hud() const;
    FishFlight* fish_flight() const;
    ComboOverlay* combo_overlay() const;
    engine::Control* fish_layer() const { return _fish_layer.get(); }
    ResultPanel* result_panel() const;
    IntroCard* intro_card() const;
    SettingsPopup* settings_popup() const;
    StorePopup* booster_store() const;
    ConfirmPopup* guest_login_prompt() const;
    ConfirmPopup* purchase_confirm() const;
    TestPopup* test_popup() const;
    engine::Button* test_button() const { return _test_button.get(); }
    SplashScreen* intro_video() const;
    const std::shared_ptr<Account>& account() const { return _account; }
    const std::shared_ptr<Accounts>& accounts() const { return _accounts; }
    const std::shared_ptr<Settings>& settings() const { return _settings; }
    const std::shared_ptr<GameAssets>& assets() const { return _assets; }
    const Level& current_level() const { return _current_level; }
    int playing_level() const { return _playing_level; }
    bool is_animating() const { return _animating; }
    // Rises at every level start; a suspended move of an older round does nothing more.
    int round() const { return _round; }
    // Points of the running move that no flyer carries to the score tray.
    int move_points_carried() const { return _move_points_carried; }

    void draw(engine::Canvas& canvas) override;

protected:
    void ready() override;

private:
    friend struct GameControllerPeer;

    // --- Level flow
    void _start_level(int index);
    void _restart_level();
    // Commits a won round to the profile; the result shows it once every flyer landed.
    void _commit_result();
    void _show_result();
    void _on_result_button();
    // The move as the board view's drag asks for it; ignored while animating or after the round.
    void _on_swap_dragged(Cell a, Cell b);
    void _on_cell_tapped(Cell pos);

    // --- Paid actions and popups
    void _on_continue_pressed();
    void _on_booster_pressed();
    void _on_reroll_pressed();
    void _show_settings();
    void _on_locale_selected(int index);
    void _set_cat_art_variant(int variant);
    // Whether the guest gate took the press (a guest is asked to sign in first).
    bool _guest_store_gate();
    void _open_booster_store() { _open_store(false); }
    void _open_reroll_store() { _open_store(true); }
    static Cell _nearest_cat_to_center(const std::vector<Cell>& cells);

    // --- Developer test panel
    void _show_test_popup();
    void _jump_to_level(int index);
    void _play_intro();

    // --- Building and running a round
    void _apply_defaults();
    void _fit();
    void _build_view();
    void _wire_view(BoardView& view);
    void _wire_sounds();
    void _build_test_button();
    void _begin_level(int index);
    void _show_intro_card();
    // The intro card and the result panel in the current language.
    void _retranslate_cards();
    engine::Task<> _commit_swap(Cell a, Cell b);
    void _set_animating(bool on);
    void _clear_selection();
    void _drop_result_panel();
    void _replay_level();

    bool _spend(int cost, const char* sink);
    void _coins_corrected();
    void _show_confirm(bool reroll);
    // Pays and changes the board; the cells changed, none when refused or when nothing changed.
    std::vector<Cell> _buy_board_action(int cost, const char* sink, const std::function<std::vector<Cell>()>& act);
    void _on_booster_confirmed();
    void _on_reroll_confirmed();
    void _open_store(bool reroll);
    void _on_store_closed(bool reroll);
    bool _booster_available() const;
    bool _reroll_available() const;
    void _connect_settings(SettingsPopup& popup);

    std::shared_ptr<Board> _board;
    std::shared_ptr<GameAssets> _assets;
    engine::Ref<BoardView> _view;
    engine::Ref<Hud> _hud;
    engine::Ref<FishFlight> _fish_flight;
    engine::Ref<ComboOverlay> _combo_overlay;
    engine::Ref<engine::Control> _fish_layer;
    engine::Ref<engine::Button> _test_button;
    std::optional<Cell> _selected;
    engine::Ref<ResultPanel> _result_panel;
    engine::Ref<IntroCard> _intro_card;
    bool _animating = false;
    int _round = 0;
    int _move_points_carried = 0;
    int64_t _fish_before = 0;  // the profile's fish before the won round was committed

    std::shared_ptr<Settings> _settings;
    Levels _levels;
    Level _current_level;
    int _playing_level = 0;
    int _initial_level = -1;
    std::shared_ptr<Account> _account;
    std::shared_ptr<Accounts> _accounts;
    std::optional<Services> _services;

    engine::Ref<TestPopup> _test_popup;
    std::unique_ptr<BoardProbe> _probe;  // the browser tests' view of the round (developer web builds)
    engine::Ref<SettingsPopup> _settings_overlay;
    engine::Ref<StorePopup> _booster_store;
    engine::Ref<ConfirmPopup> _guest_login_prompt;
    engine::Ref<ConfirmPopup> _confirm;
    engine::Ref<SplashScreen> _intro_video;
};
