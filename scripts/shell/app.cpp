/*
 * Starts the long-lived services, picks the first screen and carries out the switches that screens
 * ask for by signal. Entering the tree builds whatever configure() left out, then plays the splash
 * or runs boot(), which leads to a game, the map or the menu. Screens replace one another through
 * show(), while the sign-in overlay, the picker and the deletion popup are separate children found
 * again through a Ref. Members that wait for the network check a Ref to the root before they touch
 * its state again, since the root may be gone by then.
 */
#include "scripts/shell/app.h"

#include <deque>
#include <utility>

#include "engine/base/os.h"
#include "engine/core/first_of.h"
#include "engine/core/scene_tree.h"
#include "scripts/audio/music_player.h"
#include "scripts/audio/sfx_player.h"
#include "scripts/kit/ui_theme.h"
#include "scripts/locale/locale.h"
#include "scripts/locale/web_locale.h"
#include "scripts/net/api.h"
#include "scripts/net/api_error.h"
#include "scripts/net/api_result.h"
#include "scripts/net/cached_login.h"
#include "scripts/net/coin_wallet.h"
#include "scripts/net/iap_service.h"
#include "scripts/net/profile_sync.h"
#include "scripts/net/real_transport.h"
#include "scripts/net/server_config.h"
#include "scripts/net/session_store.h"
#include "scripts/play/game_controller.h"
#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/player/pack_cache.h"
#include "scripts/player/settings.h"
#include "scripts/shell/auth_screen.h"
#include "scripts/shell/delete_account_popup.h"
#include "scripts/shell/level_map.h"
#include "scripts/shell/player_card.h"
#include "scripts/shell/player_picker.h"
#include "scripts/play/splash_screen.h"
#include "scripts/shell/start_menu.h"

namespace {

// The play screen, reporting to the root.
std::unique_ptr<engine::Control> make_game_controller(App& app, std::shared_ptr<Account> account,
                                                      const Services& services, int start_level) {
    // The signals are connected before the screen is handed back, so show() adds one that can
    // already report.
    auto game = std::make_unique<GameController>();
    game->configure(std::move(account), services, start_level);
    game->exit_to_map.connect(&app, [&app] { app.show_map_or_menu(); });
    game->progress_saved.connect(&app, [&app](std::shared_ptr<Account> saved) { app.push_progress(saved); });
    game->login_requested.connect(&app, [&app] { app.open_sign_in(); });
    return game;
}

}  // namespace

// The pack cache is made here, so services() has one to hand out even before the tree is entered.
App::App() : game_screen_factory(make_game_controller), _pack_cache(std::make_shared<PackCache>()) { set_name("App"); }

App::~App() = default;

void App::configure(const Config& config) {
    _accounts = config.accounts;
    _settings = config.settings;
    _skip_splash = config.skip_splash;
    // Without an API the given synchroniser and session are ignored: build_network() makes all of
    // them together, as they have to refer to one another.
    if (!config.api) return;
    _api = config.api;
    _sync = config.sync;
    _session = config.session;
}

// A snapshot of the handles as they stand now: one taken before start_iap() carries no purchase
// service.
Services App::services() const {
    Services s(_accounts, _settings);
    s.music = _music;
    s.sfx = _sfx;
    s.api = _api;
    s.iap = _iap;
    s.sync = _sync;
    s.session = _session;
    s.packs = _pack_cache;
    return s;
}

AuthScreen* App::sign_in_overlay() const { return _upgrade_auth.get(); }
PlayerPicker* App::switch_picker() const { return _switch_picker.get(); }
DeleteAccountPopup* App::delete_popup() const { return _delete_popup.get(); }
Api* App::api() const { return _api.get(); }
IapService* App::iap() const { return _iap.get(); }

// ---- Start-up

