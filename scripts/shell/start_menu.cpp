/*
 * Builds the start board and runs the ways off it. Entering the tree sizes the menu to the view
 * and builds a layout child, which is thrown away and rebuilt on a resize or a language change,
 * while the popups sit beside it and stay. A button press either emits account_chosen at once or
 * opens a popup, whose signals come back here to close it, open the next one or start a coroutine.
 * The coroutines pick and run_deletion share one CachedLogin and check after each wait that the
 * menu still exists before they touch it.
 */
#include "scripts/shell/start_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/base/translation_server.h"
#include "engine/render/canvas.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/texture_rect.h"
#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/shell/auth_screen.h"
#include "scripts/shell/delete_account_popup.h"
#include "scripts/net/api.h"
#include "scripts/net/api_error.h"
#include "scripts/net/api_result.h"
#include "scripts/net/cached_login.h"
#include "scripts/net/coin_wallet.h"
#include "scripts/net/session_store.h"
#include "scripts/shell/player_card.h"
#include "scripts/shell/player_picker.h"
#include "scripts/kit/safe_area.h"
#include "scripts/kit/ui_theme.h"

namespace {

constexpr float BOARD_W_FRAC = 0.92f;  // of the view's width
constexpr float BOARD_H_MAX = 0.86f;   // of the view's height
constexpr float BOARD_TOP = 0.42f;     // share of the free height above the board
// Widths are fractions of the board's width. The Y values and BUTTON_H are fractions of its
// height, and each Y marks the centre of a row, measured from the board's top.
constexpr float TITLE_W = 0.76f, TITLE_Y = 0.205f;
constexpr float CATS_W = 0.68f, CATS_Y = 0.43f;
constexpr float BUTTON_W = 0.78f, BUTTON_H = 0.138f;
constexpr float LOGIN_Y = 0.6f, CREATE_Y = 0.775f;

// A box of that size centred horizontally on the board, its centre at that height.
engine::Rect2 centred(const engine::Rect2& board, engine::Vec2 size, float centre_y) {
    // The height is in the menu's coordinates, so callers add the board's top themselves. With a
    // board at x 16, 368 wide, a box 287 wide lands at x 16 + 81 / 2 = 56.5.
    return {{board.position.x + (board.size.x - size.x) / 2, centre_y - size.y / 2}, size};
}

}  // namespace

StartMenu::StartMenu() : market(Market::kind()) {
    set_name("StartMenu");
    // Held in members, so a layout rebuild reuses the textures without asking for them again.
    _background = UITheme::shared_tex(BG_PATH);
    _title = UITheme::shared_tex(TITLE_PATH);
    _board = UITheme::shared_tex(BOARD_PATH);
    _cats = UITheme::shared_tex(CATS_PATH);
}

StartMenu::~StartMenu() = default;

void StartMenu::configure(const Services& services) {
    _services = services;
    // Each call makes a new CachedLogin. A sign-in still running holds its own share of the old
    // one and finishes on it.
    _cached_login = std::make_shared<CachedLogin>();
    _cached_login->configure(services.api.get(), services.sync, services.session);
}

AuthScreen* StartMenu::auth_popup() const { return _auth.get(); }
PlayerPicker* StartMenu::picker() const { return _picker.get(); }
DeleteAccountPopup* StartMenu::delete_popup() const { return _delete.get(); }

void StartMenu::enter_tree() {
    if (_layout) {          // built once, on the first entry
        follow_language();  // one chosen while the menu was away
        return;
    }
    // An owner that skipped configure gets a profile list loaded here. This has to come before the
    // layout, since the button handlers read _services without checking it.
    if (!_services) {
        auto accounts = std::make_shared<Accounts>();
        accounts->load();
        configure(Services(std::move(accounts), nullptr));
    }
    // Reached on the first entry only, so coming back into the tree doesn't connect these handlers
    // twice.
    tree()->size_changed.connect(this, [this] { fit(); });
    tree()->language_changed.connect(this, [this] { follow_language(); });
    fit();
}

void StartMenu::fit() {
    set_anchors_preset(Preset::TopLeft);
    set_position({0, 0});
    // The size must be set before build_layout, which measures the board from size().
    set_size(tree()->visible_size());
    build_layout();
}

