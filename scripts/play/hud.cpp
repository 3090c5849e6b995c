/*
 * Lays out the round's trays, level number, gear and two priced buttons, and shows the state of
 * the rules in them. configure() comes first, then build(), then refresh() whenever the rules or
 * the level have changed. Presses only leave as signals; nothing is paid or changed on the board
 * here. The score and goal figures are the HUD's own running counts, raised through set_score and
 * bump_goal_slot, so they can trail behind the rules until the caller brings them up.
 */
#include "scripts/play/hud.h"

#include "engine/base/log.h"
#include "engine/ui/box_container.h"
#include "scripts/rules/board.h"
#include "scripts/rules/economy.h"
#include "scripts/kit/safe_area.h"
#include "scripts/play/shared_textures.h"
#include "scripts/kit/ui_theme.h"

namespace {

constexpr float EDGE = 20;          // px, bottom-left rows and priced buttons from the edges
// The gear below reaches 20 + 48 = 68 px, which leaves 6 px between the two rows.
constexpr float LEVEL_ROW_UP = 74;  // px, level number's bottom above the HUD's bottom
constexpr float GEAR_PX = 48;
constexpr int GEAR_SEPARATION = 9;
constexpr int LEVEL_SEPARATION = 4;
constexpr float BUTTON_PX = 72;
constexpr float BUTTON_SCALE = 0.8f;
constexpr engine::Vec2 TAG_POSITION{60, 16};  // in the button's own units: right of the icon, clear of the edge
constexpr engine::Vec2 TAG_ROW_POSITION{18.72f, 7.5f};  // in the tag's own units
constexpr int TAG_SEPARATION = 3;
constexpr int COIN_PX = 25;
constexpr int PRICE_FONT = 22;
constexpr int PRICE_OUTLINE = 4;
constexpr engine::Color WHITE{1, 1, 1, 1};

// Anchors a control at its parent's bottom-left corner, its bottom `up` px above the edge.
void anchor_bottom_left(engine::Control& control, float left, float up) {
    using Side = engine::Control::Side;
    // Opposite offsets are equal, so the control starts with no size and takes its content's size,
    // growing upwards from the bottom line.
    control.set_anchor(Side::Top, 1);
    control.set_anchor(Side::Bottom, 1);
    control.set_offset(Side::Left, left);
    control.set_offset(Side::Right, left);
    control.set_offset(Side::Top, -up);
    control.set_offset(Side::Bottom, -up);
    control.set_grow_vertical(engine::Control::Grow::Begin);
}

// An index outside the list, such as a colour of -1, gives no texture instead of reading past the
// end.
engine::TextureRef texture_at(const std::vector<engine::TextureRef>& textures, int index) {
    return index >= 0 && index < int(textures.size()) ? textures[index] : nullptr;
}

}  // namespace

// Call before build(), which takes the rainbow button's picture from the assets; without them that
// button has no texture.
void Hud::configure(std::shared_ptr<GameLogic> logic, std::shared_ptr<GameAssets> assets) {
    _logic = std::move(logic);
    _assets = std::move(assets);
}

void Hud::build() {
    set_mouse_filter(MouseFilter::Ignore);
    set_anchors_preset(Preset::FullRect);
    for (Side side : {Side::Left, Side::Top, Side::Right}) set_offset(side, 0);
    // Only the bottom is inset here, which lifts everything anchored to it. The hanging trays add
    // the top inset to their own ropes, so insetting the top as well would count it twice.
    set_offset(Side::Bottom, -SafeArea::bottom(*this));

    _build_gear();
    _build_level_number();
    _step_tray = &add_child(std::make_unique<StepTray>());
    _goal_tray1 = &add_child(std::make_unique<GoalTray>());
    _goal_tray2 = &add_child(std::make_unique<GoalTray>());
    _score_tray = &add_child(std::make_unique<ScoreTray>());

    engine::TextureRef rainbow = _assets ? texture_at(_assets->cat_textures, Board::RAINBOW) : nullptr;
    _booster =
        _build_priced_booster(std::move(rainbow), -BOTTOM_BTN_DX, Economy::RAINBOW_BOOSTER_COST, booster_requested);
    _reroll = _build_priced_booster(SharedTextures::load(UITheme::REROLL_ICON_PATH), BOTTOM_BTN_DX,
                                    Economy::REROLL_COST, reroll_requested);
}