void App::enter_tree() {
    if (_started) return;  // once, on the first entry
    _started = true;
    set_theme(UITheme::build());
    tree()->size_changed.connect(this, [this] { fit(); });
    fit();
    // Settings come first, because the locale, music and sound steps below read them.
    if (!_settings) {
        _settings = std::make_shared<Settings>();
        _settings->load();
    }
    Locale::install();
    Locale::apply(_settings->effective_locale());
    // The callback holds a Ref instead of a bare pointer, so a report that arrives after the root
    // is gone is dropped.
    WebLocale::install([ref = engine::Ref<App>(this)](const std::string& code) {
        if (App* app = ref.get()) app->adopt_page_language(code);
    });
    WebLocale::publish(_settings->effective_locale());
    // The track takes a while to decode: the player joins the tree once the first frame is
    // drawn. Until then a request is only remembered, and it starts the track on joining.
    _waiting_music = std::make_unique<MusicPlayer>();
    // The Ref is set while _waiting_music still owns the player, so show_menu() and show_map() can
    // ask for music before it has joined the tree.
    _music = _waiting_music.get();
    _music->set_enabled(_settings->music_enabled);
    // Not awaited, so the rest of start-up goes on while the frames pass.
    add_music_after_first_frame();
    _sfx = &add_child(std::make_unique<SfxPlayer>());
    _sfx->set_enabled(_settings->sfx_enabled);
    // The accounts must exist before build_network(), which hands them to the synchroniser, and
    // before start_iap(), which reads the active one.
    if (!_accounts) {
        _accounts = std::make_shared<Accounts>();
        _accounts->load();
    }
    // With an injected API this is skipped, and _sync and _session stay as configure() got them,
    // possibly null.
    if (!_api) build_network();
    _cached_login = std::make_shared<CachedLogin>();
    _cached_login->configure(_api.get(), _sync, _session);
    // On other platforms _iap stays empty, and services() passes that on.
    if (engine::OS::platform_name() == "iOS") start_iap();
    if (!_skip_splash && !_settings->splash_seen) show_splash();
    else boot();
}

engine::Task<> App::add_music_after_first_frame() {
    co_await engine::next_frame(*this);  // the first frame's update; it is drawn after it
    co_await engine::next_frame(*this);
    if (!_waiting_music) co_return;
    // Ownership moves to the tree here; _music goes on pointing at the same player.
    add_child(std::move(_waiting_music));
}

void App::fit() {
    set_anchors_preset(Preset::TopLeft);
    set_position({0, 0});
    set_size(tree()->visible_size());
}

// The order matters: the session is loaded before the API takes its bearer from it, and the API
// exists before the synchroniser is given it. Transport and API are children, so the tree owns
// them and the members only refer to them.
void App::build_network() {
    _session = std::make_shared<SessionStore>();
    _session->load();
    auto& transport = add_child(std::make_unique<RealTransport>());
    _transport = &transport;
    auto& api = add_child(std::make_unique<Api>());
    api.configure(&transport, ServerConfig::base_url(), _session);  // resumes the stored bearer
    _api = &api;
    _sync = std::make_shared<ProfileSync>(_accounts, &api);
}

void App::start_iap() {
    _iap = &add_child(std::make_unique<IapService>());
    std::shared_ptr<Account> active = _accounts->get_active();
    // A guest has no server account to credit, so the transactions on the device are left alone.
    if (!active || active->is_guest() || !_api) return;
    // The token is looked up by this profile's own email, not taken from whichever session is in
    // use. Only without a session store does the API's current token serve.
    const std::string bearer = _session ? _session->token_for(active->email) : _api->token;
    drain_iap_transactions(_api, _iap, active, bearer);
}

// Collects the transactions the service reports into a queue and completes them once the drain has
// ended. The listener shares ownership of the queue, so it stays valid for as long as either side
// needs it.
engine::Task<> App::drain_iap_transactions(engine::Ref<Api> api, engine::Ref<IapService> iap,
                                           std::shared_ptr<Account> account, std::string bearer) {
    IapService* service = iap.get();
    if (!service || !service->is_supported()) co_return;
    auto pending = std::make_shared<std::deque<std::pair<std::string, std::string>>>();  // jws, transaction
    // Connected before drain_unfinished(), so reports sent during that very call are caught too.
    engine::Connection updated = service->transaction_updated.connect(
        [pending](const std::string&, const std::string& jws, const std::string& transaction_id) {
            pending->emplace_back(jws, transaction_id);
        });
    service->drain_unfinished();
    // Whichever comes first ends the wait; after a timeout the transactions gathered so far are
    // still completed.
    co_await engine::first_of(service->drain_completed, service->time_limit(DRAIN_TIMEOUT_S));
    if (!iap) co_return;
    // From here on the queue no longer grows, so the loop below works through a fixed set.
    updated.disconnect();
    // Every completion is for `account`, under its own session, whoever is signed in by then;
    // one at a time, so the balance adopted last is the server's newest.
    while (!pending->empty()) {
        // A copy, not a reference: the entry is popped before the wait, while both strings are
        // still needed.
        auto [jws, transaction_id] = pending->front();
        pending->pop_front();
        IapService* next = iap.get();
        if (!next) co_return;
        co_await next->complete_purchase(api, account, jws, transaction_id, bearer);
    }
}

