#pragma once
// The one settings popup of the game, opened from the gear of the level map and of the play
// screen: the player strip, music and sound switches, the language, the cat art with a look
// at the current set's cats, and the opener's actions. It changes nothing itself: every
// choice is a signal, and the opener stores, applies and saves it.
//
//   auto popup = std::make_unique<SettingsPopup>();
//   popup->configure(account, *services.settings,   // the map's actions
//                    {.show_restart = false, .show_quit = false, .show_switch_user = true, .cat_images = cats});
//   auto& shown = add_child(std::move(popup));
//   shown.music_toggled.connect(this, [this](bool on) { ... });
//
// It is built by configure, so its controls exist before it is added.

#include <memory>
#include <vector>

#include "engine/ui/option_button.h"
#include "engine/render/texture.h"
#include "scripts/kit/base_popup.h"

class Account;
class AccountBanner;
class CandyToggle;
class SegmentedPicker;
class Settings;

class SettingsPopup : public BasePopup {
public:
    static constexpr int COLUMN_SEPARATION = 11;
    static constexpr int ROW_SEPARATION = 8;
    static constexpr int ROW_ICON = 26;       // px
    static constexpr int DIVIDER_SPACE = 16;  // px above and below the fish divider
    static constexpr int CAT_PREVIEW = 40;    // px, each cat of the current set
    static constexpr int CAT_VARIANTS = 3;    // classic, wood, retro

    engine::Signal<bool> music_toggled;
    engine::Signal<bool> sfx_toggled;
    engine::Signal<int> locale_selected;   // an index into Locale::offered()
    engine::Signal<int> cat_art_selected;  // 0 classic, 1 wood, 2 retro
    engine::Signal<> restart_requested;
    engine::Signal<> quit_requested;
    engine::Signal<> switch_user_requested;
    engine::Signal<> login_requested;
    engine::Signal<> delete_account_requested;

    // The opener's actions and the current set's cats; the defaults are the play screen's.
    struct Config {
        bool show_restart = true;
        bool show_quit = true;
        bool show_switch_user = false;               // with the login (guests) or the account deletion
        std::vector<engine::TextureRef> cat_images;  // under the cat art choice; an empty entry shows nothing
    };

    // Descendants made by configure; nullptr before, and the actions when not shown.
    AccountBanner* account_banner = nullptr;
    CandyToggle* music_toggle = nullptr;
    CandyToggle* sfx_toggle = nullptr;
    engine::OptionButton* lang_option = nullptr;
    SegmentedPicker* cat_art_segment = nullptr;
    engine::Button* restart_button = nullptr;
    engine::Button* quit_button = nullptr;
    engine::Button* switch_user_button = nullptr;
    engine::Button* login_button = nullptr;           // guests, with the switch-user row
    engine::Button* delete_account_button = nullptr;  // signed-in profiles, with that row

    // Stores the values and builds the whole popup.
    void configure(std::shared_ptr<Account> account, const Settings& settings, Config config);
    // Shows other cats under the cat art choice, after the opener switched the set.
    void set_cat_images(const std::vector<engine::TextureRef>& cat_images);

protected:
    std::string _popup_title() const override;
    bool _closes_on_backdrop() const override { return true; }
    void _populate() override;

private:
    // A row of the settings column: the icon (none for an empty path) and the label key
    // taking the free width; the row's control is appended by the caller.
    engine::HBoxContainer& add_row(engine::VBoxContainer& column, const char* icon_path, const char* label_key);
    CandyToggle& add_switch(engine::VBoxContainer& column, const char* icon_path, const char* label_key, bool on);
    void add_language_row(engine::VBoxContainer& column);
    void add_cat_art_rows(engine::VBoxContainer& column);
    void add_actions();

    std::shared_ptr<Account> _account;
    bool _music_on = false;
    bool _sfx_on = true;
    std::string _locale;
    int _cat_art_variant = 0;
    Config _config;
    std::vector<engine::TextureRect*> _cat_previews;  // descendants: live as long as the popup
};