void StartMenu::follow_language() {
    // A new language shows at the end of the frame; texts translated once need a new layout.
    if (_rebuild_queued || engine::TranslationServer::revision() == _seen_revision) return;
    _rebuild_queued = true;
    call_deferred([this] {
        _rebuild_queued = false;
        build_layout();
    });
}

void StartMenu::build_layout() {
    // Noted on each build, so a rebuild caused by a resize also counts as having caught up with
    // the language.
    _seen_revision = engine::TranslationServer::revision();
    // The new layout gets new buttons, so a pointer or a connection that an owner took from the
    // old ones doesn't carry over.
    if (engine::Control* old = _layout.get()) remove_child(*old);
    auto& layout = add_child(std::make_unique<engine::Control>());
    layout.set_name("Layout");
    layout.set_mouse_filter(MouseFilter::Ignore);
    layout.set_anchors_and_offsets_preset(Preset::FullRect);
    move_child(layout, 0);  // under the popups, which survive a rebuild
    _layout = &layout;

    const engine::Vec2 view = size();
    float bw = BOARD_W_FRAC * view.x;
    float bh = bw * BOARD_AR;
    // Width decides first, and height takes over when the board would be too tall. A 400 x 800
    // view gives 368 x 526, under the limit of 688, and keeps it. A 1000 x 800 view would give 920
    // x 1316, so it becomes 481 x 688 with the same proportions.
    if (bh > BOARD_H_MAX * view.y) {
        bh = BOARD_H_MAX * view.y;
        bw = bh / BOARD_AR;
    }
    // On the 400 x 800 view 274 units of height are free: 115 go above the board and 159 below.
    const engine::Rect2 board{{(view.x - bw) / 2, (view.y - bh) * BOARD_TOP}, {bw, bh}};
    const float by = board.position.y;
    // The board is added first because later siblings are drawn over earlier ones.
    add_art(layout, _board, board);
    add_art(layout, _title, centred(board, {TITLE_W * bw, TITLE_W * bw * TITLE_AR}, by + TITLE_Y * bh));
    add_art(layout, _cats, centred(board, {CATS_W * bw, CATS_W * bw * CATS_AR}, by + CATS_Y * bh));

    // Whole pixels, cut downwards: a board 526 high gives int(72.6) = 72, and the guest row
    // int(44.6) = 44. The same h goes to the button factory and to the box, so the two agree.
    const int h = int(BUTTON_H * bh);
    const int guest_h = int(h * GUEST_ROW_H_FRAC);
    const float button_w = BUTTON_W * bw;
    login_button = &add_button(layout, UITheme::primary_button("MENU_LOGIN", h),
                               centred(board, {button_w, float(h)}, by + LOGIN_Y * bh));
    login_button->pressed.connect(this, [this] { press_login(); });
    create_button = &add_button(layout, UITheme::secondary_button("MENU_CREATE", h),
                                centred(board, {button_w, float(h)}, by + CREATE_Y * bh));
    create_button->pressed.connect(this, [this] { open_auth(""); });
    guest_button = &add_button(layout, UITheme::wood_text_button("MENU_GUEST", guest_h),
                               centred(board, {button_w, float(guest_h)}, by + GUEST_ROW_Y * bh));
    guest_button->pressed.connect(this, [this] { play_as_guest(); });

    // Cleared first, since the old label went with the old layout and the market may name no
    // seller.
    operator_label = nullptr;
    if (Market::shows_operator(market)) add_operator_line(layout);
}

void StartMenu::add_art(engine::Control& layout, const engine::TextureRef& texture, const engine::Rect2& box) {
    auto& art = layout.add_child(std::make_unique<engine::TextureRect>(texture));
    // Lets the box set the size in place of the image's own pixels; the stretch mode then keeps
    // the proportions inside it.
    art.set_ignore_texture_size(true);
    art.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    art.set_mouse_filter(MouseFilter::Ignore);
    art.set_position(box.position);
    art.set_size(box.size);
}