void Hud::_build_gear() {
    auto& row = add_child(std::make_unique<engine::HBoxContainer>());
    row.set_name("GearRow");
    row.add_theme_constant_override("separation", GEAR_SEPARATION);
    anchor_bottom_left(row, EDGE, EDGE);
    auto& gear = row.add_child(std::make_unique<engine::TextureButton>());
    gear.set_name("Gear");
    gear.set_texture_normal(SharedTextures::load(GEAR_TEXTURE_PATH));
    gear.set_ignore_texture_size(true);
    gear.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    gear.set_custom_minimum_size({GEAR_PX, GEAR_PX});
    gear.pressed.connect(this, [this] { settings_requested.emit(); });
}

void Hud::_build_level_number() {
    const std::optional<engine::Font> bold = UITheme::bold_font();
    auto& row = add_child(std::make_unique<engine::HBoxContainer>());
    row.set_mouse_filter(MouseFilter::Ignore);
    row.add_theme_constant_override("separation", LEVEL_SEPARATION);
    anchor_bottom_left(row, EDGE, LEVEL_ROW_UP);
    auto& number = row.add_child(std::make_unique<engine::Label>());
    number.set_auto_translate(false);
    // The word is a translation key and keeps auto-translation, unlike the number beside it.
    auto& word = row.add_child(std::make_unique<engine::Label>("COMMON_LEVEL"));
    word.set_size_flags_vertical(SIZE_SHRINK_CENTER);
    if (bold) {
        UITheme::style_level_label(number, *bold, LEVEL_NUM_FONT, LEVEL_OUTLINE);
        UITheme::style_level_label(word, *bold, LEVEL_WORD_FONT, LEVEL_OUTLINE);
    }
    _level_label = &number;
}

// Builds a button centred dx px from the middle of the bottom edge; the sign of dx also decides
// which way the tag faces. The price is written once, here. The press handler keeps a reference to
// on_pressed, so that signal must live as long as the button.
Hud::PricedBooster Hud::_build_priced_booster(engine::TextureRef texture, float dx, int cost,
                                              engine::Signal<>& on_pressed) {
    auto& button = add_child(std::make_unique<engine::TextureButton>());
    button.set_texture_normal(std::move(texture));
    button.set_ignore_texture_size(true);
    button.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    button.set_anchor(Side::Left, 0.5f);
    button.set_anchor(Side::Right, 0.5f);
    button.set_anchor(Side::Top, 1);
    button.set_anchor(Side::Bottom, 1);
    button.set_offset(Side::Left, dx - BUTTON_PX / 2);
    button.set_offset(Side::Right, dx + BUTTON_PX / 2);
    button.set_offset(Side::Top, -EDGE - BUTTON_PX);
    button.set_offset(Side::Bottom, -EDGE);
    // Scaling about the bottom centre shrinks 72 px to 57.6 while the button stays 20 px above the
    // edge and centred on dx.
    button.set_pivot_offset({BUTTON_PX / 2, BUTTON_PX});
    button.set_scale({BUTTON_SCALE, BUTTON_SCALE});
    button.pressed.connect(this, [&on_pressed] { on_pressed.emit(); });

    auto& tag =
        button.add_child(std::make_unique<engine::TextureRect>(SharedTextures::load(UITheme::BOOSTER_TAG_PATH)));
    tag.set_name("PriceTag");
    tag.set_mouse_filter(MouseFilter::Ignore);
    tag.set_ignore_texture_size(true);
    tag.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCentered);
    // Each tag hangs on the outer side of its icon, away from the other button.
    const bool outer_left = dx < 0;
    // Both tags overlap the unscaled button by 12 px: the right one starts at x 60, the left one
    // ends at 72 - 60 = 12.
    tag.set_position(outer_left ? engine::Vec2{BUTTON_PX - TAG_POSITION.x - BOOSTER_TAG_SIZE.x, TAG_POSITION.y}
                                : TAG_POSITION);
    tag.set_size(BOOSTER_TAG_SIZE);
    tag.set_pivot_offset(BOOSTER_TAG_SIZE * 0.5f);
    tag.set_rotation(HangingTray::deg(outer_left ? -BOOSTER_TAG_ROT : BOOSTER_TAG_ROT));
    if (outer_left) tag.set_scale({-1, 1});  // the string hole towards the icon

    auto& row = tag.add_child(std::make_unique<engine::HBoxContainer>());
    row.set_name("PriceRow");
    row.set_mouse_filter(MouseFilter::Ignore);
    row.add_theme_constant_override("separation", TAG_SEPARATION);
    row.set_position(TAG_ROW_POSITION);
    if (outer_left) {
        // Mirrored back about its own centre: it reads the right way, beside the hole.
        row.set_scale({-1, 1});
        // The row's width is known only once its coin and price are laid out, so the pivot is set
        // again at each resize; a stale pivot would shift the mirrored row sideways.
        row.resized.connect(&row, [&row] { row.set_pivot_offset(row.size() * 0.5f); });
    }
    auto& coin = row.add_child(UITheme::icon(UITheme::COIN_PATH, COIN_PX));
    auto& price = row.add_child(std::make_unique<engine::Label>(engine::format("%d", cost)));
    price.set_name("Price");
    price.set_auto_translate(false);
    price.add_theme_color_override("font_color", WHITE);
    price.add_theme_color_override("font_outline_color", UITheme::TEXT_BROWN);
    price.add_theme_constant_override("outline_size", PRICE_OUTLINE);
    if (auto bold = UITheme::bold_font()) price.add_theme_font_override("font", *bold);
    price.add_theme_font_size_override("font_size", PRICE_FONT);
    return {.button = &button, .coin = &coin};
}