// ---- Boot and routing

engine::Task<> App::boot() {
    // A guest plays on without asking the server. A stored session is checked first and, if
    // accepted, synchronised before its profile is shown. Whatever cannot be resolved to a profile
    // ends at the menu.
    engine::Ref<App> self(this);
    std::shared_ptr<Account> active = _accounts->get_active();
    if (active && active->is_guest()) {
        // A bearer resumed from an earlier sign-in must not go out while a guest plays.
        clear_bearer();
        route(active);
        co_return;
    }
    std::shared_ptr<SessionStore> session = _session;
    if (session && !session->active_token().empty()) {
        engine::Ref<Api> api = _api;
        // Starting from a network failure makes a missing API take the same path as being offline.
        ApiResult check = ApiResult::failure(ApiError::NETWORK);
        if (api) check = co_await api->get_session();
        if (!self) co_return;
        const std::string email = session->active_email();
        if (check.ok && _sync) {
            // The local copy keeps the synchroniser alive through the wait, even if the root is
            // freed meanwhile.
            std::shared_ptr<ProfileSync> sync = _sync;
            std::shared_ptr<Account> resumed = co_await sync->sync_on_login(email);
            if (!self) co_return;
            sync->push(resumed);  // what was played offline reaches the server now
            _accounts->set_active(resumed);
            route(resumed);
            co_return;
        }
        // Only a session the server refuses is gone; offline, the profile on the device plays on.
        if (check.code == ApiError::UNAUTHORIZED) {
            session->remove(email);
        } else if (std::shared_ptr<Account> stored = _accounts->find_by_email(email)) {
            _accounts->set_active(stored);
            route(stored);
            co_return;
        }
    }
    // Reached without a stored token, after a refusal, or when the session's email matches no
    // profile on the device.
    show_menu();
}

void App::route(const std::shared_ptr<Account>& account) {
    // A profile at level 0 skips the map and goes straight into the game; one at level 3, say,
    // gets the map.
    if (account->current_level == 0) show_game(account, 0);
    else show_map(account);
}

void App::choose(std::shared_ptr<Account> account) {
    if (account->is_guest()) clear_bearer();
    if (!account->is_guest() && _sync) {
        std::shared_ptr<Account> guest = _accounts->find_by_email(Account::GUEST_EMAIL);
        if (guest && guest != account) {
            // Merged before the guest is removed, or its progress would be lost. Afterwards no
            // guest is left, so the same progress is not merged a second time.
            _sync->merge_guest_progress(guest, account);
            _accounts->remove(guest);
        }
    }
    _accounts->set_active(account);
    route(account);
}

void App::clear_bearer() {
    if (_api) _api->use_token("");
}

void App::show_map_or_menu() {
    if (std::shared_ptr<Account> active = _accounts->get_active()) show_map(active);
    else show_menu();
}

void App::push_progress(const std::shared_ptr<Account>& account) {
    if (_sync) _sync->push(account);
}

// ---- Screens

void App::show(std::unique_ptr<engine::Control> next) {
    // Freed through the queue, because the switch is often asked for by a signal of the very
    // screen that is leaving.
    if (engine::Control* old = _screen.get()) old->queue_free();
    auto& shown = add_child(std::move(next));
    move_child(shown, 0);  // under the overlays
    _screen = &shown;
}

void App::show_splash() {
    auto splash = std::make_unique<SplashScreen>();
    splash->finished.connect(this, [this] {
        // The flag is saved when the intro finishes, so an intro cut short by closing the game
        // plays again at the next start.
        _settings->splash_seen = true;
        _settings->save();
        boot();
    });
    show(std::move(splash));
}

