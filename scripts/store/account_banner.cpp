/*
 * Lays out one profile as a strip whose parts are anchored by fractions, so they follow its width.
 * The first configure builds the children and each call ends in refresh, which copies the
 * profile's values into the labels. A resize fixes the height, then moves the name row's right
 * edge, then fits the name, since each step uses the one before. The name's room depends on the
 * trailing label and on the space kept clear for a badge, so a change to either calls for a new
 * fit.
 */
#include "scripts/store/account_banner.h"

#include <algorithm>
#include <optional>

#include "engine/ui/box_container.h"
#include "engine/base/translation_server.h"
#include "scripts/player/account.h"
#include "scripts/store/avatar_art.h"
#include "scripts/kit/ui_theme.h"

namespace {

using engine::Control;

constexpr int NUMBER_FONT = 22;
constexpr int NUMBER_OUTLINE = 3;
constexpr int CELL_SEPARATION = 6;
constexpr int NAME_SEPARATION = 8;
// Cut to a whole number of pixels: 33.6 * 2 = 67.2 gives 67.
constexpr int ICON_TEX_PX = int(AccountBanner::ICON_PX * 2);  // sharp on a 2x window

void anchor_to(Control& control, const AccountBanner::Frac& r) {
    // Anchors are edges, so left and width are added for the right one. For the name row that is
    // 0.32 + 0.63 = 0.95: on a strip 400 wide it runs from 128 to 380, before offsets.
    control.set_anchor(Control::Side::Left, r.left);
    control.set_anchor(Control::Side::Top, r.top);
    control.set_anchor(Control::Side::Right, r.left + r.width);
    control.set_anchor(Control::Side::Bottom, r.top + r.height);
}

engine::Label& add_bold_label(engine::HBoxContainer& row, const engine::Color& color, int size) {
    auto& label = row.add_child(std::make_unique<engine::Label>());
    label.set_auto_translate(false);
    label.set_vertical_alignment(engine::Label::VAlign::Center);
    label.add_theme_color_override("font_color", color);
    label.add_theme_font_size_override("font_size", size);
    if (auto bold = UITheme::bold_font()) label.add_theme_font_override("font", *bold);
    return label;
}

engine::Label& add_number(engine::HBoxContainer& row) {
    auto& label = row.add_child(std::make_unique<engine::Label>());
    label.set_auto_translate(false);
    label.set_vertical_alignment(engine::Label::VAlign::Center);
    if (auto bold = UITheme::bold_font()) UITheme::style_level_label(label, *bold, NUMBER_FONT, NUMBER_OUTLINE);
    return label;
}

engine::HBoxContainer& add_cell(engine::HBoxContainer& row) {
    auto& cell = row.add_child(std::make_unique<engine::HBoxContainer>());
    cell.add_theme_constant_override("separation", CELL_SEPARATION);
    cell.set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
    // Cells share the row's spare width, which spreads the counters out.
    cell.set_size_flags_horizontal(Control::SIZE_EXPAND_FILL);
    return cell;
}

}  // namespace

AccountBanner::AccountBanner() {
    set_mouse_filter(MouseFilter::Ignore);
    set_stretch_mode(Stretch::Scale);
    set_ignore_texture_size(true);
    resized.connect(this, [this] {
        lock_height();
        place_name_row();
        fit_name();
    });
}

// Depends on the width alone, so the resize this may cause asks for the same height again. A width
// of 400 gives 140.
void AccountBanner::lock_height() { set_custom_minimum_size({0, size().x * ASPECT}); }

float AccountBanner::name_right_pull() const {
    // The anchor already leaves some space at the right, and only the shortfall is added. At width
    // 400 it leaves 20: keeping 50 clear needs a pull of 30, while keeping 30 clear needs 10 and
    // so stays at the usual 16.
    const float beyond_anchor = (1 - NAME_RECT.left - NAME_RECT.width) * size().x;
    return std::max(NAME_RIGHT_PULL, _clear_right - beyond_anchor);
}

void AccountBanner::place_name_row() {
    // Negative, because a right offset counts outwards from the anchor.
    if (_name_row) _name_row->set_offset(Side::Right, -name_right_pull());
}

void AccountBanner::keep_clear_right(float units) {
    _clear_right = units;
    place_name_row();
    fit_name();
}

