/*
 * Fills the popup with one card per account and turns each card's signals into the picker's own.
 * configure must run before _populate, which reads the account list through _accounts. A long list
 * goes into a scroll whose height follows the width of its column, since a card's height depends
 * on its width.
 */
#include "scripts/shell/player_picker.h"

#include <cmath>

#include "engine/base/translation_server.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/scroll_container.h"
#include "scripts/store/account_banner.h"
#include "scripts/player/accounts.h"
#include "scripts/net/services.h"
#include "scripts/kit/ui_theme.h"

namespace {

constexpr float MIN_HEIGHT_CHANGE = 0.5f;  // smaller changes would re-layout for nothing

}  // namespace

void PlayerPicker::configure(const Services& services) { _accounts = services.accounts; }

std::string PlayerPicker::_popup_title() const { return engine::tr("LOGIN_TITLE"); }

void PlayerPicker::_populate() {
    // Both are fetched before any card is built, as add_card compares each account with them by
    // pointer.
    _leader = _accounts->fish_leader();
    _active = _accounts->get_active();
    engine::VBoxContainer& column = card_column();
    for (const auto& account : _accounts->list()) add_card(column, account);

    add_secondary("PICKER_OTHER_ACCOUNT").pressed.connect(this, [this] { add_account_requested.emit(); });
    add_secondary("COMMON_BACK").pressed.connect(this, [this] { closed.emit(); });
}

engine::VBoxContainer& PlayerPicker::card_column() {
    // Up to three cards go straight into the popup's content, and list_scroll stays null.
    if (int(_accounts->list().size()) <= MAX_VISIBLE_CARDS) return *content_box;

    auto& scroll = content_box->add_child(std::make_unique<engine::ScrollContainer>());
    scroll.set_name("CardScroll");
    scroll.set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::Disabled);
    UITheme::style_scrollbar(scroll.v_scroll_bar());
    // Must be set before the column's resized signal is connected, because fit_scroll uses it
    // unchecked.
    list_scroll = &scroll;

    auto& margin = scroll.add_child(std::make_unique<engine::MarginContainer>());
    margin.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    margin.set_mouse_filter(MouseFilter::Pass);  // drags on the gaps scroll too
    // The crown pokes 14 units past a card's top and right and the trash button 8 past its top and
    // left; these margins hold both.
    for (const char* side : {"margin_left", "margin_top", "margin_right"})
        margin.add_theme_constant_override(side, BADGE_CLEARANCE);
    margin.add_theme_constant_override("margin_bottom", 0);

    auto& column = margin.add_child(std::make_unique<engine::VBoxContainer>());
    column.set_name("Cards");
    column.add_theme_constant_override("separation", CARD_GAP);
    column.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    column.set_mouse_filter(MouseFilter::Pass);
    column.resized.connect(this, [this, &column] { fit_scroll(column.size().x); });
    return column;
}

void PlayerPicker::fit_scroll(float column_width) {
    float card_h = column_width * AccountBanner::ASPECT;
    // Three cards, two gaps and the crown room: cards 100 high give 300 + 28 + 14 = 342.
    float height = MAX_VISIBLE_CARDS * card_h + (MAX_VISIBLE_CARDS - 1) * CARD_GAP + BADGE_CLEARANCE;
    // Setting the height can lay the popup out again and bring control back here; skipping tiny
    // differences lets that settle.
    if (std::abs(list_scroll->custom_minimum_size().y - height) > MIN_HEIGHT_CHANGE)
        list_scroll->set_custom_minimum_size({0, height});
}

void PlayerPicker::add_card(engine::VBoxContainer& column, const std::shared_ptr<Account>& account) {
    auto& card = column.add_child(std::make_unique<PlayerCard>());
    card.set_size_flags_horizontal(SIZE_EXPAND_FILL);
    card.configure(account, account == _leader, account == _active);
    // The handler captures this pointer by value; the card is the column's child and outlives this
    // call.
    PlayerCard* shown = &card;
    card.chosen.connect(this, [this, shown](std::shared_ptr<Account> chosen) { account_selected.emit(chosen, shown); });
    card.delete_requested.connect(this,
                                  [this](std::shared_ptr<Account> doomed) { account_delete_requested.emit(doomed); });
    cards.push_back(shown);
}
