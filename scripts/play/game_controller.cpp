/*
 * Runs one level on screen: taps and drags become swaps, the rule logic resolves a swap at once,
 * and the board view then replays the recorded steps while flyers carry points to the HUD.
 * Progress and payments are booked before their animations start, so the picture catches up with
 * the state and not the other way round. Two members tie this together: _animating locks input
 * while a replay or coin flight runs, and _round, raised at each level start, lets waits and
 * callbacks left over from an earlier round notice that and stop. ready() builds the parts in an
 * order that their wiring and stacking depend on.
 */
#include "scripts/play/game_controller.h"

#include <functional>
#include <limits>
#include <random>

#include "engine/base/translation_server.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas.h"
#include "scripts/audio/music_player.h"
#include "scripts/audio/sfx_player.h"
#include "scripts/kit/base_popup.h"
#include "scripts/kit/confirm_popup.h"
#include "scripts/kit/safe_area.h"
#include "scripts/kit/ui_theme.h"
#include "scripts/locale/locale.h"
#include "scripts/locale/web_locale.h"
#include "scripts/net/api.h"
#include "scripts/net/coin_wallet.h"
#include "scripts/net/server_config.h"
#include "scripts/play/board_probe.h"
#include "scripts/play/board_view.h"
#include "scripts/play/combo_overlay.h"
#include "scripts/play/fish_flight.h"
#include "scripts/play/game_assets.h"
#include "scripts/play/hud.h"
#include "scripts/play/intro_card.h"
#include "scripts/play/result_panel.h"
#include "scripts/play/settings_popup.h"
#include "scripts/play/splash_screen.h"
#include "scripts/play/test_popup.h"
#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/player/game_identity.h"
#include "scripts/player/settings.h"
#include "scripts/rules/economy.h"
#include "scripts/store/order_failed_screen.h"
#include "scripts/store/store_popup.h"

namespace {

using MouseFilter = engine::CanvasItem::MouseFilter;
using engine::tr;

template <class P>
void free_popup(engine::Ref<P>& slot) {
    // An empty slot is left as it is. The slot is cleared at once, without waiting for the queued
    // deletion, so guards such as the one in _show_settings let a new popup open straight away.
    if (P* popup = slot.get()) popup->queue_free();
    slot.reset();
}

// Moves a card just under the first popup among the screen's children, when one is open:
// the popup stays on top and hides it.
void slip_under_popups(engine::Node& screen, engine::Node& card) {
    // Only the children before the card are searched, since later ones already lie above it. With
    // popups at 5 and 6 and the card at 7, the card moves to 5, below both; with no popup it stays
    // where it is.
    for (int i = 0; i < card.index(); ++i) {
        if (!dynamic_cast<BasePopup*>(screen.get_child(i))) continue;
        screen.move_child(card, i);
        return;
    }
}

// The level's name, filled with its number when it has one.
std::string level_name(const Level& level) {
    const std::string name = tr(level.name);
    // A negative name_arg marks a name without a number, so an argument of 0 is still filled in.
    return level.name_arg >= 0 ? engine::fill(name, {level.name_arg}) : name;
}

}  // namespace

GameController::GameController() { set_theme(UITheme::build()); }

GameController::~GameController() = default;

// These accessors lend out pointers that are null until the node has been made and again once its
// slot is reset, so fetch them anew instead of keeping them.
SettingsPopup* GameController::settings_popup() const { return _settings_overlay.get(); }
StorePopup* GameController::booster_store() const { return _booster_store.get(); }
ConfirmPopup* GameController::guest_login_prompt() const { return _guest_login_prompt.get(); }
ConfirmPopup* GameController::purchase_confirm() const { return _confirm.get(); }
TestPopup* GameController::test_popup() const { return _test_popup.get(); }
SplashScreen* GameController::intro_video() const { return _intro_video.get(); }
BoardView* GameController::view() const { return _view.get(); }
Hud* GameController::hud() const { return _hud.get(); }
FishFlight* GameController::fish_flight() const { return _fish_flight.get(); }
ComboOverlay* GameController::combo_overlay() const { return _combo_overlay.get(); }
ResultPanel* GameController::result_panel() const { return _result_panel.get(); }
IntroCard* GameController::intro_card() const { return _intro_card.get(); }

// Has to run before ready(), which reads the start level and replaces a null account, settings or
// accounts with defaults.
void GameController::configure(std::shared_ptr<Account> account, const Services& services, int start_level) {
    _account = std::move(account);
    _services = services;
    _accounts = services.accounts;
    _settings = services.settings;
    _initial_level = start_level;
}

// ---- Entering the tree