// Gives the middle of the coin icon in global coordinates, or the zero point when the coin or the
// button is gone.
engine::Vec2 Hud::PricedBooster::coin_global() const {
    const engine::TextureRect* icon = coin.get();
    return icon && button ? icon->to_global(icon->size() * 0.5f) : engine::Vec2{};
}

// Brings everything but the score tray in line with the rules. The helpers for goal icons and tray
// places use _logic unchecked and rely on the test made here.
void Hud::refresh() {
    if (!_logic) {
        engine::log_error("Hud.refresh: no rules configured");
        return;
    }
    if (StepTray* steps = _step_tray.get()) steps->set_value(_logic->moves_left);
    // Level indices count from 0, so index 0 is shown as 1.
    if (engine::Label* label = _level_label.get(); label && current_level)
        label->set_text(engine::format("%d", current_level->index + 1));
    _refresh_goal_icons();
    _refresh_goal_counts();
    _place_goal_trays();
    refresh_booster();
    refresh_reroll();
}

// CLEAR_TOTAL borrows the rainbow cat's picture, the same one the booster button uses. The switch
// has no default, so a goal without a case falls through to the error log and gets no icon.
engine::TextureRef Hud::_goal_icon(Goal goal, int color) const {
    if (!_assets) return nullptr;
    switch (goal) {
        case Goal::CLEAR_ICE: return _assets->tile_art->ice;
        case Goal::SCORE: return _assets->fish;
        case Goal::COLLECT_COLOR: return color >= 0 ? texture_at(_assets->cat_textures, color) : nullptr;
        case Goal::CLEAR_TOTAL: return texture_at(_assets->cat_textures, Board::RAINBOW);
        case Goal::CLEAR_CUBES: return texture_at(_assets->cat_textures, Board::CUBE);
        case Goal::CLEAR_COOKIES: return _assets->cookie_goal;
    }
    engine::log_error("goal HUD: unhandled goal %d", static_cast<int>(goal));
    return nullptr;
}

