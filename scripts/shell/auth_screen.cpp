/*
 * Takes an email, a password and consent, signs in on the server and emits account_chosen with the
 * synchronised profile. _populate() builds the form from top to bottom; submit() checks it,
 * authenticates and waits for the synchroniser before it reports. A failed attempt is told in the
 * error line and leaves the popup open. In a developer build, repeated taps on the title open a
 * small panel whose button chooses the guest profile and reports through the same signal.
 */
#include "scripts/shell/auth_screen.h"

#include <algorithm>

#include "engine/base/os.h"
#include "engine/base/translation_server.h"
#include "engine/ui/margin_container.h"
#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/player/game_identity.h"
#include "scripts/net/api.h"
#include "scripts/net/api_error.h"
#include "scripts/net/api_shape.h"
#include "scripts/net/profile_sync.h"
#include "scripts/net/server_config.h"

using engine::tr;

namespace {

constexpr const char* WHITESPACE = " \t\r\n\f\v";
constexpr int DEV_SEPARATION = 12;  // px
constexpr int DEV_MARGIN = 16;      // px
constexpr int DEV_FONT = 18;        // px

// Strips both ends and keeps inner spaces. For " a b " the first kept index is 1 and the last is
// 3, so 3 - 1 + 1 = 3 characters remain.
std::string trimmed(const std::string& text) {
    size_t from = text.find_first_not_of(WHITESPACE);
    // Blank text has no first character to keep, and substr() would throw on npos.
    if (from == std::string::npos) return "";
    return text.substr(from, text.find_last_not_of(WHITESPACE) - from + 1);
}

bool is_tap(const engine::InputEvent& event) {
    // Null for any other kind of event, hence the test of pointer before its fields are read.
    auto* pointer = std::get_if<engine::PointerEvent>(&event);
    constexpr int LAST_BUTTON = 3;  // wheel notches are no taps
    return pointer && pointer->type == engine::PointerEvent::Type::Press && pointer->button <= LAST_BUTTON;
}

// A null control is never hit, so the developer panel can be tested while it is closed.
bool hits(const engine::Control* control, engine::Vec2 global_point) {
    return control && control->is_visible() && control->global_rect().has_point(global_point);
}

}  // namespace

void AuthScreen::configure(const Services& services) {
    _accounts = services.accounts;
    // Only a Ref is kept, so submit() has to be ready to find the API gone.
    _api = engine::Ref<Api>(services.api.get());
    _sync = services.sync;
}

std::string AuthScreen::_popup_title() const { return tr("AUTH_START_TITLE"); }

void AuthScreen::_populate() {
    email_field = &add_field("AUTH_EMAIL", EMAIL_ICON_PATH, email_icon);
    email_field->set_name("EmailField");
    // A given email is locked, so the password entered can only be tried with that address.
    if (!prefill_email.empty()) {
        email_field->set_text(prefill_email);
        email_field->set_editable(false);
    }
    password_field = &add_field("AUTH_PASSWORD", LOCK_ICON_PATH, password_icon);
    password_field->set_name("PasswordField");
    password_field->set_secret(true);
    // Enter in this field and the button below lead to the same submit(), whose busy check lets
    // one attempt run at a time.
    password_field->text_submitted.connect(this, [this](const std::string&) { submit(); });
    add_consent_row();
    add_error_line();

    submit_button = &add_primary("AUTH_START_SUBMIT");
    submit_button->pressed.connect(this, [this] { submit(); });
    back_button = &add_secondary("COMMON_BACK");
    // The popup does not free itself: whoever opened it does so on this signal, as App does in
    // close_sign_in().
    back_button->pressed.connect(this, [this] { closed.emit(); });

    // Title presses pass on to the popup, which counts them.
    if (title_label && GameIdentity::is_developer_build()) title_label->set_mouse_filter(MouseFilter::Pass);
}

engine::LineEdit& AuthScreen::add_field(const char* placeholder, const char* icon_path, engine::TextureRect*& icon) {
    auto& field = content_box->add_child(std::make_unique<engine::LineEdit>());
    // The third argument is the width of the strip the icon occupies at the right edge; keep it in
    // step with the offsets below.
    UITheme::style_input_field(field, FIELD_H, FIELD_ICON + FIELD_ICON_INSET);
    field.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    field.add_theme_font_size_override("font_size", FIELD_FONT);
    field.set_placeholder(placeholder);

    auto& shown = field.add_child(UITheme::icon(icon_path, int(FIELD_ICON)));
    shown.set_mouse_filter(MouseFilter::Ignore);
    // Both side anchors lie on the field's right edge and both vertical ones on its middle, so the
    // offsets alone give the square. With an icon of 20 and an inset of 10 it would span from 30
    // to 10 left of the edge, and from 10 above to 10 below the middle.
    for (auto side : {Side::Left, Side::Right}) shown.set_anchor(side, 1);
    for (auto side : {Side::Top, Side::Bottom}) shown.set_anchor(side, 0.5f);
    shown.set_offset(Side::Left, -(FIELD_ICON_INSET + FIELD_ICON));
    shown.set_offset(Side::Right, -FIELD_ICON_INSET);
    shown.set_offset(Side::Top, -FIELD_ICON / 2);
    shown.set_offset(Side::Bottom, FIELD_ICON / 2);
    icon = &shown;
    return field;
}

