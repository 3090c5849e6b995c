#pragma once
// One sprite of the board view: the picture of a cell and everything layered on it (the
// line-cat tilt and chevrons, sparkle glitter, ice and flowers, cube levels, blinking
// selection brackets, cookie bites). It knows nothing of the rules: the view and the replay
// set its state, position, scale and opacity, and write nod_phase / nod_amp every frame
// (and ask for the redraw: they are plain fields).
//
//   auto tile = std::make_unique<Tile>();  tile->set_size({56, 56});
//   tile->set_texture(assets.cat_textures[code]);  tile->set_nod(NodGeometry::AXIS_SHAKE);
//   tile->set_art(assets.tile_art);                 // the overlays, stamps and tilt it shares
//
// [SECTION] Constants
// [SECTION] Cell state: picture, ice, cube, line axis, sparkle, selection
// [SECTION] Cookie bites

#include <array>
#include <memory>
#include <vector>

#include "engine/ui/control.h"
#include "engine/render/material.h"
#include "engine/render/stamp_sheet.h"
#include "engine/render/texture.h"
#include "engine/core/tween.h"
#include "scripts/rules/cell.h"
#include "scripts/play/cloud_arrows.h"
#include "scripts/play/tile_art.h"
#include "scripts/rules/rng.h"

class Tile : public engine::Control {
public:
    // --- Constants
    static constexpr const char* BITE_SHADER_PATH = "scripts/play/cookie_bite.glsl";

    // Fractions are of the tile's width unless said otherwise.
    static constexpr float ICE_ALPHA = 0.8f;
    static constexpr int SPARK_COUNT = 4;
    static constexpr float SPARK_SIZE_MIN = 0.028f;
    static constexpr float SPARK_SIZE_MAX = 0.095f;
    static constexpr float SPARK_LIFE_MIN = 1.3f;  // s
    static constexpr float SPARK_LIFE_MAX = 2.6f;  // s
    static constexpr float SPARK_DISC = 0.5f;
    static constexpr float SPARK_ORIGIN_Y = 0.62f;  // of the height
    static constexpr float SPARK_RISE_MIN = 0.16f;  // of the height
    static constexpr float SPARK_RISE_MAX = 0.38f;
    static constexpr float SPARK_DRIFT = 0.08f;
    static constexpr float SPARK_ALPHA = 0.8f;
    static constexpr float SPARK_GLOW = 0.5f;
    static constexpr float SPARK_TINT_A = 0.1f;
    static constexpr int BITE_MAX = 8;
    static constexpr int BITE_SLOTS = 8;
    static constexpr float BITE_EDGE = 0.47f;
    static constexpr float BITE_ROT_DEG = -42.0f;
    static constexpr float BITE_JIT_DEG = 6.0f;
    static constexpr float BITE_SIZE_SCALE = 0.85f;
    static constexpr float BITE_PEN_SCALE = 0.1f;
    static constexpr float BITE_NOTCH = 0.09f;
    static constexpr float BITE_CHOMP_TIME = 0.15f;  // s
    static constexpr float SEL_INSET = -0.05f;
    static constexpr float SEL_ARM = 0.22f;
    static constexpr float SEL_WIDTH = 0.035f;
    static constexpr float SEL_BLINK_INTERVAL = 4.0f;  // s
    static constexpr float SEL_BLINK_FADE = 0.75f;     // s

    struct BiteVariant {
        float r;    // radius, tile units
        float pen;  // penetration, tile units; positive moves the bite inward
        int teeth;
        float sharp;
    };
    static constexpr std::array<BiteVariant, 8> BITE_VARIANTS{{
        {0.12f, -0.05f, 6, 3.0f},
        {0.16f, -0.06f, 5, 3.2f},
        {0.20f, -0.03f, 9, 2.5f},
        {0.15f, 0.00f, 7, 3.0f},
        {0.18f, 0.03f, 9, 2.9f},
        {0.22f, 0.02f, 11, 2.6f},
        {0.16f, 0.11f, 7, 3.2f},
        {0.20f, 0.09f, 8, 2.5f},
    }};

    struct BiteMark {
        engine::Vec2 center;  // tile units 0..1, x right, y down
        float radius = 0;     // tile units
        int teeth = 0;
        float notch = 0;
        float sharp = 0;
    };