void GameController::ready() {
    _fit();
    // Must come before the code below, which dereferences _settings, _account and _services
    // without checks.
    _apply_defaults();
    const std::optional<uint64_t> seed = _services ? _services->round_seed : std::nullopt;
    _board = std::make_shared<Board>(seed ? *seed : std::random_device{}());
    logic = seed ? std::make_shared<GameLogic>(_board, *seed) : std::make_shared<GameLogic>(_board);
    // A negative start level means that none was asked for, so play resumes at the account's
    // level.
    _playing_level = _initial_level >= 0 ? _initial_level : _account->current_level;
    // The round starts before the HUD and the view exist, so they are built around a round already
    // under way. _start_level skips the HUD while it is null, which is why current_level is handed
    // to it separately further down.
    _begin_level(_playing_level);

    _assets = std::make_shared<GameAssets>();
    _assets->load_all(_settings->cat_art_variant);

    auto hud = std::make_unique<Hud>();
    hud->configure(logic, _assets);
    _hud = &add_child(std::move(hud));
    _hud->build();
    _hud->settings_requested.connect(this, [this] { _show_settings(); });
    _hud->booster_requested.connect(this, [this] { _on_booster_pressed(); });
    _hud->reroll_requested.connect(this, [this] { _on_reroll_pressed(); });

    // Its landings already advance the HUD's counters.
    _fish_flight = &add_child(std::make_unique<FishFlight>(_hud.get(), _assets));
    _build_view();
    _combo_overlay = &add_child(std::make_unique<ComboOverlay>());
    // Waits until here because the wiring connects the view to both the flyers and the combo
    // overlay, and the overlay is created after the view.
    _wire_view(*_view.get());
    _wire_sounds();

    auto layer = std::make_unique<engine::Control>();
    layer->set_name("FishLayer");
    // The layer is a later child than the board, so without Ignore it could take the mouse input
    // meant for the tiles.
    layer->set_mouse_filter(MouseFilter::Ignore);
    _fish_layer = &add_child(std::move(layer));
    _fish_flight->set_fish_layer(_fish_layer.get());
    _build_test_button();
    _probe = std::make_unique<BoardProbe>(*this);

    _view->center();
    _view->reconcile();
    _hud->current_level = _current_level;
    _hud->set_score(0);
    _hud->refresh();
    _show_intro_card();
    tree()->size_changed.connect(this, [this] {
        _fit();
        if (_view) _view->center();
    });
}

void GameController::_apply_defaults() {
    if (!_settings) {
        _settings = std::make_shared<Settings>();
        _settings->load();
    }
    if (!_account) _account = std::make_shared<Account>(FRESH_PROFILE_NAME, 0, 0);
    if (!_accounts) {  // loaded first, so that a save keeps the profiles the device holds
        _accounts = std::make_shared<Accounts>();
        _accounts->load();
    }
    // Last, because the services are built from the accounts and settings filled in above.
    if (!_services) _services.emplace(_accounts, _settings);
}

void GameController::_fit() {
    set_position({0, 0});
    set_size(tree()->visible_size());
}

// The board view sits third, above the HUD and the flyer controller, below the combo pop-up.
void GameController::_build_view() {
    constexpr int VIEW_INDEX = 2;
    auto made = std::make_unique<BoardView>();
    made->setup(_board, _assets->cat_textures, _assets->backing);
    made->set_cookie_texture(_assets->cookie_goal);
    made->set_tile_art(_assets->tile_art);
    // The backing switch of the test panel is kept in the view alone, so a rebuilt view takes it
    // over from the old one; the first view starts with the backing shown.
    const bool showing_backing = _view ? _view->is_showing_backing() : true;
    made->set_show_backing(showing_backing);
    if (BoardView* old = _view.get()) {
        // Freed now: its replay stops, and the move waiting on it never resumes.
        std::unique_ptr<engine::Node> gone = remove_child(*old);
    }
    BoardView& view = add_child(std::move(made));
    // add_child appends, so a view rebuilt in mid-game would land above the combo overlay and the
    // fish layer. Index 2 puts it right after the HUD (0) and the flyer controller (1).
    move_child(view, VIEW_INDEX);
    _view = &view;
    view.cell_tapped.connect(this, [this](Cell c) { _on_cell_tapped(c); });
    view.swap_dragged.connect(this, [this](Cell a, Cell b) { _on_swap_dragged(a, b); });
    // Sums the points that flyers bring to the score, so that _commit_swap can work out the rest.
    // A cookie burst counts one point per layer.
    view.cat_cleared.connect(this, [this](engine::Vec2, int points, int, int, int) { _move_points_carried += points; });
    view.cookie_burst.connect(this, [this](engine::Vec2, int layers) { _move_points_carried += layers; });
}

