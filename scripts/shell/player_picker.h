#pragma once
// The popup in which the player chooses a profile of this device: one card per profile in
// the profiles file's order, then "another account" and "back". It only reports; its owner
// signs in, deletes or opens the sign-in popup, and closes it for fresh content.
//
//   auto picker = std::make_unique<PlayerPicker>();
//   picker->configure(services);
//   auto& shown = add_child(std::move(picker));
//   shown.account_selected.connect(this, [this](std::shared_ptr<Account> a, PlayerCard* card) { ... });

#include <memory>
#include <vector>

#include "scripts/kit/base_popup.h"
#include "scripts/shell/player_card.h"

class Accounts;
struct Services;
namespace engine {
class ScrollContainer;
}

class PlayerPicker : public BasePopup {
public:
    static constexpr int MAX_VISIBLE_CARDS = 3;
    static constexpr int CARD_GAP = 14;
    static constexpr int BADGE_CLEARANCE = 14;  // room above the first card for its crown

    // Made by the build; they live as long as the picker.
    std::vector<PlayerCard*> cards;                  // file order
    engine::ScrollContainer* list_scroll = nullptr;  // only above MAX_VISIBLE_CARDS profiles

    // The card is passed so that the owner can show it busy while it signs in.
    engine::Signal<std::shared_ptr<Account>, PlayerCard*> account_selected;
    engine::Signal<> add_account_requested;
    engine::Signal<std::shared_ptr<Account>> account_delete_requested;

    // Before it enters the tree.
    void configure(const Services& services);

protected:
    std::string _popup_title() const override;
    void _populate() override;

private:
    // The column the cards go into: the content column, or one inside a scroll.
    engine::VBoxContainer& card_column();
    // Shows exactly MAX_VISIBLE_CARDS cards of a column that wide, with their gaps and crown room.
    void fit_scroll(float column_width);
    void add_card(engine::VBoxContainer& column, const std::shared_ptr<Account>& account);

    std::shared_ptr<Accounts> _accounts;
    std::shared_ptr<Account> _leader, _active;
};