void Hud::_refresh_goal_icons() {
    if (GoalTray* first = _goal_tray1.get()) first->set_icon(_goal_icon(_logic->goal.kind, _logic->goal.color));
    GoalTray* second = _goal_tray2.get();
    if (second && _logic->has_second_goal()) second->set_icon(_goal_icon(_logic->goal2.kind, _logic->goal2.color));
}

void Hud::_refresh_goal_counts() {
    if (!_logic) return;
    if (GoalTray* first = _goal_tray1.get())
        first->set_goal(_logic->goal.kind == Goal::SCORE ? _shown_score : _shown_goal, _logic->goal.target);
    GoalTray* second = _goal_tray2.get();
    if (second && _logic->has_second_goal()) second->set_goal(_shown_goal2, _logic->goal2.target);
}

// A single goal tray hangs in the middle, two hang DUAL_TRAY_DX to either side. Without a second
// goal its tray is only hidden and keeps its last icon and count, which are set again when a level
// has one.
void Hud::_place_goal_trays() {
    const bool two = _logic->has_second_goal();
    if (GoalTray* first = _goal_tray1.get()) first->set_center_offset(two ? -DUAL_TRAY_DX : 0);
    if (GoalTray* second = _goal_tray2.get()) {
        second->set_visible(two);
        second->set_center_offset(DUAL_TRAY_DX);
    }
}

void Hud::_set_available(const PricedBooster& priced, bool available) {
    engine::TextureButton* button = priced.button.get();
    // A busy button belongs to the action in flight; its owner refreshes it afterwards.
    if (!button || UITheme::is_busy(*button)) return;
    button->set_disabled(!available);
    button->set_modulate(available ? WHITE : DISABLED_TINT);
}

void Hud::refresh_booster() {
    // The rainbow booster is offered only while the board holds fewer than MAX_RAINBOWS.
    if (_logic) _set_available(_booster, _logic->board->count_rainbows() < GameLogic::MAX_RAINBOWS);
}

void Hud::refresh_reroll() {
    // With no cat cell on the board there is nothing to reroll.
    if (_logic) _set_available(_reroll, !_logic->cat_cells().empty());
}

// Also refreshes the goal counts, because for a score goal the goal tray shows what is left of the
// same figure.
void Hud::set_score(int v) {
    _shown_score = v;
    if (ScoreTray* tray = _score_tray.get()) tray->set_value(v);
    _refresh_goal_counts();
}

// Any slot but 2 counts for the first goal, so the 0 that goal_slot_for returns for no match must
// not be passed in.
void Hud::bump_goal_slot(int slot) {
    ++(slot == 2 ? _shown_goal2 : _shown_goal);
    _refresh_goal_counts();
}

// Only clears the figures; the labels keep the old numbers until the next refresh() or
// set_score(). The drop to 0 does not swing a goal tray, which reacts only to a rise.
void Hud::reset() {
    _shown_score = 0;
    _shown_goal = 0;
    _shown_goal2 = 0;
}

// Gives the goal slot a cat of this colour counts for: 1, 2, or 0 for none. The first goal is
// asked first, and as CLEAR_TOTAL it takes every colour, so the second goal is reached only when
// the first does not match.
int Hud::goal_slot_for(int color) const {
    if (!_logic) return 0;
    if (_logic->goal.kind == Goal::COLLECT_COLOR && color == _logic->goal.color) return 1;
    if (_logic->goal.kind == Goal::CLEAR_TOTAL) return 1;
    if (_logic->has_second_goal() && color == _logic->goal2.color) return 2;
    return 0;
}

// When both goals are of the same kind the first one is returned.
int Hud::goal_slot_for_kind(Goal g) const {
    if (!_logic) return 0;
    if (_logic->goal.kind == g) return 1;
    if (_logic->has_second_goal() && _logic->goal2.kind == g) return 2;
    return 0;
}

// Slot 2 without a second goal, like any other slot, falls back to the first tray, so the result
// is null only when that tray does not exist, as before build().
GoalTray* Hud::goal_tray(int slot) const {
    GoalTray* second = _goal_tray2.get();
    if (slot == 2 && second && _logic && _logic->has_second_goal()) return second;
    return _goal_tray1.get();
}