// Needed once for each new view, as the connections belong to the view that sends the signals.
// _build_view connects the input and point-counting signals itself; the effects and sounds are
// connected here.
void GameController::_wire_view(BoardView& view) {
    FishFlight* flight = _fish_flight.get();
    view.cat_cleared.connect(flight, &FishFlight::_on_cat_cleared);
    view.ice_collected.connect(flight, &FishFlight::_on_ice_collected);
    view.cube_collected.connect(flight, &FishFlight::_on_cube_collected);
    view.cookie_collected.connect(flight, &FishFlight::_on_cookie_collected);
    view.cookie_burst.connect(flight, &FishFlight::_on_cookie_burst);
    view.combo_advanced.connect(_combo_overlay.get(), &ComboOverlay::advance);
    view.combo_ended.connect(_combo_overlay.get(), &ComboOverlay::end);
    engine::Ref<SfxPlayer> sfx = _services->sfx;
    // Sound is optional: without a player the visual connections above still stand.
    if (!sfx) return;
    view.combo_advanced.connect(this, [sfx](int combo) { sfx->combo_step(combo); });
    view.cat_cleared.connect(this, [sfx](engine::Vec2, int, int, int, int) { sfx->clear_cat(); });
    view.special_fired.connect(this, [sfx](int kind) { sfx->play_special(kind); });
    view.ice_collected.connect(this, [sfx](engine::Vec2) { sfx->play_ice(); });
    view.cube_collected.connect(this, [sfx](engine::Vec2) { sfx->play_cube(); });
    view.cookie_collected.connect(this, [sfx](engine::Vec2, float) { sfx->play_cube(); });
}

// Kept apart from _wire_view because the flyer controller outlives a rebuilt view; connecting it
// again with each view would play its sounds twice.
void GameController::_wire_sounds() {
    engine::Ref<SfxPlayer> sfx = _services->sfx;
    if (!sfx) return;
    _fish_flight->fish_arrived.connect(this, [sfx](int) { sfx->play_score(); });
    _fish_flight->burst_fish_arrived.connect(this, [sfx] { sfx->play_score(); });
    _fish_flight->goal_reached.connect(this, [sfx](int) { sfx->play_goal(); });
}

void GameController::draw(engine::Canvas& canvas) {
    const engine::Rect2 rect{{0, 0}, size()};
    // The plain fill covers the time before ready() has created the assets and the case of a
    // background picture that failed to load.
    if (_assets && _assets->bg) UITheme::draw_cover(canvas, *_assets->bg, rect);
    else canvas.draw_rect(rect, BACKGROUND_FILL);
}

// ---- Level start, intro card

void GameController::_start_level(int index) {
    _current_level = _levels.get_level(index);
    // The test switches are set before start_round, so the new round already begins under them.
    logic->set_force_rainbow(_settings->force_rainbow, _current_level.rainbow_chance);
    logic->force_line_clear = _settings->force_line_clear;
    logic->start_round(_current_level);
    if (_hud) _hud->current_level = _current_level;
    if (_services && _services->music) _services->music->play_for_level(_current_level.index);
}

void GameController::_begin_level(int index) {
    // Makes the previous round's waits and callbacks stale. A coin flight that saved round 3, for
    // example, finds 4 when it lands and returns without touching the new board.
    ++_round;
    _move_points_carried = 0;
    _start_level(index);
}

void GameController::configure_intro(IntroCard& card, const Level& level, int cat_art) {
    // Level indexes count from 0 and the title from 1, so index 0 is announced as level 1.
    const std::string title = engine::fill(tr("INTRO_TITLE"), {level.index + 1, level_name(level)});
    // goals and icons run in parallel: entry i of one belongs to entry i of the other, so a second
    // goal has to be appended to both.
    std::vector<std::string> goals{engine::fill(tr(level.objective_count_key()), {level.goal.target})};
    std::vector<std::string> icons{GameAssets::goal_icon_path(level.goal.kind, level.goal.color, cat_art)};
    if (level.has_second()) {
        // Two goals of the same kind, such as two colours to collect, give the second line its own
        // wording; a goal of another kind uses the text it would have as a first goal.
        const std::string key =
            level.goal2.kind == level.goal.kind ? "INTRO_GOAL_MORE" : Level::count_key_for(level.goal2.kind);
        goals.push_back(engine::fill(tr(key), {level.goal2.target}));
        icons.push_back(GameAssets::goal_icon_path(level.goal2.kind, level.goal2.color, cat_art));
    }
    card.configure(title, std::move(goals), std::move(icons), engine::fill(tr("INTRO_IN_MOVES"), {level.moves}));
}

