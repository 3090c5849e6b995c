#pragma once
// The card shown when a round ends: win or loss, the profile's fish after a win (counted up
// by the win burst as the fish land), the paid continue after a loss, and the pill to go
// on. The owner frees it after `dismissed` (next or retry) or `continue_requested`.
//
//   auto& panel = overlay.add_child(std::make_unique<ResultPanel>());
//   panel.configure({.won = false, .fish_before = account.total_fish, .fish_gained = logic.score,
//                    .show_continue = true, .continue_enabled = can_pay,
//                    .continue_cost = cost, .continue_moves = moves});
//   panel.build();
//   panel.continue_requested.connect(this, [this] { buy_continue(); });

#include <cstdint>

#include "scripts/play/wood_card.h"

class ResultPanel : public WoodCard {
public:
    static constexpr int TITLE_ICON = 44;  // px
    static constexpr int TITLE_FONT = 40;  // px
    static constexpr int TITLE_SEPARATION = 10;
    static constexpr int FISH_ICON = 34;  // px
    static constexpr int FISH_FONT = 30;  // px
    static constexpr int FISH_SEPARATION = 8;
    static constexpr int CONTINUE_TOP = 16;   // px above the continue pill
    static constexpr int CONTINUE_FONT = 26;  // px
    static constexpr int CONTINUE_COIN = 28;  // px
    static constexpr int CONTINUE_SEPARATION = 8;
    // Multiplies an unaffordable continue with its offer, so it reads as out of reach.
    static constexpr engine::Color CONTINUE_DISABLED_TINT{0.85f, 0.85f, 0.85f, 0.5f};

    // What the card shows; every field defaults to zero.
    struct Config {
        bool won = false;
        int64_t fish_before = 0;        // the profile's total before the round's fish were added
        int64_t fish_gained = 0;        // the round's score
        bool show_continue = false;     // the paid continue; counts only for a loss
        bool continue_enabled = false;  // whether the continue can be bought
        int continue_cost = 0;          // coins
        int continue_moves = 0;         // moves the continue adds
    };

    ResultPanel();

    // The continue pill was pressed (never together with `dismissed`).
    engine::Signal<> continue_requested;

    // Before build.
    void configure(const Config& config);

    bool won() const { return _config.won; }
    int64_t fish_before() const { return _config.fish_before; }
    int64_t fish_gained() const { return _config.fish_gained; }
    bool shows_continue() const { return _config.show_continue; }

    // The fish total after a win; nullptr after a loss and before build. The win burst
    // rewrites its text as fish land; the panel never changes it.
    engine::Label* fish_count_label() const { return _fish_count; }
    // The continue pill; nullptr when the continue is not shown and before build.
    engine::Button* continue_button() const { return _continue; }

    // Sets anew, in the current language, the texts the panel translated itself (the
    // continue offer); the others follow the language by themselves.
    void retranslate();

protected:
    void _populate() override;

private:
    void add_title();
    void add_fish_row();
    void add_continue();

    Config _config;                        // show_continue already false for a win
    engine::Label* _fish_count = nullptr;  // descendants: live as long as the panel
    engine::Button* _continue = nullptr;
    engine::Label* _continue_moves_label = nullptr;
};