void AuthScreen::add_consent_row() {
    auto& indent = content_box->add_child(std::make_unique<engine::MarginContainer>());
    indent.add_theme_constant_override("margin_left", CONSENT_INDENT);
    indent.set_mouse_filter(MouseFilter::Ignore);
    auto& row = indent.add_child(std::make_unique<engine::HBoxContainer>());
    row.set_name("ConsentRow");
    row.set_mouse_filter(MouseFilter::Ignore);
    consent_row = &row;

    auto& check = row.add_child(std::make_unique<engine::CheckBox>());
    check.set_name("ConsentCheck");
    check.set_focus_mode(FocusMode::None);
    check.set_size_flags_vertical(SIZE_SHRINK_CENTER);
    consent_check = &check;

    auto& text = row.add_child(std::make_unique<engine::RichTextLabel>());
    text.set_name("ConsentText");
    // The sentence is put together from translated parts, so the finished text must not be looked
    // up as a key itself.
    text.set_auto_translate(false);
    // The names in the url tags come back through meta_clicked, and open_link() accepts exactly
    // these two.
    text.set_text(tr("AUTH_CONSENT_PREFIX") + "[url=terms]" + tr("AUTH_TERMS") + "[/url]" + tr("AUTH_CONSENT_JOIN") +
                  "[url=privacy]" + tr("AUTH_PRIVACY") + "[/url]");
    text.set_autowrap(true);
    text.set_meta_underlined(true);
    text.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    text.set_size_flags_vertical(SIZE_SHRINK_CENTER);
    text.add_theme_color_override("default_color", UITheme::TEXT_BROWN);
    text.add_theme_color_override("link_color", UITheme::LINK_INK);
    text.add_theme_color_override("link_underline_color", UITheme::CORAL);
    text.add_theme_font_size_override("font_size", CONSENT_FONT);
    text.meta_clicked.connect(this, [this](const std::string& target) { open_link(target); });
    consent_text = &text;
}

void AuthScreen::add_error_line() {
    auto& label = content_box->add_child(std::make_unique<engine::Label>());
    label.set_name("Error");
    // show_error() is handed finished text, already translated by its callers.
    label.set_auto_translate(false);
    label.set_autowrap(true);
    label.set_horizontal_alignment(engine::Label::HAlign::Center);
    label.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    label.add_theme_color_override("font_color", UITheme::CORAL_DARK);
    label.add_theme_font_size_override("font_size", ERROR_FONT);
    error_label = &label;
}

void AuthScreen::open_link(const std::string& target) {
    // The target doubles as the path: "terms" opens base_url() + "/terms". Other names are
    // ignored.
    if (target != "terms" && target != "privacy") return;
    const std::string url = ServerConfig::base_url() + "/" + target;
    // A hook that is set replaces the system call, and its result decides about the fallback in
    // the same way.
    const bool opened = open_url_hook ? open_url_hook(url) : engine::OS::open_url(url);
    if (!opened) show_link_address(url);
}

void AuthScreen::show_link_address(const std::string& url) {
    show_error(tr("AUTH_LINK_FAILED"));
    // Made at the first failure and reused for later ones, with just the address replaced.
    if (!link_address_field) {
        link_address_field = &content_box->add_child(UITheme::address_field(url));
        // add_child() appends, so the field is moved up to stand right after the error line.
        content_box->move_child(*link_address_field, error_label->index() + 1);
    }
    link_address_field->set_text(url);
    // With the caret at the start, a long address shows its beginning and not its end.
    link_address_field->set_caret_column(0);
}

void AuthScreen::show_error(const std::string& text) {
    // Does nothing until add_error_line() has made the label; an empty text wipes the last
    // message.
    if (error_label) error_label->set_text(text);
}

// The field and consent checks come before the button turns busy, so their early returns have
// nothing to undo.
engine::Task<> AuthScreen::submit() {
    if (!is_built()) co_return;
    const std::string email = trimmed(email_field->text());
    // Taken as typed, unlike the email, since spaces may belong to a password.
    const std::string password = password_field->text();
    if (email.empty() || password.empty()) {
        show_error(tr("AUTH_NEED_FIELDS"));
        co_return;
    }
    if (!consent_check->is_pressed()) {
        show_error(tr("AUTH_NEED_CONSENT"));
        co_return;
    }
    show_error("");
    if (!UITheme::begin_busy(submit_button)) co_return;

    engine::Ref<AuthScreen> self{this};
    Api* api = _api.get();
    ApiResult result = ApiResult::failure(ApiError::NETWORK);
    // Both are required: without either, the network failure set above is shown. The test also
    // covers the later use of _sync, which is reached only after a success.
    if (api && _sync) result = co_await api->authenticate(email, password);
    if (!self) co_return;
    if (!result.ok) {
        UITheme::end_busy(submit_button);
        show_error(ApiShape::error_message(result.code));
        co_return;
    }
    // The button stays busy during this second wait too, so no new attempt can start between
    // sign-in and synchronisation.
    std::shared_ptr<Account> account = co_await _sync->sync_on_login(email);
    if (!self) co_return;
    // Ended before the signal goes out, because a listener may close this popup in reply, as App
    // does.
    UITheme::end_busy(submit_button);
    account_chosen.emit(account);
}