void GameController::_show_intro_card() {
    auto card = std::make_unique<IntroCard>();
    configure_intro(*card, _current_level, _settings->cat_art_variant);
    _intro_card = &add_child(std::move(card));
    // A change of language rebuilds the card while the settings popup is open, and the new card
    // must not cover that popup.
    slip_under_popups(*this, *_intro_card.get());
    _intro_card->build();
}

// ---- Taps, drags and the move

void GameController::_on_cell_tapped(Cell pos) {
    // Two taps make a move. After a tap on (2,3), a tap on (2,4) swaps the two, a second tap on
    // (2,3) drops the selection, and a tap on the distant (5,5) moves the selection there. Taps
    // during an animation or after the round has ended are ignored.
    if (_animating || logic->status != GameLogic::Status::PLAYING) return;
    Tile* tile = _view->tile_at(pos);
    if (!tile) return;
    if (!_selected) {
        _selected = pos;
        tile->set_selected(true);
        return;
    }
    // Copied out first, because _clear_selection empties _selected.
    const Cell first = *_selected;
    _clear_selection();
    if (first == pos) return;
    if (!GameLogic::is_adjacent(first, pos)) {
        _selected = pos;
        tile->set_selected(true);
        return;
    }
    _commit_swap(first, pos);
}

void GameController::_on_swap_dragged(Cell a, Cell b) {
    if (_animating || logic->status != GameLogic::Status::PLAYING) {
        _view->send_home(a, b);  // the preview left them swapped
        return;
    }
    // Drops a half-made tap selection, which would otherwise pair up with the next tap after this
    // drag.
    _clear_selection();
    _commit_swap(a, b);
}

// Both waits are bound to children of this screen (the view, the flyers): freed with it, the
// commit never resumes. A restart frees the view too; the round check covers the flyers.
engine::Task<> GameController::_commit_swap(Cell a, Cell b) {
    // Kept in the coroutine's frame to be compared with _round after each wait, since a restart
    // may begin another round in the meantime.
    const int round = _round;
    _set_animating(true);
    const int score_before = logic->score;
    _move_points_carried = 0;
    // The rules settle the whole move here, so score and status are final before the first frame
    // of the replay. The view merely shows the recorded steps.
    const bool ok = logic->try_swap(a, b);
    // Committed before anything waits, so that a quit or restart cannot lose the win.
    if (logic->status == GameLogic::Status::WON) _commit_result();
    // The steps are copied, as the replay owns its list while it runs. A refused swap passes an
    // empty list instead of whatever last_steps holds.
    std::vector<StepRecord> steps = ok ? logic->last_steps : std::vector<StepRecord>{};
    engine::Task<> replay = _view->play_move(a, b, ok, std::move(steps));  // g++ 12: no temporaries in co_await
    co_await replay;
    // After a restart the board, the HUD and the input lock belong to the new round, so nothing
    // below may run.
    if (round != _round) co_return;
    _view->reconcile();
    _hud->refresh();
    // Points that no flyer carries (broken cubes) go to the score tray now.
    const int uncarried = logic->score - score_before - _move_points_carried;
    // If the score rose from 100 to 130 and the flyers carry 24, the remaining 6 are added here.
    // Nothing is added when the flyers carry the whole gain.
    if (uncarried > 0) _hud->add_score(uncarried);
    const bool over = logic->status != GameLogic::Status::PLAYING;
    // While the round goes on, input is unlocked with flyers still in the air. At the end of a
    // round the result waits until they have settled.
    if (over) {
        co_await _fish_flight->settle();
        if (round != _round) co_return;
        // Sets the counter to the exact total, whatever the separate additions came to.
        _hud->set_score(logic->score);
    }
    _set_animating(false);
    if (over) _show_result();
}

// The flag stops this screen's own handlers and the lock stops input in the view. Change them
// through this method so that the two stay in step.
void GameController::_set_animating(bool on) {
    _animating = on;
    if (_view) _view->set_input_locked(on);
}

void GameController::_clear_selection() {
    // Safe to call with nothing selected, and the tile lookup may come back null when the cell has
    // no tile.
    if (_selected)
        if (Tile* tile = _view->tile_at(*_selected)) tile->set_selected(false);
    _selected.reset();
}

// ---- Result, next and retry, restart