void App::show_menu() {
    auto menu = std::make_unique<StartMenu>();
    menu->configure(services());
    menu->account_chosen.connect(this, [this](std::shared_ptr<Account> account) { choose(std::move(account)); });
    show(std::move(menu));
    if (MusicPlayer* music = _music.get()) music->play_menu();
}

void App::show_map(std::shared_ptr<Account> account) {
    auto map = std::make_unique<LevelMap>();
    map->configure(account, services());
    // The account is captured, so the level opens for the profile this map shows, whichever is
    // active by then.
    map->level_chosen.connect(this, [this, account](int index) { show_game(account, index); });
    map->switch_user_requested.connect(this, [this] { open_switch_picker(); });
    map->login_requested.connect(this, [this] { open_sign_in(); });
    // The active profile is read when the request arrives; if there is none, request_delete()
    // ignores the null.
    map->delete_account_requested.connect(this, [this] { request_delete(_accounts->get_active()); });
    show(std::move(map));
    if (MusicPlayer* music = _music.get()) music->play_menu();
}

void App::show_game(std::shared_ptr<Account> account, int start_level) {
    if (!game_screen_factory) {
        show_map(std::move(account));
        return;
    }
    show(game_screen_factory(*this, std::move(account), services(), start_level));
}

void App::to_menu_without_profile() {
    // Cleared before the menu shows, so that show_map_or_menu() cannot lead back to the profile
    // just left.
    _accounts->clear_active();
    show_menu();
}

// ---- Sign-in overlay

void App::open_sign_in() {
    // One overlay at a time: a further login request while it is open changes nothing.
    if (_upgrade_auth) return;
    auto made = std::make_unique<AuthScreen>();
    made->configure(services());
    auto& auth = add_child(std::move(made));
    auth.account_chosen.connect(this, [this](std::shared_ptr<Account> account) {
        // Closed before choose() replaces the screen beneath, or the overlay would stay on top of
        // the new one.
        close_sign_in();
        choose(std::move(account));
    });
    auth.closed.connect(this, [this] { close_sign_in(); });
    _upgrade_auth = &auth;
}

void App::close_sign_in() {
    if (AuthScreen* auth = _upgrade_auth.get()) auth->queue_free();
    // Reset at once instead of waiting for the queued node to go, because a set Ref makes
    // open_sign_in() return early.
    _upgrade_auth.reset();
}

// ---- Switch picker

void App::open_switch_picker() {
    if (_switch_picker) return;
    auto made = std::make_unique<PlayerPicker>();
    made->configure(services());
    auto& picker = add_child(std::move(made));
    picker.account_selected.connect(
        this, [this](std::shared_ptr<Account> account, PlayerCard* card) { switch_to(std::move(account), card); });
    picker.add_account_requested.connect(this, [this] {
        close_switch_picker();
        to_menu_without_profile();
    });
    picker.account_delete_requested.connect(
        this, [this](std::shared_ptr<Account> account) { request_delete(std::move(account)); });
    picker.closed.connect(this, [this] { close_switch_picker(); });
    _switch_picker = &picker;
}

void App::close_switch_picker() {
    if (PlayerPicker* picker = _switch_picker.get()) picker->queue_free();
    _switch_picker.reset();
}

void App::refresh_switch_picker() {
    // The picker is rebuilt, not updated. Closing must come first, as open_switch_picker() does
    // nothing while one is held. With no profile left the menu takes over.
    close_switch_picker();
    if (_accounts->list().empty()) to_menu_without_profile();
    else open_switch_picker();
}

engine::Task<> App::switch_to(std::shared_ptr<Account> account, PlayerCard* card) {
    // A guest has no session to resume, so the switch needs no wait and no busy card.
    if (account->is_guest()) {
        close_switch_picker();
        choose(std::move(account));
        co_return;
    }
    if (card && !UITheme::begin_busy(card)) co_return;  // this card is signing in already
    engine::Ref<App> self(this);
    // Held locally so the login helper outlives the wait even if the root does not.
    std::shared_ptr<CachedLogin> login = _cached_login;
    std::shared_ptr<Account> resumed = co_await login->try_login(account);
    if (!self) co_return;
    // The picker closes either way: a resumed account goes on to choose(), while null leads to the
    // menu, where the player can sign in again.
    close_switch_picker();
    if (resumed) choose(std::move(resumed));
    else to_menu_without_profile();
}

