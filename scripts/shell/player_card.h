#pragma once
// One profile in the player picker: a press-anywhere card over a settings-mode player
// strip, a crown badge on the device's fish leader, a "Current" tag on the active profile
// and a trash button at its top left. Its height is locked to ASPECT of its width.
//
//   auto& card = column.add_child(std::make_unique<PlayerCard>());
//   card.configure(account, account == leader, account == active);
//   card.chosen.connect(this, [this](std::shared_ptr<Account> a) { ... });

#include <memory>

#include "engine/ui/button.h"
#include "engine/core/signal.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"

class Account;
class AccountBanner;

class PlayerCard : public engine::Button {
public:
    static constexpr const char* LEADER_BADGE_PATH = "assets/ui/leader_badge.png";
    static constexpr const char* TRASH_PATH = "assets/ui/close_button.png";
    static constexpr float BADGE_PX = 56;
    static constexpr float BADGE_OVERHANG = 14;  // the crown's corner beyond the card's
    static constexpr float BADGE_GAP = 6;        // units between the crown and the tag beside it
    static constexpr float TRASH_PX = 36;
    static constexpr float TRASH_OVERHANG = 8;
    static constexpr float HELD_GREY = 0.92f;
    static constexpr const char* CURRENT_TAG = "Current";
    static constexpr int CURRENT_TAG_FONT = 16;
    static constexpr int DATE_TAG_FONT = 14;
    static constexpr float DATE_TAG_ALPHA = 0.8f;

    // Children, made by configure; they live as long as the card.
    AccountBanner* banner = nullptr;
    engine::Label* score_label = nullptr;             // the banner's fish counter
    engine::TextureRect* avatar_tex = nullptr;        // the banner's portrait
    engine::TextureRect* leader_badge_tex = nullptr;  // the leader's card only
    engine::TextureButton* delete_button = nullptr;

    engine::Signal<std::shared_ptr<Account>> chosen;
    engine::Signal<std::shared_ptr<Account>> delete_requested;  // the card itself is not pressed

    PlayerCard();

    // Builds the card; once, before it enters the tree.
    void configure(std::shared_ptr<Account> account, bool is_leader, bool is_current = false);

    const std::shared_ptr<Account>& account() const { return _account; }
    bool has_crown() const { return leader_badge_tex != nullptr; }
    bool is_current() const { return _is_current; }

private:
    void lock_height();
    void style_tag();
    void add_badge();
    void add_trash();

    std::shared_ptr<Account> _account;
    bool _is_current = false;
};
