#pragma once
// The framed strip that shows one profile: portrait, name, a free trailing tag, the fish
// counter, and either the coin counter with a buy button (MAP, the level map's top bar) or
// the level (SETTINGS: the settings popup, player cards, leaderboard rows). Its height is
// always ASPECT of its width; owners size rows with it. Taps on the strip pass through.
//
//   auto& banner = add_child(std::make_unique<AccountBanner>());
//   banner.configure(account, AccountBanner::Mode::MAP);
//   banner.buy_pressed.connect(this, [this] { open_store(); });
//   banner.refresh();                       // after the profile's coins changed

#include <memory>
#include <string>

#include "engine/ui/label.h"
#include "engine/core/signal.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"

class Account;
namespace engine {
class HBoxContainer;
}

class AccountBanner : public engine::TextureRect {
public:
    enum class Mode { MAP, SETTINGS };

    struct Frac {
        float left, top, width, height;  // fractions of the banner's width and height
    };

    static constexpr float ASPECT = 0.35f;  // height / width
    static constexpr float AVATAR_PX = 56;  // units; icons and the buy button are 0.6 of it
    static constexpr float ICON_PX = AVATAR_PX * 0.6f;
    static constexpr Frac AVATAR_SOCKET_RECT = {0.0588f, 0.1463f, 0.2429f, 0.6941f};
    static constexpr Frac NAME_RECT = {0.32f, 0.128f, 0.63f, 0.286f};
    static constexpr Frac GROOVE_RECT = {0.32f, 0.428f, 0.605f, 0.372f};
    static constexpr float NAME_RIGHT_PULL = 16;  // units the name row's right edge comes in
    static constexpr float GROOVE_PAD = 16;       // units inside the counters row, left and right
    static constexpr int NAME_FONT = 24;          // px
    static constexpr int NAME_MIN_FONT = 16;      // px, smallest fitted name

    static constexpr const char* PANEL_PATH = "assets/ui/map_topbar.png";
    static constexpr const char* FISH_PLATE_PATH = "assets/ui/fish_plate.png";
    static constexpr const char* BUY_PLUS_PATH = "assets/ui/buy_plus.png";

    // Public children an owner may change after configure; null where the mode has none.
    engine::Label* name_label = nullptr;
    engine::Label* trailing_label = nullptr;  // empty at first
    engine::Label* fish_label = nullptr;
    engine::Label* coin_label = nullptr;   // MAP only
    engine::Label* level_label = nullptr;  // SETTINGS only
    engine::TextureRect* avatar_tex = nullptr;

    engine::Signal<> buy_pressed;  // the MAP buy button

    AccountBanner();

    // Builds the whole strip at once (inside the tree or not) and fills it.
    void configure(std::shared_ptr<Account> account, Mode mode);
    // Re-reads the profile's name, fish, coins and level. Nothing before configure.
    void refresh();
    // Fits the name beside the trailing tag: a smaller font first, then cut with "…".
    // Done on every resize and refresh; call it after changing the tag.
    void fit_name();
    // Keeps the name row (and so the trailing tag) `units` clear of the strip's right
    // edge, for a badge hung over the top-right corner. Laid out again on every resize.
    void keep_clear_right(float units);
    Mode mode() const { return _mode; }

private:
    void lock_height();
    // Units the name row's right edge comes in from its anchor, a corner badge allowed for.
    float name_right_pull() const;
    void place_name_row();
    // A row placed over a fraction of the strip, with extra offsets (units) on its edges.
    engine::HBoxContainer& add_row(const Frac& rect, float inset_left, float inset_right, int separation);
    // An icon and its number; the number is returned.
    engine::Label& add_counter(engine::HBoxContainer& row, const char* icon_path);
    void add_buy_button(engine::HBoxContainer& row);
    void add_level(engine::HBoxContainer& row);

    std::shared_ptr<Account> _account;
    std::string _name;                           // the whole name; the label may show it cut
    engine::HBoxContainer* _name_row = nullptr;  // a child: lives as long as the strip
    float _clear_right = 0;
    Mode _mode = Mode::MAP;
    bool _built = false;
};
