#pragma once
// One level's paw on the level map: a button in the art of the level's state, tilted by the
// level's fixed lean; the number plaque hanging upright below it; a lock over a locked node
// and a pulsing glow beneath the current one. The node stands at its centre on the path:
// its items lie around its own origin.
//
//   auto node = std::make_unique<MapNode>(index, MapNode::State::CURRENT, look);
//   node->set_position(center);                 // on the canvas
//   node->button().pressed.connect(owner, [=] { play(index); });
//
// A locked node's button is disabled. The map builds a node when it comes into view and
// frees it when it leaves, so nothing outside the map keeps a node across frames.

#include <string>

#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"

class MapNode : public engine::Control {
public:
    enum class State { COMPLETED, CURRENT, LOCKED };

    static constexpr float LOCK_W = 38;
    static constexpr float GLOW_BRIGHTNESS = 1.35f;  // multiplies the glow's colour
    static constexpr double GLOW_PULSE_SEC = 2.4;    // one full pulse: up, then back
    static constexpr float GLOW_MIN_A = 0.72f;       // the pulse's lowest opacity
    static constexpr float GLOW_SCALE_HI = 1.1f;     // the pulse's largest scale
    static constexpr double GLOW_FPS = 30;           // steps a second: the pulse is too slow to need more
    static constexpr int PILL_FONT_SIZE = 22, PILL_OUTLINE = 3;

    // One picture and its file's size in pixels (zero when the file is missing).
    struct Art {
        engine::TextureRef texture;
        engine::Vec2 size;
        // Height over width; 1 for missing art.
        float aspect() const { return size.x > 0 ? size.y / size.x : 1; }
        static Art load(const std::string& path);
    };
    // The map's art, loaded once and shared by all its nodes.
    struct Look {
        Art completed, current, locked, glow, lock, pill;
        const Art& of(State state) const;
    };
    // How far a node's items reach from its centre, in units: the tilted button above,
    // the plaque below.
    struct Reach {
        float above = 0, below = 0;
    };

    MapNode(int level, State state, const Look& look);

    // The 0-based level index the node stands for.
    int level() const { return _level; }
    engine::TextureButton& button() const { return *_button; }
    engine::Label& pill_label() const { return *_pill_label; }
    // nullptr unless locked (and the lock art exists).
    engine::TextureRect* lock() const { return _lock; }
    // nullptr unless current (and the glow art exists).
    engine::TextureRect* glow() const { return _glow; }

    // The reach of the node of that level drawn in `art`, built or not.
    static Reach reach(int level, const Art& art);

private:
    void add_glow(const Art& glow_art, const Art& node_art);
    void add_button(State state, const Art& art);
    void add_plaque(const Art& pill_art, float node_h);
    void add_lock(const Art& lock_art);

    int _level;
    // Children of this node, alive with it.
    engine::TextureButton* _button = nullptr;
    engine::Label* _pill_label = nullptr;
    engine::TextureRect* _lock = nullptr;
    engine::TextureRect* _glow = nullptr;
};