void GameController::_commit_result() {
    // Taken before the win is added: _show_result needs the old total to count up from.
    _fish_before = _account->total_fish;
    // Winning a level other than the account's current one leaves the account's level alone. With
    // the account at 12 and level 7 being played, the account stays at 12 while _playing_level
    // goes on to 8. The sum is made in 64 bits so that the addition cannot overflow an int.
    if (_playing_level == _account->current_level)
        _account->set_current_level(int64_t{_playing_level} + 1, "the level after a win");
    // The last level the game accepts is played again rather than passed.
    if (_playing_level < Levels::MAX_INDEX) _playing_level += 1;
    // Each point of the score becomes one fish. This comes before the save and the signal, so both
    // see the new total.
    _account->add_fish(logic->score);
    _accounts->save();
    progress_saved.emit(_account);
}

void GameController::_show_result() {
    // A panel already on screen is kept, so the result sound and the fish count do not start
    // twice.
    if (_result_panel) return;
    const bool won = logic->status == GameLogic::Status::WON;
    if (_services->sfx) won ? _services->sfx->play_win() : _services->sfx->play_lose();
    // After a win the account already includes the gain. With 200 fish and a score of 35 it holds
    // 235, yet the panel has to start from 200. A loss adds nothing, so the current total is
    // right.
    const int64_t fish_before = won ? _fish_before : _account->total_fish;
    const int64_t fish_gained = logic->score;
    auto panel = std::make_unique<ResultPanel>();
    panel->configure({.won = won,
                      .fish_before = fish_before,
                      .fish_gained = fish_gained,
                      .show_continue = !won,
                      .continue_enabled = CoinWallet::can_afford(*_account, Economy::CONTINUE_COST),
                      .continue_cost = Economy::CONTINUE_COST,
                      .continue_moves = Economy::CONTINUE_MOVES});
    panel->dismissed.connect(this, [this] { _on_result_button(); });
    panel->continue_requested.connect(this, [this] { _on_continue_pressed(); });
    _result_panel = &add_child(std::move(panel));
    slip_under_popups(*this, *_result_panel.get());
    _result_panel->build();
    engine::Label* count = _result_panel->fish_count_label();
    // Fish fly to the total only after a win with a score above zero, and only when the panel has
    // a count label to fly to.
    if (!won || !count || fish_gained <= 0) return;
    // The panel was added after the fish layer and would hide it, so the layer moves to the end of
    // the children before the fish set off.
    move_child(*_fish_layer.get(), child_count() - 1);
    _fish_flight->_animate_total_fish(count, int(fish_before), int(fish_gained));
}

void GameController::_drop_result_panel() {
    if (ResultPanel* panel = _result_panel.get()) panel->queue_free();
    _result_panel.reset();
}

// Serves both next and retry. After a win _commit_result has already moved _playing_level on;
// after a loss it still names the level just played.
void GameController::_on_result_button() {
    _drop_result_panel();
    _replay_level();
}

void GameController::_restart_level() {
    // Does nothing when the restart comes from the test panel's level jump with no settings open.
    free_popup(_settings_overlay);
    _drop_result_panel();
    if (_animating) {  // a replay or a recolour wave of the old round stops with its view
        _build_view();
        // The new view starts without effect and sound connections.
        _wire_view(*_view.get());
    }
    _view->clear_selection();
    _replay_level();
}

// The level _playing_level from its definition with a fresh round, after next, retry or restart.
void GameController::_replay_level() {
    // Whatever locked the input in the old round stops at its round check without unlocking it, so
    // the lock is released here.
    _set_animating(false);
    _clear_selection();
    _fish_flight->_reset_fish();
    _combo_overlay->reset();
    _hud->reset();
    _begin_level(_playing_level);
    _view->center();
    // Has to follow _begin_level, so that the view is matched to the new round's board.
    _view->reconcile();
    _hud->set_score(0);
    _hud->refresh();
    _show_intro_card();
}

// ---- Paid actions

bool GameController::_spend(int cost, const char* sink) {
    // The callback holds a Ref and checks it instead of using a bare this, so it does nothing once
    // the screen is gone.
    engine::Ref<GameController> self{this};
    auto corrected = [self] {
        if (GameController* screen = self.get()) screen->_coins_corrected();
    };
    return CoinWallet::spend(
        _account, _accounts,
        {.cost = cost, .api = _services->api.get(), .sink = sink, .on_adopt = corrected, .owner = this});
}

void GameController::_coins_corrected() {
    if (_hud) _hud->refresh();
    progress_saved.emit(_account);
}

void GameController::_on_continue_pressed() {
    // Payment comes first: if it is refused, the panel stays open and nothing changes. The same
    // round then goes on, so _round is not raised.
    if (!_spend(Economy::CONTINUE_COST, Economy::SINK_CONTINUE)) return;
    _drop_result_panel();
    logic->grant_moves(Economy::CONTINUE_MOVES);
    _set_animating(false);
    _hud->refresh();
    progress_saved.emit(_account);
}

