#pragma once
// The map between levels: a winding path on grass with one paw node per level, from level 1
// at the bottom up to LOOKAHEAD levels past the profile's frontier, scrolled so that the
// frontier is in view and the next level's node clear of the player strip. Completed and
// current nodes emit level_chosen; locked ones do nothing. Above the path: the player strip
// with its buy button, the gear (settings), the crown (leaderboard, once the device has seen
// a board) and, in developer builds, the recent updates. On entering the tree it fetches the
// coin packs and the leaderboard in the background so the store and the board open with
// content. Account requests go up as signals.
//
//   auto map = std::make_unique<LevelMap>();
//   map->configure(account, services);          // before it enters the tree
//   map->level_chosen.connect(this, [this](int index) { play(index); });
//   root.add_child(std::move(map));             // builds itself; scrolls at the frame's end
//
// The map is built once, for the profile's level at that moment; show a new map to show
// new progress. A window resize refits it without moving the nodes. Only the nodes near
// the view exist (MapCanvas), so the map costs the same at any level.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/label.h"
#include "engine/core/ref.h"
#include "engine/ui/scroll_container.h"
#include "engine/core/task.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "scripts/shell/leader_row.h"
#include "scripts/shell/map_node.h"
#include "scripts/net/services.h"

class Account;
class AccountBanner;
class LeaderboardPopup;
class MapCanvas;
class SettingsPopup;
class StorePopup;
class WhatsNewPopup;

class LevelMap : public engine::Control {
public:
    static constexpr engine::Color BG_BASE_COLOR = engine::Color::hex(0x9ab539);  // grass under the tile
    static constexpr float FRONTIER_VIEW_FRAC = 0.6f;  // where the current node lands, down the view
    // Room kept between the player strip and the next level's node, and between the
    // current node's plaque and the bottom edge, when the map scrolls to the frontier.
    static constexpr float FRONTIER_CLEARANCE = 8;

    static constexpr const char* PATH_TILE_PATH = "assets/levels_path_tile.png";
    static constexpr const char* NODE_COMPLETED_PATH = "assets/ui/node_red.png";
    static constexpr const char* NODE_CURRENT_PATH = "assets/ui/node_current.png";
    static constexpr const char* NODE_LOCKED_PATH = "assets/ui/node_locked.png";
    static constexpr const char* GLOW_PATH = "assets/ui/node_glow.png";
    static constexpr const char* LOCK_PATH = "assets/ui/lock.png";
    static constexpr const char* PILL_PATH = "assets/ui/level_pill.png";

    // --- The chrome above the path (units)
    static constexpr float TOPBAR_WIDTH_FRAC = 0.82f, TOPBAR_EXTRA_W = 32;  // strip width: frac x view + extra
    static constexpr float TOPBAR_MARGIN = 12;                              // strip from the top edge
    static constexpr float GEAR_SIZE = 48;
    static constexpr float GEAR_MARGIN = 20;  // corner buttons from the screen edges
    static constexpr float LEADER_SIZE = 56;  // crown square
    static constexpr int LEADER_CAPTION_SIZE = 15, LEADER_CAPTION_MIN_SIZE = 10;
    static constexpr float LEADER_CAPTION_MAX_W = 130;
    static constexpr float LEADER_CAPTION_GAP = 2;       // icon to caption
    static constexpr float LEADER_CAPTION_EDGE_PAD = 6;  // nearest a caption comes to the right edge
    static constexpr float LEADER_STACK_GAP = 10;        // crown stack to recent-updates stack
    static constexpr float WHATS_NEW_SIZE = 52, WHATS_NEW_CAPTION_W = 52;
    static constexpr const char* WHATS_NEW_CAPTION = "New";
    static constexpr int WHATS_NEW_CAPTION_SIZE = 15;
    static constexpr float WHATS_NEW_CAPTION_GAP = 2, WHATS_NEW_CAPTION_EDGE_PAD = 6;
    static constexpr int CAPTION_OUTLINE = 4;
    static constexpr float CAPTION_H = LEADER_CAPTION_SIZE + 8;
    static constexpr float LEADER_STACK_H = CAPTION_H + LEADER_CAPTION_GAP + LEADER_SIZE;

    static constexpr const char* GEAR_PATH = "assets/ui/map_gear.png";
    static constexpr const char* CROWN_PATH = "assets/ui/crown.png";
    static constexpr const char* WHATS_NEW_PATH = "assets/ui/whats_new.png";

    // The path tile's file; may be changed before the map enters the tree.
    std::string path_tile = PATH_TILE_PATH;
    // Seconds the pack prefetch waits for App Store prices.
    double ios_prices_timeout_s = 15;
    // Whether the recent-updates button is placed (debug builds and "beta" release builds);
    // may be changed before the map enters the tree.
    bool show_whats_new;