void AccountBanner::configure(std::shared_ptr<Account> account, Mode mode) {
    _account = std::move(account);
    _mode = mode;
    // The children are made once. A later call puts another profile's values into the same labels.
    if (!_built) {
        _built = true;
        set_texture(UITheme::shared_tex(PANEL_PATH));

        auto& avatar = add_child(std::make_unique<engine::TextureRect>(AvatarArt::portrait()));
        avatar.set_stretch_mode(Stretch::KeepAspectCentered);
        avatar.set_ignore_texture_size(true);
        avatar.set_mouse_filter(MouseFilter::Ignore);
        anchor_to(avatar, AVATAR_SOCKET_RECT);
        avatar_tex = &avatar;

        auto& names = add_row(NAME_RECT, 0, NAME_RIGHT_PULL, NAME_SEPARATION);
        _name_row = &names;
        name_label = &add_bold_label(names, UITheme::TEXT_BROWN, NAME_FONT);
        auto& spacer = names.add_child(std::make_unique<Control>());
        spacer.set_mouse_filter(MouseFilter::Ignore);
        // The spacer takes the slack between the two labels and so pushes the trailing tag to the
        // right end.
        spacer.set_size_flags_horizontal(SIZE_EXPAND_FILL);
        trailing_label = &add_bold_label(names, UITheme::TEXT_BROWN, NAME_FONT);

        auto& counters = add_row(GROOVE_RECT, GROOVE_PAD, GROOVE_PAD, 14);
        fish_label = &add_counter(counters, FISH_PLATE_PATH);
        if (_mode == Mode::MAP) {
            coin_label = &add_counter(counters, UITheme::COIN_PATH);
            add_buy_button(counters);
        } else {
            add_level(counters);
        }
    }
    refresh();
}

engine::HBoxContainer& AccountBanner::add_row(const Frac& rect, float inset_left, float inset_right, int separation) {
    auto& row = add_child(std::make_unique<engine::HBoxContainer>());
    row.set_mouse_filter(MouseFilter::Ignore);
    row.add_theme_constant_override("separation", separation);
    anchor_to(row, rect);
    row.set_offset(Side::Left, inset_left);
    // Both insets are given as inward distances, hence the change of sign on this side.
    row.set_offset(Side::Right, -inset_right);
    return row;
}

engine::Label& AccountBanner::add_counter(engine::HBoxContainer& row, const char* icon_path) {
    auto& cell = add_cell(row);
    auto& icon = cell.add_child(std::make_unique<engine::TextureRect>(UITheme::icon_tex(icon_path, ICON_TEX_PX)));
    icon.set_stretch_mode(Stretch::KeepAspectCentered);
    icon.set_ignore_texture_size(true);
    icon.set_custom_minimum_size({ICON_PX, ICON_PX});
    icon.set_size_flags_vertical(SIZE_SHRINK_CENTER);
    icon.set_mouse_filter(MouseFilter::Ignore);
    return add_number(cell);
}

void AccountBanner::add_buy_button(engine::HBoxContainer& row) {
    auto& buy = row.add_child(std::make_unique<engine::TextureButton>());
    buy.set_texture_normal(UITheme::icon_tex(BUY_PLUS_PATH, ICON_TEX_PX));
    buy.set_stretch_mode(Stretch::KeepAspectCentered);
    buy.set_ignore_texture_size(true);
    buy.set_custom_minimum_size({ICON_PX, ICON_PX});
    buy.set_size_flags_vertical(SIZE_SHRINK_CENTER);
    // Keeps keyboard focus off the button.
    buy.set_focus_mode(FocusMode::None);
    buy.pressed.connect(this, [this] { buy_pressed.emit(); });
}

void AccountBanner::add_level(engine::HBoxContainer& row) {
    auto& cell = add_cell(row);
    add_bold_label(cell, UITheme::TEXT_SECONDARY, NUMBER_FONT).set_text("Lv");
    level_label = &add_number(cell);
}

void AccountBanner::refresh() {
    if (!_built || !_account) return;
    // The guest's name is translated here, as the label has automatic translation off.
    _name = _account->is_guest() ? engine::tr("GUEST_NAME") : _account->display_name();
    fit_name();
    fish_label->set_text(UITheme::group_thousands(_account->total_fish));
    // Each mode builds only one of these two labels, so both are checked.
    if (coin_label) coin_label->set_text(UITheme::group_thousands(_account->coins));
    // The stored level counts from zero: 0 is shown as 1.
    if (level_label) level_label->set_text(std::to_string(_account->current_level + 1));
}

void AccountBanner::fit_name() {
    if (!name_label) return;
    // Starts again from the whole name at full size, so a strip that has grown wider gets back
    // what was cut earlier.
    name_label->set_text(_name);
    name_label->add_theme_font_size_override("font_size", NAME_FONT);
    // At width 400 with a tag 40 wide: 252 - 16 - 8 - 40 = 188 units for the name.
    const float room =
        size().x * NAME_RECT.width - name_right_pull() - NAME_SEPARATION - trailing_label->get_minimum_size().x;
    std::optional<engine::Font> font = name_label->get_theme_font();
    if (room <= 0 || !font) return;  // not laid out yet
    UITheme::fit_label_font(*name_label, room, NAME_FONT, NAME_MIN_FONT);
    const float px = float(name_label->get_theme_font_size());
    // The smaller font was enough. Otherwise the name is cut at the size just reached.
    if (font->measure(px, _name).x <= room) return;
    std::string cut = _name;
    // The mark is measured along with the text, so the result fits with it included.
    while (!cut.empty() && font->measure(px, cut + "…").x > room) {
        // Whole characters: the trailing bytes of a UTF-8 sequence, then its lead.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        if (!cut.empty()) cut.pop_back();
    }
    // If not even one character fits, the mark stands alone.
    name_label->set_text(cut + "…");
}