// Asked when the button is pressed and again when the store closes, so that no purchase is offered
// while the board is at its rainbow limit.
bool GameController::_booster_available() const {
    return logic->status == GameLogic::Status::PLAYING && _board->count_rainbows() < GameLogic::MAX_RAINBOWS;
}

bool GameController::_reroll_available() const {
    return logic->status == GameLogic::Status::PLAYING && !logic->cat_cells().empty();
}

// Enough coins lead to the confirmation, too few to the store. No coins are spent until the
// confirmation is accepted.
void GameController::_on_booster_pressed() {
    if (_animating || !_booster_available()) return;
    if (CoinWallet::can_afford(*_account, Economy::RAINBOW_BOOSTER_COST)) _show_confirm(false);
    else _open_booster_store();
}

void GameController::_on_reroll_pressed() {
    if (_animating || !_reroll_available()) return;
    if (CoinWallet::can_afford(*_account, Economy::REROLL_COST)) _show_confirm(true);
    else _open_reroll_store();
}

void GameController::_show_confirm(bool reroll) {
    // Both purchases share this slot, so an open confirmation is replaced rather than stacked.
    free_popup(_confirm);
    auto popup = std::make_unique<ConfirmPopup>();
    if (reroll)
        popup->configure(tr("REROLL_TITLE"), engine::fill(tr("REROLL_CONFIRM"), {Economy::REROLL_COST}),
                         tr("REROLL_CONFIRM_YES"), tr("BOOSTER_CONFIRM_NO"));
    else
        popup->configure(tr("BOOSTER_RAINBOW_TITLE"),
                         engine::fill(tr("BOOSTER_RAINBOW_CONFIRM"), {Economy::RAINBOW_BOOSTER_COST}),
                         tr("BOOSTER_CONFIRM_YES"), tr("BOOSTER_CONFIRM_NO"));
    ConfirmPopup& shown = add_child(std::move(popup));
    _confirm = &shown;
    shown.confirmed.connect(this, [this, reroll] { reroll ? _on_reroll_confirmed() : _on_booster_confirmed(); });
    shown.closed.connect(this, [this] { free_popup(_confirm); });
}

// Closes the confirmation, pays, and only then runs act, which changes the board. An empty result
// means either that the payment was refused or that nothing changed, and callers stop in both
// cases. With cells returned, the view is not yet updated: the caller reconciles it when its
// animation is done.
std::vector<Cell> GameController::_buy_board_action(int cost, const char* sink,
                                                    const std::function<std::vector<Cell>()>& act) {
    free_popup(_confirm);
    if (!_spend(cost, sink)) return {};
    const std::vector<Cell> cells = act();
    progress_saved.emit(_account);
    if (cells.empty()) {  // the coin stays spent
        _view->reconcile();
        _hud->refresh();
    }
    return cells;
}

void GameController::_on_booster_confirmed() {
    const std::vector<Cell> placed = _buy_board_action(Economy::RAINBOW_BOOSTER_COST, Economy::SINK_RAINBOW, [this] {
        return logic->spawn_rainbows(Economy::RAINBOW_BOOSTER_COUNT);
    });
    if (placed.empty()) return;
    // The rainbow is already in the logic but not yet on screen. Input stays locked until the coin
    // lands and reconcile brings the view up to date.
    _set_animating(true);
    // The coin and the stars go to the first placed cell, even if several were placed.
    const Cell cell = placed.front();
    const int round = _round;
    _fish_flight->fly_coin(_hud->booster_coin_global(), _view->cell_global_center(cell), [this, cell, round] {
        if (round != _round) return;
        _view->reconcile();
        _hud->refresh();
        _fish_flight->burst_stars(_view->cell_global_center(cell), BURST_STARS);
        _set_animating(false);
    });
}

Cell GameController::_nearest_cat_to_center(const std::vector<Cell>& cells) {
    Cell best = cells.empty() ? Cell{0, 0} : cells.front();
    float best_d = std::numeric_limits<float>::max();
    for (Cell c : cells) {
        // 4.5 is the midpoint of the indexes 0 to 9. Cell (4,4) gives 0.25 + 0.25 = 0.5 and (7,4)
        // gives 6.25 + 0.25 = 6.5, so (4,4) is nearer. Squared distances are enough for comparing.
        const float dx = float(c.x) - 4.5f, dy = float(c.y) - 4.5f;
        // The strict comparison keeps the earlier cell on a tie: of (4,4) and (5,5), both at 0.5,
        // the one listed first wins.
        if (dx * dx + dy * dy < best_d) {
            best_d = dx * dx + dy * dy;
            best = c;
        }
    }
    return best;
}

