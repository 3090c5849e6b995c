#pragma once
// The full-screen start board shown while no profile is being played: the title and a row
// of cats on a wooden board, and three ways in (log in, a new account, play as a guest),
// with the seller's line at the bottom where the market names one. It owns the popups it
// opens (sign-in, player picker, account deletion) and only reports the chosen profile.
//
//   auto menu = std::make_unique<StartMenu>();
//   menu->configure(services);
//   auto& shown = add_child(std::move(menu));
//   shown.account_chosen.connect(this, [this](std::shared_ptr<Account> a) { choose(a); });

#include <memory>
#include <optional>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"
#include "scripts/player/market.h"
#include "scripts/net/services.h"

class Account;
class AuthScreen;
class CachedLogin;
class DeleteAccountPopup;
class PlayerCard;
class PlayerPicker;

class StartMenu : public engine::Control {
public:
    // Packaged art; a missing background leaves the plain fill.
    static constexpr const char* BG_PATH = "assets/start_bg.png";
    static constexpr const char* TITLE_PATH = "assets/start_title.png";
    static constexpr const char* BOARD_PATH = "assets/ui/start_board.png";
    static constexpr const char* CATS_PATH = "assets/ui/start_cats.png";
    static constexpr engine::Color FILL = engine::Color::hex(0x0c0620);

    // Height over width of the art.
    static constexpr float BOARD_AR = 1426.0f / 997.0f;
    static constexpr float TITLE_AR = 610.0f / 1120.0f;
    static constexpr float CATS_AR = 327.0f / 880.0f;

    static constexpr float GUEST_ROW_H_FRAC = 0.62f;  // guest row height over button height
    static constexpr float GUEST_ROW_Y = 0.885f;      // guest row centre, fraction of board height

    static constexpr int OPERATOR_FONT = 13;
    static constexpr float OPERATOR_H = 20;
    static constexpr float OPERATOR_MARGIN = 10;
    static constexpr int OPERATOR_OUTLINE = 4;

    // The build's market, taken at creation; an owner may set another before entering the tree.
    Market::Kind market;

    // Rebuilt with the layout (nullptr before the first build); operator_label is nullptr
    // where the market names no seller.
    engine::Button* login_button = nullptr;
    engine::Button* create_button = nullptr;
    engine::Button* guest_button = nullptr;
    engine::Label* operator_label = nullptr;

    // A profile was chosen: the guest, a resumed session, or the sign-in popup's.
    engine::Signal<std::shared_ptr<Account>> account_chosen;

    StartMenu();
    ~StartMenu() override;

    // Before the menu enters the tree. Without it the menu loads its own profiles.
    void configure(const Services& services);

    // The open popups, nullptr when closed.
    AuthScreen* auth_popup() const;
    PlayerPicker* picker() const;
    DeleteAccountPopup* delete_popup() const;

    void draw(engine::Canvas& canvas) override;

protected:
    void enter_tree() override;

private:
    void fit();
    void follow_language();
    void build_layout();
    void add_art(engine::Control& layout, const engine::TextureRef& texture, const engine::Rect2& box);
    engine::Button& add_button(engine::Control& layout, std::unique_ptr<engine::Button> button,
                               const engine::Rect2& box);
    void add_operator_line(engine::Control& layout);

    void press_login();
    void play_as_guest();

    void open_auth(const std::string& locked_email);
    void close_auth();
    void open_picker();
    void close_picker();
    void refresh_picker();
    engine::Task<> pick(std::shared_ptr<Account> account, PlayerCard* card);
    void request_delete(const std::shared_ptr<Account>& account);
    void close_delete();
    engine::Task<> run_deletion();

    std::optional<Services> _services;
    std::shared_ptr<CachedLogin> _cached_login;
    engine::TextureRef _background, _title, _board, _cats;
    engine::Ref<engine::Control> _layout;
    int _seen_revision = -1;
    bool _rebuild_queued = false;

    engine::Ref<AuthScreen> _auth;
    engine::Ref<PlayerPicker> _picker;
    engine::Ref<DeleteAccountPopup> _delete;
    std::shared_ptr<Account> _delete_target;
};