// ---- Account deletion

void App::request_delete(std::shared_ptr<Account> account) {
    if (!account) return;
    if (account->is_guest()) {
        if (!_switch_picker) return;  // the settings never delete a guest
        // A guest exists only on the device, so it is removed at once, with no popup and no server
        // call.
        _accounts->remove(account);
        refresh_switch_picker();
        return;
    }
    open_delete(std::move(account));
}

void App::open_delete(std::shared_ptr<Account> target) {
    // Ignoring a second request keeps the target from changing beneath a confirmation that is
    // already on screen.
    if (_delete_popup) return;
    auto& popup = add_child(std::make_unique<DeleteAccountPopup>());
    popup.confirmed.connect(this, [this] { run_deletion(); });
    popup.closed.connect(this, [this] { close_delete(); });
    _delete_popup = &popup;
    // Kept here because the popup's confirmed signal names no account.
    _delete_target = std::move(target);
}

void App::close_delete() {
    if (DeleteAccountPopup* popup = _delete_popup.get()) popup->queue_free();
    _delete_popup.reset();
    // The target goes with the popup: without one, run_deletion() returns at once.
    _delete_target.reset();
}

// Signs in as the target first, because delete_account() names nobody and so concerns the account
// the API is signed in to. Local data goes only after the server has agreed; a failure leaves the
// profile in place.
engine::Task<> App::run_deletion() {
    std::shared_ptr<Account> target = _delete_target;
    if (!target) co_return;
    if (DeleteAccountPopup* popup = _delete_popup.get()) popup->set_loading(true);
    // Compared before the waits, as the active profile may be a different one by the time they
    // end.
    const bool was_active = target == _accounts->get_active();
    engine::Ref<App> self(this);
    std::shared_ptr<CachedLogin> login = _cached_login;
    std::shared_ptr<Account> signed_in = co_await login->try_login(target);
    if (!self) co_return;
    // Without a session the server cannot be asked, so the player is sent to the menu and the
    // profile stays in the list.
    if (!signed_in) {
        close_delete();
        close_switch_picker();
        to_menu_without_profile();
        co_return;
    }
    engine::Ref<Api> api = _api;
    ApiResult result = ApiResult::failure(ApiError::NETWORK);
    if (api) result = co_await api->delete_account();
    if (!self) co_return;
    // The API was just signed in as the target. The active profile's session is put back before
    // the result is looked at, so success and failure both leave it in use.
    if (!was_active && _accounts->get_active()) restore_active_session();
    if (!result.ok) {
        // Looked up again, because the popup may have been closed during the waits. If it is still
        // there it stays open for another try.
        if (DeleteAccountPopup* still = _delete_popup.get()) {
            still->set_loading(false);
            still->show_error();
        }
        co_return;
    }
    CoinWallet::forget(*target, *_accounts);  // no server account is left to count them
    _accounts->remove(target);
    if (_session) _session->remove(target->email);
    close_delete();
    if (_switch_picker && !was_active) {
        refresh_switch_picker();  // the map's profile stays
        co_return;
    }
    // Reached when the deleted profile was the active one or the picker is no longer open.
    close_switch_picker();
    to_menu_without_profile();
}

void App::restore_active_session() {
    // Needs an active profile, which run_deletion() checks. A guest, or a profile with no stored
    // token, gives an empty string and ends with no bearer at all, not with that of the account
    // just handled.
    std::shared_ptr<Account> active = _accounts->get_active();
    const std::string token = (_session && !active->is_guest()) ? _session->token_for(active->email) : "";
    clear_bearer();
    if (token.empty()) return;
    if (_api) _api->use_token(token);
    // _session cannot be null here: a token that is not empty can only have come from it.
    _session->set_session(active->email, token);
}

// ---- Page language

void App::adopt_page_language(const std::string& code) {
    // A code already in force ends here, so a page that reports back what publish() sent starts no
    // loop.
    if (code == _settings->effective_locale()) return;
    if (!Locale::is_offered(code)) return;  // the page may report anything
    _settings->locale = code;
    _settings->save();
    Locale::apply(code);
    WebLocale::publish(code);
}