void GameController::_on_reroll_confirmed() {
    const std::vector<Cell> changed =
        _buy_board_action(Economy::REROLL_COST, Economy::SINK_REROLL, [this] { return logic->reroll_cats(); });
    if (changed.empty()) return;
    _set_animating(true);
    // The coin lands on this cell and the recolouring wave is started with it as the centre.
    const Cell center = _nearest_cat_to_center(changed);
    const int round = _round;
    _fish_flight->fly_coin(_hud->reroll_coin_global(), _view->cell_global_center(center),
                           [this, changed, center, round] {
                               // The effect runs in two stages, coin flight and then wave. A
                               // restart can fall into either, so each callback checks the round
                               // for itself. The changed cells are captured by value because the
                               // local list is gone by then.
                               if (round != _round) return;
                               _fish_flight->burst_stars(_view->cell_global_center(center), BURST_STARS);
                               _view->wave_recolor(changed, center, [this, round] {
                                   if (round != _round) return;
                                   _view->reconcile();
                                   _hud->refresh();
                                   _set_animating(false);
                               });
                           });
}

// Returns true when the store must stay shut because the player is a guest. Pressing again while
// the prompt is open keeps that prompt and still returns true.
bool GameController::_guest_store_gate() {
    if (!_account || !_account->is_guest()) return false;
    if (_guest_login_prompt) return true;
    auto popup = std::make_unique<ConfirmPopup>();
    popup->configure(tr("GUEST_BUY_TITLE"), tr("GUEST_BUY_BODY"), tr("GUEST_BUY_CONFIRM"), tr("COMMON_LATER"));
    ConfirmPopup& shown = add_child(std::move(popup));
    _guest_login_prompt = &shown;
    shown.confirmed.connect(this, [this] {
        free_popup(_guest_login_prompt);
        login_requested.emit();
    });
    shown.closed.connect(this, [this] { free_popup(_guest_login_prompt); });
    return true;
}

void GameController::_open_store(bool reroll) {
    if (_guest_store_gate()) return;
    // Without a server connection object there is no store to show, and a store already open is
    // not opened twice.
    if (!_services->api || _booster_store) return;
    auto store = std::make_unique<StorePopup>();
    store->configure(_account, *_services);
    StorePopup& shown = add_child(std::move(store));
    _booster_store = &shown;
    shown.order_failed.connect(this, [this] { OrderFailedScreen::present(*this); });
    // The reroll flag travels with the popup, so that closing the store leads back to the purchase
    // that opened it.
    shown.closed.connect(this, [this, reroll] { _on_store_closed(reroll); });
    shown.load_packs();
}

void GameController::_on_store_closed(bool reroll) {
    free_popup(_booster_store);
    // Conditions are checked afresh after the store. If the player can now pay, the confirmation
    // opens without another press of the button; otherwise the game simply goes on.
    if (reroll ? !_reroll_available() : !_booster_available()) return;
    const int price = reroll ? Economy::REROLL_COST : Economy::RAINBOW_BOOSTER_COST;
    if (CoinWallet::can_afford(*_account, price)) _show_confirm(reroll);
}

// ---- The in-game settings popup

void GameController::_show_settings() {
    if (_settings_overlay) return;
    // The texture list starts with one cat per colour, followed by the rainbow, the cube and the
    // pads, so the popup gets just the first Board::COLORS entries.
    std::vector<engine::TextureRef> cats(_assets->cat_textures.begin(), _assets->cat_textures.begin() + Board::COLORS);
    auto popup = std::make_unique<SettingsPopup>();
    popup->configure(_account, *_settings, {.show_restart = true, .show_quit = true, .cat_images = std::move(cats)});
    SettingsPopup& shown = add_child(std::move(popup));
    _settings_overlay = &shown;
    _connect_settings(shown);
}

void GameController::_connect_settings(SettingsPopup& popup) {
    popup.closed.connect(this, [this] { free_popup(_settings_overlay); });
    popup.restart_requested.connect(this, [this] { _restart_level(); });
    popup.quit_requested.connect(this, [this] {
        free_popup(_settings_overlay);
        exit_to_map.emit();
    });
    // The choice is saved even when no music player exists.
    popup.music_toggled.connect(this, [this](bool on) {
        _settings->music_enabled = on;
        _settings->save();
        if (_services->music) _services->music->set_enabled(on);
    });
    popup.sfx_toggled.connect(this, [this](bool on) {
        _settings->sfx_enabled = on;
        _settings->save();
        if (_services->sfx) _services->sfx->set_enabled(on);
    });
    popup.locale_selected.connect(this, [this](int index) { _on_locale_selected(index); });
    popup.cat_art_selected.connect(this, [this](int variant) { _set_cat_art_variant(variant); });
}

