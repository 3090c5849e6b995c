#pragma once
// The program's main screen: covers the window, owns every long-lived service, shows one
// full-screen screen at a time (intro, start menu, level map, game) and makes every switch
// between them; the screens only report through signals. Above the screen it hosts the
// sign-in overlay, the switch-player picker and the account deletion popup.
//
//   auto app = std::make_unique<App>();
//   app->configure({.accounts = accounts, .skip_splash = true});  // optional: injected services
//   loop.tree().root().add_child(std::move(app));                 // starts up on entering the tree

#include <functional>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/task.h"
#include "engine/ui/control.h"
#include "scripts/net/services.h"

class Account;
class Accounts;
class Api;
class AuthScreen;
class CachedLogin;
class DeleteAccountPopup;
class HttpTransport;
class IapService;
class MusicPlayer;
class PackCache;
class PlayerCard;
class PlayerPicker;
class ProfileSync;
class SessionStore;
class Settings;
class SfxPlayer;

class App : public engine::Control {
public:
    static constexpr double DRAIN_TIMEOUT_S = 30;

    // Makes the game screen for a profile at a start level (-1 = its current level). It
    // connects the screen's exit_to_map, progress_saved and login_requested to
    // show_map_or_menu, push_progress and open_sign_in. The GameController by default; tests
    // put a stand-in here. Without one the map stands in.
    using GameScreenFactory = std::function<std::unique_ptr<engine::Control>(
        App& app, std::shared_ptr<Account> account, const Services& services, int start_level)>;
    GameScreenFactory game_screen_factory;

    App();
    ~App() override;

    // Services handed in instead of built; every field's zero means what the game does alone.
    struct Config {
        std::shared_ptr<Accounts> accounts;  // null: the profiles of the user data folder
        std::shared_ptr<Settings> settings;  // null: the settings of the user data folder
        bool skip_splash = false;            // true: no intro, even on a first start
        // With an API (a node the tree owns) the root builds no session store, transport,
        // API or synchroniser, and takes these two as they are.
        engine::Ref<Api> api;
        std::shared_ptr<ProfileSync> sync;
        std::shared_ptr<SessionStore> session;
    };

    // The injection entry, before entering the tree: every service given is used as it is.
    void configure(const Config& config);

    // Completes the App Store transactions the device still holds, crediting `account`
    // under its session `bearer`; ends when the service reports the drain done, or after 30 s.
    static engine::Task<> drain_iap_transactions(engine::Ref<Api> api, engine::Ref<IapService> iap,
                                                 std::shared_ptr<Account> account, std::string bearer);

    // --- Reactions the game screen is connected to
    void show_map_or_menu();
    void push_progress(const std::shared_ptr<Account>& account);
    void open_sign_in();

    // The page reported a language code.
    void adopt_page_language(const std::string& code);

    // --- What the root holds (nullptr when absent)
    engine::Control* screen() const { return _screen.get(); }
    AuthScreen* sign_in_overlay() const;
    PlayerPicker* switch_picker() const;
    DeleteAccountPopup* delete_popup() const;
    const std::shared_ptr<Accounts>& accounts() const { return _accounts; }
    const std::shared_ptr<Settings>& settings() const { return _settings; }
    Api* api() const;
    IapService* iap() const;
    Services services() const;

protected:
    void enter_tree() override;

private:
    void fit();
    void build_network();
    void start_iap();
    engine::Task<> add_music_after_first_frame();

    engine::Task<> boot();
    void route(const std::shared_ptr<Account>& account);
    void choose(std::shared_ptr<Account> account);
    void clear_bearer();

    void show(std::unique_ptr<engine::Control> next);
    void show_splash();
    void show_menu();
    void show_map(std::shared_ptr<Account> account);
    void show_game(std::shared_ptr<Account> account, int start_level);
    void to_menu_without_profile();

    void close_sign_in();
    void open_switch_picker();
    void close_switch_picker();
    void refresh_switch_picker();
    engine::Task<> switch_to(std::shared_ptr<Account> account, PlayerCard* card);
    void request_delete(std::shared_ptr<Account> account);
    void open_delete(std::shared_ptr<Account> target);
    void close_delete();
    engine::Task<> run_deletion();
    void restore_active_session();

    std::shared_ptr<Accounts> _accounts;
    engine::Ref<engine::Control> _screen;
    engine::Ref<MusicPlayer> _music;
    std::unique_ptr<MusicPlayer> _waiting_music;  // made at start-up, in the tree after the first frame
    engine::Ref<SfxPlayer> _sfx;
    std::shared_ptr<Settings> _settings;
    bool _skip_splash = false;
    engine::Ref<Api> _api;
    std::shared_ptr<ProfileSync> _sync;
    std::shared_ptr<SessionStore> _session;
    engine::Ref<HttpTransport> _transport;
    std::shared_ptr<CachedLogin> _cached_login;
    engine::Ref<PlayerPicker> _switch_picker;
    engine::Ref<DeleteAccountPopup> _delete_popup;
    std::shared_ptr<Account> _delete_target;
    engine::Ref<IapService> _iap;
    engine::Ref<AuthScreen> _upgrade_auth;
    std::shared_ptr<PackCache> _pack_cache;
    bool _started = false;
};
