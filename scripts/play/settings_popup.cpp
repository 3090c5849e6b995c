/*
 * Shows the player's settings and reports each change as a signal; it does not write to Settings
 * itself. configure copies the current values and builds at once, and _populate then stacks the
 * account banner, the two switches, the language and cat art rows and the action buttons. Every
 * control gets its starting value before its signal is connected, so opening the popup reports no
 * change. Pointers to the controls are kept in members as they are made.
 */
#include "scripts/play/settings_popup.h"

#include <algorithm>

#include "engine/base/translation_server.h"
#include "engine/ui/margin_container.h"
#include "scripts/player/account.h"
#include "scripts/store/account_banner.h"
#include "scripts/kit/candy_toggle.h"
#include "scripts/locale/locale.h"
#include "scripts/kit/segmented_picker.h"
#include "scripts/player/settings.h"

namespace {

// Indexed by cat art variant: the order here is the order of the picker's segments and of the
// number cat_art_selected emits.
constexpr const char* CAT_ART_KEYS[SettingsPopup::CAT_VARIANTS] = {"SETTINGS_CAT_ART_CLASSIC", "SETTINGS_CAT_ART_WOOD",
                                                                   "SETTINGS_CAT_ART_RETRO"};

}  // namespace

void SettingsPopup::configure(std::shared_ptr<Account> account, const Settings& settings, Config config) {
    // A null account is replaced by a default one, because the banner and add_actions use _account
    // without checking it.
    _account = account ? std::move(account) : std::make_shared<Account>();
    _music_on = settings.music_enabled;
    _sfx_on = settings.sfx_enabled;
    _locale = settings.effective_locale();
    // Keeps a stored variant that is out of range from selecting a segment that does not exist: -1
    // becomes 0, and 7 becomes CAT_VARIANTS - 1.
    _cat_art_variant = std::clamp(settings.cat_art_variant, 0, CAT_VARIANTS - 1);
    _config = std::move(config);
    // Has to come last, since _populate reads all the members set above.
    build();
}

std::string SettingsPopup::_popup_title() const { return engine::tr("SETTINGS_TITLE"); }

void SettingsPopup::_populate() {
    auto& banner = content_box->add_child(std::make_unique<AccountBanner>());
    banner.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    banner.configure(_account, AccountBanner::Mode::SETTINGS);
    account_banner = &banner;

    auto& column = content_box->add_child(std::make_unique<engine::VBoxContainer>());
    column.set_name("Settings");
    column.set_mouse_filter(MouseFilter::Ignore);
    column.add_theme_constant_override("separation", COLUMN_SEPARATION);
    music_toggle = &add_switch(column, UITheme::ICON_MUSIC, "SETTINGS_MUSIC", _music_on);
    music_toggle->toggled.connect(this, [this](bool on) { music_toggled.emit(on); });
    sfx_toggle = &add_switch(column, UITheme::ICON_SPARKLE, "SETTINGS_SFX", _sfx_on);
    sfx_toggle->toggled.connect(this, [this](bool on) { sfx_toggled.emit(on); });

    auto& around = column.add_child(std::make_unique<engine::MarginContainer>());
    around.set_mouse_filter(MouseFilter::Ignore);
    around.add_theme_constant_override("margin_top", DIVIDER_SPACE);
    around.add_theme_constant_override("margin_bottom", DIVIDER_SPACE);
    around.add_child(UITheme::divider());

    add_language_row(column);
    add_cat_art_rows(column);
    add_actions();
}

// Adds a row with an optional icon and a label that takes up the spare width, so whatever the
// caller appends to the returned row sits at its right end. The row is named after its label key;
// a null icon_path leaves the icon out.
engine::HBoxContainer& SettingsPopup::add_row(engine::VBoxContainer& column, const char* icon_path,
                                              const char* label_key) {
    auto& row = column.add_child(std::make_unique<engine::HBoxContainer>());
    row.set_name(label_key);
    row.set_mouse_filter(MouseFilter::Ignore);
    row.add_theme_constant_override("separation", ROW_SEPARATION);
    if (icon_path) row.add_child(UITheme::icon(icon_path, ROW_ICON));
    auto& label = row.add_child(std::make_unique<engine::Label>(label_key));  // follows the language
    label.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    label.set_autowrap(true);  // a long name wraps rather than widening the popup
    label.set_vertical_alignment(engine::Label::VAlign::Center);
    label.set_mouse_filter(MouseFilter::Ignore);
    return row;
}