void GameController::_on_locale_selected(int index) {
    const std::string code = Locale::offered_at(index);
    _settings->locale = code;
    _settings->save();
    Locale::apply(code);
    WebLocale::publish(code);
    // Texts translated once when built show the new language only when built anew.
    call_deferred([this] {
        _retranslate_cards();
        // The popup may have been closed before this deferred call runs, and then it must not
        // reappear. An open one is replaced by a new one in the chosen language.
        if (!_settings_overlay) return;
        free_popup(_settings_overlay);
        _show_settings();
    });
}

void GameController::_retranslate_cards() {
    if (IntroCard* old = _intro_card.get()) {
        old->queue_free();
        _show_intro_card();
    }
    // The panel changes its texts in place, so its fish count does not start over.
    if (ResultPanel* panel = _result_panel.get()) panel->retranslate();
}

void GameController::_set_cat_art_variant(int variant) {
    _settings->cat_art_variant = variant;
    _settings->save();
    _assets->load_all(variant);
    // The cats and the cookie are handed over again after loading. The tile art needs no such
    // call, since load_all refills the shared object the view already has.
    _view->set_cat_textures(_assets->cat_textures);
    _view->set_cookie_texture(_assets->cookie_goal);
    _view->reconcile();
    _hud->refresh();
    // An open settings popup swaps its cat pictures too, so it matches the set just chosen.
    if (SettingsPopup* shown = _settings_overlay.get())
        shown->set_cat_images({_assets->cat_textures.begin(), _assets->cat_textures.begin() + Board::COLORS});
}

// ---- The developer test panel

void GameController::_build_test_button() {
    if (!GameIdentity::is_developer_build()) return;
    auto button = std::make_unique<engine::Button>("Test");
    button->set_auto_translate(false);
    button->set_anchors_preset(engine::Control::Preset::BottomLeft);
    button->set_grow_horizontal(engine::Control::Grow::End);
    button->set_grow_vertical(engine::Control::Grow::Begin);
    const float bottom = TEST_BUTTON_BOTTOM + SafeArea::bottom(*this);
    using Side = engine::Control::Side;
    // Left and right get the same offset, and so do top and bottom, which leaves the anchored
    // rectangle a single point. The grow settings let the button extend from it to the right and
    // upwards.
    for (Side side : {Side::Left, Side::Right}) button->set_offset(side, TEST_BUTTON_LEFT);
    for (Side side : {Side::Top, Side::Bottom}) button->set_offset(side, -bottom);
    _test_button = &add_child(std::move(button));
    _test_button->pressed.connect(this, [this] { _show_test_popup(); });
}

void GameController::_show_test_popup() {
    if (_test_popup) return;
    auto popup = std::make_unique<TestPopup>();
    popup->set_theme(theme());
    popup->configure({.force_rainbow = _settings->force_rainbow,
                      .force_line_clear = _settings->force_line_clear,
                      .show_backing = _view->is_showing_backing(),
                      .current_level = _playing_level,
                      .server_url = ServerConfig::base_url()});
    TestPopup& shown = add_child(std::move(popup));
    _test_popup = &shown;
    shown.closed.connect(this, [this] { free_popup(_test_popup); });
    // A switch acts on the running round and is also saved, so _start_level applies it again in
    // later rounds.
    shown.force_rainbow_toggled.connect(this, [this](bool on) {
        _settings->force_rainbow = on;
        _settings->save();
        logic->set_force_rainbow(on, _current_level.rainbow_chance);
    });
    shown.force_line_clear_toggled.connect(this, [this](bool on) {
        _settings->force_line_clear = on;
        _settings->save();
        logic->force_line_clear = on;
    });
    // This one is not saved: it lasts as long as the screen, passed on from view to view.
    shown.show_backing_toggled.connect(this, [this](bool on) { _view->set_show_backing(on); });
    shown.jump_to_level_requested.connect(this, [this](int index) { _jump_to_level(index); });
    shown.play_intro_requested.connect(this, [this] { _play_intro(); });
}

void GameController::_jump_to_level(int index) {
    _account->current_level = index;  // saved with the profile's next save
    // Set together with the account's level, because _commit_result moves the account on only when
    // the two are equal. After a jump to 40, a win leads to 41.
    _playing_level = index;
    free_popup(_test_popup);
    _restart_level();
}

void GameController::_play_intro() {
    free_popup(_test_popup);
    // An intro that is still playing is left to finish instead of being started a second time.
    if (_intro_video) return;
    _intro_video = &add_child(std::make_unique<SplashScreen>());
    _intro_video->finished.connect(this, [this] { free_popup(_intro_video); });
}
