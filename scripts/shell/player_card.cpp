/*
 * Assembles a profile card from an account strip, which gives it its look, and a frameless button
 * around it, which takes the press. The constructor wires the button's own signals; configure then
 * stores the account and builds the children, and the outgoing signals carry that account. The
 * strip's labels and portrait are borrowed and restyled here, not made anew.
 */
#include "scripts/shell/player_card.h"

#include "scripts/player/account.h"
#include "scripts/store/account_banner.h"
#include "scripts/store/avatar_art.h"
#include "scripts/kit/ui_theme.h"

namespace {

constexpr int BADGE_TEX_PX = int(PlayerCard::BADGE_PX * 2);  // sharp on a 2x window
constexpr int TRASH_TEX_PX = int(PlayerCard::TRASH_PX * 2);

}  // namespace

PlayerCard::PlayerCard() {
    set_name("PlayerCard");
    set_flat(true);
    set_focus_mode(FocusMode::None);
    // With an empty box for each state the button paints no frame; the grey tint below is the
    // press feedback.
    for (std::string_view state : {"normal", "hover", "pressed", "hover_pressed", "disabled", "focus"})
        add_theme_stylebox_override(state, engine::StyleBox());
    resized.connect(this, [this] { lock_height(); });
    button_down.connect(this, [this] { set_modulate({HELD_GREY, HELD_GREY, HELD_GREY, 1}); });
    button_up.connect(this, [this] { set_modulate({1, 1, 1, 1}); });
    pressed.connect(this, [this] { chosen.emit(_account); });
}

// Height follows from width, so it is set again at each resize; a minimum width of 0 leaves the
// width to the parent.
void PlayerCard::lock_height() { set_custom_minimum_size({0, size().x * AccountBanner::ASPECT}); }

void PlayerCard::configure(std::shared_ptr<Account> account, bool is_leader, bool is_current) {
    // The banner pointer doubles as the "built" mark: a second call changes nothing, not even the
    // account.
    if (banner) return;  // built already
    _account = std::move(account);
    _is_current = is_current;

    auto& strip = add_child(std::make_unique<AccountBanner>());
    strip.set_anchors_preset(Preset::FullRect);
    strip.configure(_account, AccountBanner::Mode::SETTINGS);
    banner = &strip;
    score_label = strip.fish_label;
    avatar_tex = strip.avatar_tex;
    // Reads banner, avatar_tex, _account and _is_current, so it must come after all four are set.
    style_tag();

    if (is_leader) add_badge();
    add_trash();
}

void PlayerCard::style_tag() {
    engine::Label& tag = *banner->trailing_label;
    if (_is_current) {
        avatar_tex->set_texture(AvatarArt::portrait_green());
        tag.set_text(CURRENT_TAG);
        tag.add_theme_font_size_override("font_size", CURRENT_TAG_FONT);
        tag.add_theme_color_override("font_color", UITheme::TEXT_SECONDARY);
        return;
    }
    // Any card but the current one shows when it was last played, so its account must not be null.
    banner->name_label->add_theme_color_override("font_color", UITheme::CHIP_MUTED);
    tag.set_text(UITheme::format_month_day(_account->last_played_at));
    tag.add_theme_font_size_override("font_size", DATE_TAG_FONT);
    tag.add_theme_color_override("font_color", UITheme::TEXT_SECONDARY.with_alpha(DATE_TAG_ALPHA));
}

void PlayerCard::add_badge() {
    auto& badge = add_child(std::make_unique<engine::TextureRect>(UITheme::icon_tex(LEADER_BADGE_PATH, BADGE_TEX_PX)));
    badge.set_name("LeaderBadge");
    badge.set_ignore_texture_size(true);
    badge.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    badge.set_mouse_filter(MouseFilter::Ignore);
    // Hung from the top-right corner, poking out past it.
    badge.set_anchor(Side::Left, 1);
    badge.set_anchor(Side::Right, 1);
    // From the card's right edge the crown runs from -42 to +14, and from its top edge from -14 to
    // 42: a 56 unit square.
    badge.set_offset(Side::Left, BADGE_OVERHANG - BADGE_PX);
    badge.set_offset(Side::Right, BADGE_OVERHANG);
    badge.set_offset(Side::Top, -BADGE_OVERHANG);
    badge.set_offset(Side::Bottom, BADGE_PX - BADGE_OVERHANG);
    leader_badge_tex = &badge;
    // The crown covers 42 units of the strip; with the gap, 48 are kept free.
    banner->keep_clear_right(BADGE_PX - BADGE_OVERHANG + BADGE_GAP);
}

void PlayerCard::add_trash() {
    auto& trash = add_child(std::make_unique<engine::TextureButton>());
    trash.set_name("Trash");
    trash.set_texture_normal(UITheme::icon_tex(TRASH_PATH, TRASH_TEX_PX));
    trash.set_ignore_texture_size(true);
    trash.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    trash.set_focus_mode(FocusMode::None);
    // With the anchors left at the top-left corner, the button spans -8 to 28 both ways.
    trash.set_offset(Side::Left, -TRASH_OVERHANG);
    trash.set_offset(Side::Top, -TRASH_OVERHANG);
    trash.set_offset(Side::Right, TRASH_PX - TRASH_OVERHANG);
    trash.set_offset(Side::Bottom, TRASH_PX - TRASH_OVERHANG);
    trash.pressed.connect(this, [this] { delete_requested.emit(_account); });
    delete_button = &trash;
}