engine::Button& StartMenu::add_button(engine::Control& layout, std::unique_ptr<engine::Button> button,
                                      const engine::Rect2& box) {
    auto& added = layout.add_child(std::move(button));
    added.set_position(box.position);
    added.set_size(box.size);
    return added;
}

void StartMenu::add_operator_line(engine::Control& layout) {
    auto& label = layout.add_child(std::make_unique<engine::Label>(Market::operator_name(market)));
    label.set_name("Operator");
    // The operator's name is shown as it stands, not looked up as a translation key.
    label.set_auto_translate(false);
    label.set_mouse_filter(MouseFilter::Ignore);
    label.set_horizontal_alignment(engine::Label::HAlign::Center);
    label.set_vertical_alignment(engine::Label::VAlign::Center);
    label.add_theme_font_size_override("font_size", OPERATOR_FONT);
    label.add_theme_color_override("font_color", UITheme::CREAM);
    label.add_theme_color_override("font_outline_color", UITheme::BROWN);
    label.add_theme_constant_override("outline_size", OPERATOR_OUTLINE);
    const engine::Vec2 view = size();
    // Measured up from the bottom edge. In a view 800 high with a bottom inset of 34 the line
    // starts at 800 - 10 - 34 - 20 = 736.
    label.set_position({0, view.y - OPERATOR_MARGIN - SafeArea::bottom(*this) - OPERATOR_H});
    label.set_size({view.x, OPERATOR_H});
    operator_label = &label;
}

void StartMenu::draw(engine::Canvas& canvas) {
    const engine::Rect2 whole{{0, 0}, size()};
    if (_background) UITheme::draw_cover(canvas, *_background, whole);
    else canvas.draw_rect(whole, FILL);
}

// ---- The three ways in

void StartMenu::press_login() {
    // With no stored profile the picker would have nothing to offer, so the press goes straight to
    // sign-in.
    if (_services->accounts->list().empty()) open_auth("");
    else open_picker();
}

void StartMenu::play_as_guest() {
    Accounts& accounts = *_services->accounts;
    std::shared_ptr<Account> guest = accounts.find_guest();
    // An existing guest is reused, so a second press doesn't make another one. The menu doesn't
    // hide itself: that is left to whoever listens.
    account_chosen.emit(guest ? guest : accounts.create_or_login(Account::GUEST_EMAIL));
}

// ---- Sign-in popup

void StartMenu::open_auth(const std::string& locked_email) {
    // One sign-in popup at a time. A second request is dropped, even if it carries another email.
    if (_auth) return;
    auto made = std::make_unique<AuthScreen>();
    made->prefill_email = locked_email;
    made->configure(*_services);
    auto& auth = add_child(std::move(made));
    auth.account_chosen.connect(this, [this](std::shared_ptr<Account> account) { account_chosen.emit(account); });
    auth.closed.connect(this, [this] { close_auth(); });
    _auth = &auth;
}

void StartMenu::close_auth() {
    // The popup often asks for this from its own signal, so it is freed later and not in the
    // middle of its emit. The reference is cleared at once, which lets a new popup open in the
    // same frame.
    if (AuthScreen* auth = _auth.get()) auth->queue_free();
    _auth.reset();
}

// ---- Player picker

void StartMenu::open_picker() {
    if (_picker) return;
    auto made = std::make_unique<PlayerPicker>();
    made->configure(*_services);
    auto& picker = add_child(std::move(made));
    // The Task that pick returns is dropped here. Nobody waits for it, so pick has to look after
    // its own lifetime and its own errors.
    picker.account_selected.connect(
        this, [this](std::shared_ptr<Account> account, PlayerCard* card) { pick(std::move(account), card); });
    picker.add_account_requested.connect(this, [this] {
        close_picker();
        open_auth("");
    });
    picker.account_delete_requested.connect(this,
                                            [this](std::shared_ptr<Account> account) { request_delete(account); });
    picker.closed.connect(this, [this] { close_picker(); });
    _picker = &picker;
}

void StartMenu::close_picker() {
    if (PlayerPicker* picker = _picker.get()) picker->queue_free();
    _picker.reset();
}

