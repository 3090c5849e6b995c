#pragma once
// The map between levels: a winding path on grass with one paw node per level, from level 1
// at the bottom up to LOOKAHEAD levels past the profile's frontier, scrolled so that the
// frontier is in view. Completed and current nodes emit level_chosen; locked ones do nothing.
//
//   auto map = std::make_unique<LevelMap>();
//   map->configure(account, services);          // before it enters the tree
//   map->level_chosen.connect(this, [this](int index) { play(index); });
//   root.add_child(std::move(map));             // builds itself; scrolls at the frame's end
//
// The map is built once, for the profile's level at that moment; show a new map to show
// new progress. A window resize refits it without moving the nodes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/scroll_container.h"
#include "engine/texture_button.h"
#include "engine/texture_rect.h"
#include "scripts/services.h"

class Account;
class MapCanvas;

class LevelMap : public engine::Control {
public:
    static constexpr engine::Color BG_BASE_COLOR = engine::Color::hex(0x9ab539);  // grass under the tile
    static constexpr float LOCK_W = 38;
    static constexpr float GLOW_BRIGHTNESS = 1.35f;  // multiplies the glow's colour
    static constexpr double GLOW_PULSE_SEC = 2.4;    // one full pulse: up, then back
    static constexpr float GLOW_MIN_A = 0.72f;       // the pulse's lowest opacity
    static constexpr float GLOW_SCALE_HI = 1.1f;     // the pulse's largest scale
    static constexpr int PILL_FONT_SIZE = 22, PILL_OUTLINE = 3;
    static constexpr float FRONTIER_VIEW_FRAC = 0.6f;  // where the current node lands, down the view

    static constexpr const char* PATH_TILE_PATH = "assets/levels_path_tile.png";
    static constexpr const char* NODE_COMPLETED_PATH = "assets/ui/node_red.png";
    static constexpr const char* NODE_CURRENT_PATH = "assets/ui/node_current.png";
    static constexpr const char* NODE_LOCKED_PATH = "assets/ui/node_locked.png";
    static constexpr const char* GLOW_PATH = "assets/ui/node_glow.png";
    static constexpr const char* LOCK_PATH = "assets/ui/lock.png";
    static constexpr const char* PILL_PATH = "assets/ui/level_pill.png";

    // The path tile's file; may be changed before the map enters the tree.
    std::string path_tile = PATH_TILE_PATH;

    // A completed or the current node was pressed: its 0-based level index.
    engine::Signal<int> level_chosen;

    LevelMap();

    // The profile to show and the services to use, before the map enters the tree.
    void configure(std::shared_ptr<Account> account, const Services& services);
    // "completed" below the profile's frontier, "current" at it, "locked" above it.
    std::string node_state(int index) const;

    // --- What the map built (empty before it enters the tree)
    const std::shared_ptr<Account>& account() const { return _account; }
    const std::optional<Services>& services() const { return _services; }
    int node_count() const { return int(_buttons.size()); }
    // Node i's button, plaque number and lock; nullptr outside the map or, for the
    // lock, on a node that is not locked. A node far from the view is out of the tree
    // (is_inside_tree() false) but alive as long as the map.
    engine::TextureButton* button(int index) const;
    engine::Label* pill_label(int index) const;
    engine::TextureRect* lock(int index) const;
    // The current node's pulsing glow; nullptr without its art.
    engine::TextureRect* glow() const { return _glow; }
    engine::ScrollContainer* scroll() const { return _scroll; }
    MapCanvas* canvas() const { return _canvas; }

protected:
    void ready() override;

private:
    struct Art {
        engine::TextureRef texture;
        engine::Vec2 size;  // the file's pixels; zero when missing
        // Height over width; 1 for missing art.
        float aspect() const { return size.x > 0 ? size.y / size.x : 1; }
    };
    static Art load_art(const std::string& path);
    // The profile's level; a damaged negative one reads as the first.
    int frontier() const;

    void build();
    void add_node(int index, engine::Vec2 center);
    // Each node's items go into its slot on the canvas, in drawing order.
    void add_glow(engine::Control& slot, engine::Vec2 center, const Art& node_art);
    void add_plaque(engine::Control& slot, int index, engine::Vec2 center, float node_h);
    void add_lock(engine::Control& slot, int index, engine::Vec2 center);
    void scroll_to_frontier();

    std::shared_ptr<Account> _account;
    std::optional<Services> _services;
    Art _completed, _current, _locked, _glow_art, _lock_art, _pill;

    engine::ScrollContainer* _scroll = nullptr;  // children of this map, alive with it
    MapCanvas* _canvas = nullptr;
    // By index. They live in the canvas's slots, which it keeps alive in or out of the tree.
    std::vector<engine::TextureButton*> _buttons;
    std::vector<engine::Label*> _pill_labels;
    std::vector<engine::TextureRect*> _locks;  // nullptr where not locked
    engine::TextureRect* _glow = nullptr;
};