void AuthScreen::handle_input(const engine::InputEvent& event) {
    // Besides the backdrop, only presses on the title and on the developer panel get here.
    if (is_tap(event)) {
        // The event's position is local to the popup, while hits() compares with global
        // rectangles.
        engine::Vec2 at = to_global(std::get<engine::PointerEvent>(event).position);
        // Tested first: a tap on the open panel closes it and goes no further.
        if (hits(dev_panel, at)) {
            toggle_dev_panel();
            return;
        }
        if (hits(title_label, at) && GameIdentity::is_developer_build()) {
            tap_title();
            return;
        }
    }
    // Everything else goes to the base class, including title taps outside developer builds.
    BasePopup::handle_input(event);
}

void AuthScreen::tap_title() {
    // The tap is counted before the comparison: were DEV_TAPS 5, taps one to four would return
    // here and the fifth would reset the count and toggle the panel.
    if (++_title_taps < DEV_TAPS) return;
    _title_taps = 0;
    toggle_dev_panel();
}

void AuthScreen::toggle_dev_panel() {
    if (dev_panel) {
        dev_panel->queue_free();
        // dev_panel also serves as the open flag, and the label and button die with the panel, so
        // all three pointers are nulled together.
        dev_panel = nullptr;
        dev_label = nullptr;
        dev_offline_button = nullptr;
        return;
    }
    auto& panel = add_child(std::make_unique<engine::PanelContainer>());
    panel.set_name("DevPanel");
    panel.add_theme_stylebox_override("panel", engine::StyleBoxFlat{.bg_color = {0, 0, 0, 0.85f},
                                                                    .corner_radius = engine::Corners::all(8),
                                                                    .content_margin = engine::Sides::all(DEV_MARGIN)});
    panel.set_mouse_filter(MouseFilter::Pass);  // its presses reach handle_input, nothing beneath
    panel.set_custom_minimum_size({DEV_PANEL_W, 0});

    auto& column = panel.add_child(std::make_unique<engine::VBoxContainer>());
    column.add_theme_constant_override("separation", DEV_SEPARATION);
    column.set_mouse_filter(MouseFilter::Ignore);
    auto& label = column.add_child(std::make_unique<engine::Label>("Server: " + ServerConfig::base_url()));
    label.set_auto_translate(false);
    label.set_autowrap(true);
    label.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    label.add_theme_color_override("font_color", UITheme::CREAM);
    label.add_theme_font_size_override("font_size", DEV_FONT);
    auto& offline = column.add_child(std::make_unique<engine::Button>("Offline mode"));
    offline.set_auto_translate(false);
    offline.pressed.connect(this, [this] { choose_offline(); });

    dev_panel = &panel;
    dev_label = &label;
    dev_offline_button = &offline;
}

void AuthScreen::update_layout() {
    BasePopup::update_layout();
    // After the base class, because the place depends on where the popup's frame has just been
    // put.
    place_dev_panel();
}

void AuthScreen::place_dev_panel() {
    if (!dev_panel || !panel()) return;
    // The frame sits in a full-size centring box, so its rectangle is in popup space.
    const engine::Rect2 frame = panel()->rect();
    const engine::Vec2 want = dev_panel->get_combined_minimum_size();
    const float above = frame.position.y, below = size().y - frame.end().y;
    // Centres the panel in the larger gap, below the frame on a tie. With a height of 800, a frame
    // from 200 to 500 and a panel 100 tall, above is 200 and below is 300, so y = 500 + (300 -
    // 100) / 2 = 600.
    float y = below >= above ? frame.end().y + (below - want.y) / 2 : (above - want.y) / 2;
    // Where neither gap is tall enough the panel may overlap the frame but starts within the
    // popup. The inner max() keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    y = std::clamp(y, 0.0f, std::max(0.0f, size().y - want.y));
    dev_panel->set_position({(size().x - want.x) / 2, y});
    dev_panel->set_size(want);
}

void AuthScreen::choose_offline() {
    if (!_accounts) return;
    // A guest saved by an older version is the guest too: never make a second one.
    std::shared_ptr<Account> guest;
    for (const auto& account : _accounts->list())
        if (!guest && account->is_guest()) guest = account;
    // No server is asked. The guest leaves by the same signal as a signed-in account, and
    // App::choose() then drops the bearer.
    account_chosen.emit(guest ? guest : _accounts->create_or_login(Account::GUEST_EMAIL));
}