CandyToggle& SettingsPopup::add_switch(engine::VBoxContainer& column, const char* icon_path, const char* label_key,
                                       bool on) {
    auto& toggle = add_row(column, icon_path, label_key).add_child(std::make_unique<CandyToggle>());
    toggle.set_size_flags_vertical(SIZE_SHRINK_CENTER);
    // Set before _populate connects toggled, so the starting state cannot go out as music_toggled
    // or sfx_toggled.
    toggle.set_on(on);
    return toggle;
}

// The options follow the order of Locale::offered(), and locale_selected carries the position in
// that list, not the language code. A listener has to look the code up in the same list.
void SettingsPopup::add_language_row(engine::VBoxContainer& column) {
    auto& option = add_row(column, nullptr, "SETTINGS_LANGUAGE").add_child(std::make_unique<engine::OptionButton>());
    option.set_auto_translate(false);  // each language by its own name
    std::vector<std::string> offered = Locale::offered();
    for (const std::string& code : offered) option.add_item(Locale::endonym(code));
    auto at = std::find(offered.begin(), offered.end(), _locale);
    // A locale that is not on offer falls back to the first entry; one found third in the list
    // selects index 2.
    option.select(at == offered.end() ? 0 : int(at - offered.begin()));
    option.item_selected.connect(this, [this](int idx) { locale_selected.emit(idx); });
    lang_option = &option;
}

void SettingsPopup::add_cat_art_rows(engine::VBoxContainer& column) {
    auto& picker = add_row(column, nullptr, "SETTINGS_CAT_ART").add_child(std::make_unique<SegmentedPicker>());
    std::vector<std::string> names;
    // Translated here, once, so the segments keep the language the popup was built in.
    for (const char* key : CAT_ART_KEYS) names.push_back(engine::tr(key));
    picker.setup(names);
    picker.select_index(_cat_art_variant);
    picker.selected.connect(this, [this](int variant) { cat_art_selected.emit(variant); });
    cat_art_segment = &picker;

    // Without images there is no preview row, and later calls to set_cat_images have nothing to
    // fill.
    if (_config.cat_images.empty()) return;
    auto& cats = column.add_child(std::make_unique<engine::HBoxContainer>());
    cats.set_name("CatPreview");
    cats.set_mouse_filter(MouseFilter::Ignore);
    cats.set_alignment(engine::BoxContainer::Alignment::Center);
    cats.add_theme_constant_override("separation", ROW_SEPARATION);
    for (size_t i = 0; i < _config.cat_images.size(); ++i) {
        auto& cat = cats.add_child(std::make_unique<engine::TextureRect>());
        cat.set_ignore_texture_size(true);
        cat.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
        cat.set_custom_minimum_size({float(CAT_PREVIEW), float(CAT_PREVIEW)});
        cat.set_mouse_filter(MouseFilter::Ignore);
        // The number of previews is fixed here by the images given to configure; set_cat_images
        // only changes their pictures.
        _cat_previews.push_back(&cat);
    }
    set_cat_images(_config.cat_images);
}

// Matches images to previews by position. With 5 previews and 3 images the last two are blanked;
// images beyond the last preview are ignored.
void SettingsPopup::set_cat_images(const std::vector<engine::TextureRef>& cat_images) {
    for (size_t i = 0; i < _cat_previews.size(); ++i)
        _cat_previews[i]->set_texture(i < cat_images.size() ? cat_images[i] : nullptr);
}

void SettingsPopup::add_actions() {
    // Forwards a button's press to one of the popup's signals and returns the button's address for
    // the member that keeps it. Capturing signal by reference reaches the signal passed in, not
    // the parameter, so the handler still works after this lambda has returned.
    auto connect = [this](engine::Button& button, engine::Signal<>& signal) {
        button.pressed.connect(this, [&signal] { signal.emit(); });
        return &button;
    };
    if (_config.show_restart)
        restart_button = connect(add_primary(engine::tr("SETTINGS_RESTART"), false), restart_requested);
    if (_config.show_quit) quit_button = connect(add_secondary(engine::tr("SETTINGS_QUIT")), quit_requested);
    // Everything below concerns the account and is left out as a whole without show_switch_user,
    // including login and account deletion.
    if (!_config.show_switch_user) return;
    switch_user_button = connect(add_secondary(engine::tr("SWITCH_USER")), switch_user_requested);
    // A guest is offered login and anyone else account deletion, so only one of login_button and
    // delete_account_button is set here.
    if (_account->is_guest()) login_button = connect(add_secondary(engine::tr("SETTINGS_LOGIN")), login_requested);
    else
        delete_account_button = connect(add_text_action(engine::tr("SETTINGS_DELETE_ACCOUNT"), UITheme::CHIP_MUTED),
                                        delete_account_requested);
}