    // A completed or the current node was pressed: its 0-based level index.
    engine::Signal<int> level_chosen;
    // Switch user pressed in the settings popup.
    engine::Signal<> switch_user_requested;
    // A guest pressed buy, sign in on the leaderboard, or log in in the settings popup.
    engine::Signal<> login_requested;
    // Delete account pressed in the settings popup.
    engine::Signal<> delete_account_requested;

    LevelMap();

    // The profile to show and the services to use, before the map enters the tree.
    void configure(std::shared_ptr<Account> account, const Services& services);
    // "completed" below the profile's frontier, "current" at it, "locked" above it.
    std::string node_state(int index) const;

    // --- What the map built (empty before it enters the tree)
    const std::shared_ptr<Account>& account() const { return _account; }
    const std::optional<Services>& services() const { return _services; }
    // The nodes on the path: up to LOOKAHEAD beyond the frontier.
    int node_count() const;
    // Node i's button, plaque number and lock while the node is built (near the view);
    // nullptr for any other node, and for the lock of a node that is not locked. Do not
    // keep them across frames: a scroll frees the nodes that leave the view.
    engine::TextureButton* button(int index) const;
    engine::Label* pill_label(int index) const;
    engine::TextureRect* lock(int index) const;
    // The current node's pulsing glow while that node is built; nullptr without its art.
    engine::TextureRect* glow() const;
    engine::ScrollContainer* scroll() const { return _scroll; }
    MapCanvas* canvas() const { return _canvas; }

    // --- The chrome (nullptr until built; the crown until the device has seen a board)
    AccountBanner* top_panel() const { return _top_panel; }
    engine::Label* name_label() const { return _name_label; }
    engine::Label* fish_label() const { return _fish_label; }
    engine::Label* coin_label() const { return _coin_label; }
    engine::TextureButton* gear_button() const { return _gear_button; }
    engine::TextureButton* leader_button() const { return _leader_button; }
    engine::Label* leader_caption() const { return _leader_caption; }
    engine::TextureButton* whats_new_button() const { return _whats_new_button; }
    engine::Label* whats_new_caption() const { return _whats_new_caption; }
    // What the prefetches brought (empty until they answer).
    const nlohmann::json& cached_packs() const { return _cached_packs; }
    const std::map<std::string, std::string>& cached_ios_prices() const { return _cached_ios_prices; }
    const std::vector<LeaderRow>& cached_leaders() const { return _cached_leaders; }
    // The open popups, nullptr when closed.
    SettingsPopup* settings_popup() const;
    StorePopup* store_popup() const;
    LeaderboardPopup* leaderboard_popup() const;
    WhatsNewPopup* whats_new_popup() const;

    // The entries' actions, as their buttons do. Nothing before the map is built, nor while
    // a popup of the kind is shown.
    void open_settings();
    void open_store();
    void open_leaderboard();
    void open_whats_new();

protected:
    void ready() override;

private:
    // The profile's level; a damaged negative one reads as the first.
    int frontier() const;
    // Node i while it is built, else nullptr.
    MapNode* node(int index) const;

    void build();
    std::unique_ptr<MapNode> make_node(int index);
    void scroll_to_frontier();

    void build_chrome();
    void add_top_panel();
    engine::TextureButton& add_corner_button(const char* name, const char* art_path, float side);
    engine::Label& add_caption(const char* name, const std::string& text, int font_size);
    void build_crown();
    void layout_chrome();
    void layout_crown(engine::Vec2 view, float lift);
    void layout_whats_new(engine::Vec2 view, float lift);

    engine::Task<> prefetch_packs();
    engine::Task<> prefetch_leaders();

    void connect_settings(SettingsPopup& popup);
    void on_locale_selected(int index);
    std::vector<engine::TextureRef> cat_images() const;

    std::shared_ptr<Account> _account;
    std::optional<Services> _services;
    MapNode::Look _look;

    engine::ScrollContainer* _scroll = nullptr;  // children of this map, alive with it
    MapCanvas* _canvas = nullptr;

    // The chrome: descendants of this map, alive with it.
    engine::Control* _chrome = nullptr;
    AccountBanner* _top_panel = nullptr;
    engine::Label* _name_label = nullptr;
    engine::Label* _fish_label = nullptr;
    engine::Label* _coin_label = nullptr;
    engine::TextureButton* _gear_button = nullptr;
    engine::TextureButton* _leader_button = nullptr;
    engine::Label* _leader_caption = nullptr;
    engine::TextureButton* _whats_new_button = nullptr;
    engine::Label* _whats_new_caption = nullptr;

    nlohmann::json _cached_packs = nlohmann::json::array();
    std::map<std::string, std::string> _cached_ios_prices;
    std::vector<LeaderRow> _cached_leaders;

    engine::Ref<SettingsPopup> _settings_popup;
    engine::Ref<StorePopup> _store_popup;
    engine::Ref<LeaderboardPopup> _leaderboard_popup;
    engine::Ref<WhatsNewPopup> _whats_new_popup;
};