void StartMenu::refresh_picker() {
    // The picker is closed and made anew to show the changed list; when the last profile has gone,
    // sign-in takes its place.
    close_picker();
    if (_services->accounts->list().empty()) open_auth("");
    else open_picker();
}

// Takes the account by value because the coroutine outlives the signal that started it. A guest
// needs no login and is reported at once. Others try their stored login first and fall back to the
// sign-in popup.
engine::Task<> StartMenu::pick(std::shared_ptr<Account> account, PlayerCard* card) {
    if (account->is_guest()) {
        close_picker();
        account_chosen.emit(account);
        co_return;
    }
    if (!UITheme::begin_busy(card)) co_return;  // this card is signing in already
    // The menu and the card can both be freed during the wait. These references then turn null,
    // where plain pointers would dangle.
    engine::Ref<StartMenu> self{this};
    engine::Ref<PlayerCard> card_ref{card};
    // A share of its own keeps the login object alive until the wait ends, even if the menu is
    // gone by then.
    std::shared_ptr<CachedLogin> login = _cached_login;
    std::shared_ptr<Account> resumed = co_await login->try_login(account);
    // Must stay the first step after the wait, before any member is used.
    if (!self) co_return;
    if (resumed) {
        // Closed before the emit, because a listener may remove the menu; nothing of it is touched
        // afterwards.
        close_picker();
        account_chosen.emit(resumed);
        co_return;
    }
    // A rejected token is gone; a kept one waits for the next try. Only the password is asked.
    UITheme::end_busy(card_ref.get());
    close_picker();
    open_auth(account->email);
}

// ---- Account deletion

void StartMenu::request_delete(const std::shared_ptr<Account>& account) {
    // A guest is taken off the list without a confirmation or a request to the server.
    if (account->is_guest()) {
        _services->accounts->remove(account);
        refresh_picker();
        return;
    }
    // While a confirmation is open a further request is ignored, so _delete_target stays the
    // profile that popup was opened for.
    if (_delete) return;
    auto& popup = add_child(std::make_unique<DeleteAccountPopup>());
    popup.confirmed.connect(this, [this] { run_deletion(); });
    popup.closed.connect(this, [this] { close_delete(); });
    _delete = &popup;
    _delete_target = account;
}

void StartMenu::close_delete() {
    if (DeleteAccountPopup* popup = _delete.get()) popup->queue_free();
    _delete.reset();
    _delete_target.reset();
}

engine::Task<> StartMenu::run_deletion() {
    // A copy, since close_delete clears the member if the popup is closed during one of the waits.
    // Closing it doesn't stop a deletion that has begun.
    std::shared_ptr<Account> target = _delete_target;
    DeleteAccountPopup* popup = _delete.get();
    if (!target || !popup) co_return;
    popup->set_loading(true);
    engine::Ref<StartMenu> self{this};
    std::shared_ptr<CachedLogin> login = _cached_login;
    std::shared_ptr<Account> signed_in = co_await login->try_login(target);
    if (!self) co_return;
    // Without a session nothing is deleted. The player is sent to sign in, and the deletion isn't
    // remembered: it has to be asked for again.
    if (!signed_in) {
        close_delete();
        close_picker();
        open_auth(target->email);
        co_return;
    }
    // The request goes out with the target's own session, which try_login put in force.
    engine::Ref<Api> api{_services->api.get()};
    // Starts as a network failure, so a missing api ends in the same error display as a failed
    // request.
    ApiResult result = ApiResult::failure(ApiError::NETWORK);
    if (api) result = co_await api->delete_account();
    if (!self) co_return;
    // Local data goes only after the server has agreed. On a failure the profile, its session and
    // the popup stay, and the player can try again.
    if (result.ok) {
        CoinWallet::forget(*target, *_services->accounts);  // no server account is left to count them
        _services->accounts->remove(target);
        if (_services->session) _services->session->remove(target->email);
        close_delete();
        refresh_picker();
        co_return;
    }
    // Looked up afresh, because the popup may have been closed during the request and the earlier
    // pointer would then be stale.
    if (DeleteAccountPopup* still = _delete.get()) {
        still->set_loading(false);
        still->show_error();
    }
}