    struct Spark {
        engine::Vec2 position;  // px, where it starts
        float peak = 0;         // px, radius at full twinkle
        float rise = 0;         // px over its life
        float drift = 0;        // px sideways over its life
        float life = 0;         // s
        float age = 0;          // s
        bool warm = false;      // golden, else pale
    };

    // Kept by the view; the tile never reads it.
    Cell grid_pos;
    // Tilt of a line cat, rad: the view advances the phase; amplitude 0.4 idle, 0.75 while
    // detonating, 0 otherwise.
    float nod_phase = 0;
    float nod_amp = 0;

    Tile();

    // --- Cell state
    // The art this tile shares with the rest of its board; not owned here.
    void set_art(std::weak_ptr<TileArt> art) {
        _art = std::move(art);
        queue_redraw();
    }
    void set_texture(engine::TextureRef texture) { change(_texture, texture); }
    const engine::TextureRef& texture() const { return _texture; }
    // 0-2 layers; 2 adds the flower.
    void set_ice(int layers) { change(_ice_layers, layers); }
    int ice_layers() const { return _ice_layers; }
    // 0-3 levels left; 2 adds the flower, 3 the blue bloom under it.
    void set_cube_level(int level) { change(_cube_level, level); }
    int cube_level() const { return _cube_level; }
    // -1 for no line cat, else NodGeometry::AXIS_NOD or AXIS_SHAKE.
    void set_nod(int axis) { change(_nod_axis, axis); }
    int nod_axis() const { return _nod_axis; }

    // Glitter on or off; runs the per-frame spark update only while on.
    void set_sparkle(bool on);
    bool is_sparkle_cat() const { return _sparkle; }
    const std::vector<Spark>& sparks() const { return _sparks; }
    float spark_clock() const { return _spark_clock; }

    // Brackets on (blinking every few seconds) or off; never changes scale or layer.
    void set_selected(bool on);
    bool is_selected() const { return _selected; }
    float selection_alpha() const { return _selection_alpha; }

    // --- Cookie bites
    // Shows min(count, 8) bites laid out by `seed`; a new bite on screen chomps in.
    void set_cookie_bites(int count, int seed);
    void clear_cookie_bites();
    int bite_count() const { return _bite_count; }
    const std::vector<BiteMark>& marks() const { return _marks; }
    float bite_growth() const { return _bite_growth; }
    // The bite shader's material, made on first use; nullptr before.
    const engine::Material* bite_material() const { return _bite_material.get(); }
    // The bites of a cookie with that seed; the marks of count n begin with those of n - 1.
    static std::vector<BiteMark> bite_marks(int count, int seed);

    void draw(engine::Canvas& canvas) override;

protected:
    void process(double delta) override;

private:
    Spark new_spark();
    void push_bite_params();
    void chomp();
    void draw_overlays(engine::Canvas& canvas, const TileArt& art) const;
    void draw_overlay(engine::Canvas& canvas, const engine::TextureRef& texture, float edge_scale, float turn) const;
    void draw_sparkle(engine::Canvas& canvas) const;
    void draw_spark(engine::Canvas& canvas, const Spark& spark) const;
    void draw_chevrons(engine::Canvas& canvas);
    void draw_chevron(engine::Canvas& canvas, const CloudArrows::Chevron& chevron) const;
    void draw_brackets(engine::Canvas& canvas) const;

    std::weak_ptr<TileArt> _art;
    engine::TextureRef _texture;
    int _ice_layers = 0;
    int _cube_level = 0;
    int _nod_axis = -1;
    std::vector<CloudArrows::Chevron> _chevrons;  // reused so a frame does not allocate
    engine::TextureRef _discs;  // the shared soft discs of dots and glows, held while drawing with them
    std::shared_ptr<engine::StampSheet> _stamps;  // the shared stamps, held likewise

    bool _sparkle = false;
    std::vector<Spark> _sparks;
    float _spark_clock = 0;
    Rng _spark_rng;

    bool _selected = false;
    float _selection_alpha = 1;
    engine::Ref<engine::Tween> _blink;

    int _bite_count = 0;
    std::vector<BiteMark> _marks;
    float _bite_growth = 1;
    std::unique_ptr<engine::Material> _bite_material;
    engine::Ref<engine::Tween> _chomp;
};
