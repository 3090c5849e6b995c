#pragma once
// The one popup for signing in and registering: e-mail, password and consent to the terms
// and the privacy policy; the server's login-or-register call decides which it is. On
// success the profile is synchronised and reported with `account_chosen`; the owner then
// closes or replaces the popup. Debug and beta builds hide a developer panel (the server in
// use, an offline mode) behind three taps on the title.
//
//   auto popup = std::make_unique<AuthScreen>();
//   popup->prefill_email = cached.email;            // optional: shown locked
//   popup->configure(services);
//   auto& auth = add_child(std::move(popup));
//   auth.account_chosen.connect(this, [this](std::shared_ptr<Account> a) { route(a); });

#include <functional>
#include <memory>
#include <string>

#include "engine/ui/check_box.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/rich_text_label.h"
#include "engine/core/task.h"
#include "scripts/kit/base_popup.h"
#include "scripts/net/services.h"

class Account;

class AuthScreen : public BasePopup {
public:
    static constexpr float FIELD_H = 80;           // px, field height
    static constexpr float FIELD_ICON = 44;        // px, icon square
    static constexpr float FIELD_ICON_INSET = 30;  // px, icon's distance from the field's right edge
    static constexpr const char* EMAIL_ICON_PATH = "assets/ui/icon_email.png";
    static constexpr const char* LOCK_ICON_PATH = "assets/ui/icon_lock.png";
    static constexpr int FIELD_FONT = 24;      // px
    static constexpr int CONSENT_INDENT = 16;  // px
    static constexpr int CONSENT_FONT = 13;    // px
    static constexpr int ERROR_FONT = 12;      // px
    static constexpr int DEV_TAPS = 3;         // title taps that toggle the developer panel
    static constexpr float DEV_PANEL_W = 400;  // px

    // An e-mail shown locked; "" for none. Set before the popup enters the tree.
    std::string prefill_email;
    // Opens a web address; the system browser unless an owner replaces it before entering the tree.
    std::function<bool(const std::string&)> open_url_hook;

    // Takes the profiles, the server API and the synchroniser; before entering the tree.
    void configure(const Services& services);

    // The player is signed in and the profile synchronised, or offline mode was chosen.
    engine::Signal<std::shared_ptr<Account>> account_chosen;

    // Sends the form as the submit pill does. Nothing is sent while a submit is in flight.
    engine::Task<> submit();

    // Children, made by the build (nullptr before); they live as long as the popup.
    engine::LineEdit* email_field = nullptr;
    engine::LineEdit* password_field = nullptr;
    engine::TextureRect* email_icon = nullptr;
    engine::TextureRect* password_icon = nullptr;
    engine::HBoxContainer* consent_row = nullptr;
    engine::CheckBox* consent_check = nullptr;
    engine::RichTextLabel* consent_text = nullptr;
    engine::Label* error_label = nullptr;
    // The address of a page no browser could be opened on, to copy; nullptr until then.
    engine::LineEdit* link_address_field = nullptr;
    engine::Button* submit_button = nullptr;
    engine::Button* back_button = nullptr;
    // The developer panel while shown, else nullptr.
    engine::PanelContainer* dev_panel = nullptr;
    engine::Label* dev_label = nullptr;
    engine::Button* dev_offline_button = nullptr;

protected:
    std::string _popup_title() const override;
    void _populate() override;
    void handle_input(const engine::InputEvent& event) override;
    void update_layout() override;

private:
    engine::LineEdit& add_field(const char* placeholder, const char* icon_path, engine::TextureRect*& icon);
    void add_consent_row();
    void add_error_line();
    void open_link(const std::string& target);
    void show_link_address(const std::string& url);
    void show_error(const std::string& text);
    void tap_title();
    void toggle_dev_panel();
    // Puts the developer panel in the larger gap beside the popup's frame, off the fields.
    void place_dev_panel();
    void choose_offline();

    std::shared_ptr<Accounts> _accounts;
    engine::Ref<Api> _api;
    std::shared_ptr<ProfileSync> _sync;
    int _title_taps = 0;
};
