#pragma once
// The board on the play screen: one Tile per occupied cell of the Board, fitted to the
// viewport's width and centred on the playable cells, pointer presses and drags turned into
// taps and swap requests, and the signals the flyers, the combo pop-up and the sounds follow
// while a move is replayed. It holds no rules: the Board is the truth and reconcile() brings
// the tiles back into line with it after anything changed it.
//
//   view.setup(board, assets.cat_textures, assets.backing);  view.set_cookie_texture(...);
//   view.set_tile_art(assets.tile_art);
//   screen.add_child(...);  view.center();  view.reconcile();   // again after every change
//
// [SECTION] Constants, records and signals
// [SECTION] Set-up, geometry, sprite map
// [SECTION] Fit, centre, reconcile
// [SECTION] Cookies, spawns, recolour wave, replay
// [SECTION] Step-record readers

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/ui/control.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/render/texture.h"
#include "scripts/rules/board.h"
#include "scripts/play/board_layout.h"
#include "scripts/rules/cell.h"
#include "scripts/rules/step_record.h"
#include "scripts/play/tile.h"

class BoardEffects;

class BoardView : public engine::Control {
public:
    // --- Constants, records and signals
    static constexpr float TILE_SIZE = 64;          // px, native tile edge
    static constexpr float GAP = 4;                 // px, native gap between tiles
    static constexpr float CELL = TILE_SIZE + GAP;  // px, native stride
    static constexpr float BACKING_GAP = 2;         // px off the stride for a backing square, unscaled
    static constexpr engine::Color HOLLOW_TINT{0.6f, 0.66f, 0.6f, 1};  // the backing of an empty cell
    static constexpr float FIT_MARGIN = 24.0f;                         // px kept free on each side
    static constexpr double SWAP_TIME = 0.16;                          // s, swap slide and spring-home
    static constexpr double REROLL_RING_DELAY = 0.045;                 // s per ring of the recolour wave
    static constexpr double REROLL_POP_TIME = 0.18;                    // s, pop of one recoloured tile
    static constexpr float REROLL_POP_SCALE = 1.18f;
    static constexpr float IDLE_AMP = 0.4f;   // rad, tilt of an idle line cat
    static constexpr float NOD_SPEED = 4.2f;  // rad/s, phase speed of that tilt
    static constexpr float MIN_SCALE = 0.1f;
    static constexpr float MAX_SCALE = 1.0f;
    static constexpr Cell NO_CELL = {-1, -1};
    static constexpr float PEEL_FALLBACK_RADIUS = 0.16f;  // of the cookie span, for a cookie without bites

    // Where a cookie lost its newest bite, in viewport coordinates.
    struct CookieBite {
        engine::Vec2 global;
        float radius = 0;  // px
    };
    // Where a refilled cat enters: above its column's top, or fading in at its own cell.
    struct SpawnStart {
        engine::Vec2 start;  // view coordinates
        bool fade = false;
    };
    // A cleared cell that gives birth to a fish.
    struct FishCell {
        Cell pos;
        int col = 0;
        bool operator==(const FishCell&) const = default;
    };
    struct ClearedCells {
        std::vector<Cell> cleared;
        std::vector<int> colors;  // aligned with cleared
    };
    // One rainbow of a double-rainbow swap: the centre first, then the cats of its colour.
    struct VortexGroupPlan {
        Cell center;
        std::vector<Cell> cleared;
        std::vector<int> colors;
        std::vector<FishCell> fish;
    };
    // Which line cat reaches a cleared cell first: how far, and from which way ((0, 0): none).
    struct SweepReach {
        int dist = 0;
        Cell dir = {0, 0};
    };
    using SweepPlan = std::map<Cell, SweepReach>;
    struct SweepVortexParts {
        ClearedCells line;
        ClearedCells vortex;
    };
    struct FishSplit {
        std::vector<FishCell> line;
        std::vector<FishCell> vortex;
    };

    engine::Signal<Cell> cell_tapped;
    engine::Signal<Cell, Cell> swap_dragged;
    // global_center, points, color, formation_index, formation_size (0 for a lone fish).
    engine::Signal<engine::Vec2, int, int, int, int> cat_cleared;
    engine::Signal<engine::Vec2> ice_collected;
    engine::Signal<engine::Vec2> cube_collected;
    engine::Signal<engine::Vec2, float> cookie_collected;  // bite centre, bite radius (px)
    engine::Signal<engine::Vec2, int> cookie_burst;        // block centre, its layers
    engine::Signal<int> combo_advanced;                    // 1-based wave of the move
    engine::Signal<> combo_ended;
    engine::Signal<int> special_fired;  // a Special kind

    BoardView();
    ~BoardView() override;

    // --- Set-up, geometry, sprite map
    // Once, before the view enters the tree. textures: indexed by cell value (0-4 cats,
    // 5 rainbow, 6 cube); a missing entry leaves that picture empty.
    void setup(std::shared_ptr<const Board> board, std::vector<engine::TextureRef> textures,
               engine::TextureRef backing = nullptr);
    void set_cat_textures(std::vector<engine::TextureRef> textures) { _cat_textures = std::move(textures); }
    const std::vector<engine::TextureRef>& cat_textures() const { return _cat_textures; }
    void set_cookie_texture(engine::TextureRef texture) { _cookie_texture = std::move(texture); }
    // The overlays, stamps and tilt every tile of this board shares (GameAssets::tile_art).
    void set_tile_art(std::weak_ptr<TileArt> art);
    const std::shared_ptr<const Board>& board() const { return _board; }
    BoardEffects* effects() const { return _effects.get(); }

    const BoardLayout& layout() const { return _layout; }
    engine::Vec2 cell_pos(Cell p) const { return _layout.cell_pos(p); }
    float tile_size() const { return _layout.tile; }
    // Two tiles and the gap between them.
    float cookie_span() const { return _layout.tile + _layout.cell; }
    // Viewport coordinates of a cell's tile centre.
    engine::Vec2 cell_global_center(Cell cell) const;
    // The cell under a point in view coordinates; NO_CELL off the grid, on a void or without a board.
    Cell cell_at_point(engine::Vec2 point) const;

    Tile* tile_at(Cell pos) const;
    // Sets the entry as is; a tile it held stays where it is (a swap puts it elsewhere).
    void set_sprite(Cell p, Tile* tile);
    // Sets the entry and frees a different tile it still held, which nothing else would free.
    void replace_sprite(Cell p, Tile* tile);
    // Drops the entry and keeps the tile.
    void detach_sprite(Cell p);
    // Frees the tile if it still exists and drops the entry. At once: not from the tile's own tween.
    void free_sprite(Cell p);
    // A new tile for p at its cell, in the view and the map.
    Tile& make_sprite(Cell p);
    void clear_selection();
    // Cells that have a tile, board order.
    int sprite_count() const;

    bool is_input_locked() const { return _input_locked; }
    // Read when a press begins: a gesture already under way runs to its end.
    void set_input_locked(bool on) { _input_locked = on; }
    bool is_showing_backing() const { return _show_backing; }
    void set_show_backing(bool on) { change(_show_backing, on); }
    // Slides two tiles back to their own cells, as after a drag that did not commit.
    void send_home(Cell a, Cell b);

    // --- Fit, centre, reconcile
    // Fits to the viewport's width, re-lays every tile and centres the playable cells.
    void center();
    // Makes the sprite map match the Board; fits but does not move the view.
    void reconcile();

    // --- Cookies, spawns, recolour wave, replay
    // Shows the cookie's bites as the Board has them now and answers where the newest one is.
    CookieBite peel_cookie_bite(Cell anchor);
    std::map<Cell, SpawnStart> spawn_starts(const std::vector<StepRecord::Spawn>& spawns) const;
    // Each listed tile takes the Board's picture for its cell with a pop, ring by ring from
    // center; on_done once, after the last pop.
    void wave_recolor(const std::vector<Cell>& cells, Cell center, std::function<void()> on_done);
    // Replays a move (a refused one when !ok); returns when the replay has finished.
    engine::Task<> play_move(Cell a, Cell b, bool ok, std::vector<StepRecord> steps);

    // --- Step-record readers
    // Which Special kind a step fires; Special::NONE when it fires none.
    static int special_kind_for_step(const StepRecord& step);
    // The cleared cells that give birth to a fish: neither rainbows nor fired specials.
    static std::vector<FishCell> fish_cells(const StepRecord& step);
    static std::vector<VortexGroupPlan> vortex_groups_plan(const StepRecord& step);
    static SweepVortexParts partition_sweep_vortex(const std::vector<Cell>& cleared, const std::vector<int>& colors,
                                                   const SweepPlan& plan, Cell center);
    static FishSplit split_fish_by_sweep(const std::vector<FishCell>& fish, const SweepPlan& plan);

    // Line-cat phase seed of a cell, so neighbouring line cats tilt out of step.
    static float phase_seed(Cell p);
    static int cookie_bite_seed(Cell anchor) { return anchor.x * 101 + anchor.y * 337 + 7; }

    void draw(engine::Canvas& canvas) override;

protected:
    void process(double delta) override;
    void handle_input(const engine::InputEvent& event) override;

private:
    int playable_columns() const;
    void fit();
    void place_tile(Tile& tile) const;
    void reset_look(Tile& tile, Cell p) const;
    engine::TextureRef texture_for(int code) const;
    void reconcile_cookie(Tile& tile, Cell anchor);
    void reconcile_cell(Tile& tile, Cell pos);
    Tile& tile_for(Cell p);
    bool playable_neighbour(Cell from, Cell dir) const;
    void on_press(const engine::PointerEvent& event);
    void on_drag(const engine::PointerEvent& event);
    void on_release(const engine::PointerEvent& event);
    void rest_tile(Cell p);
    void preview(float fraction);
    void slide_home(Cell p, int slot);
    void finish_springs();
    void recolor_tile(Cell p);

    std::shared_ptr<const Board> _board;
    std::vector<engine::TextureRef> _cat_textures;
    engine::TextureRef _cookie_texture;
    std::weak_ptr<TileArt> _tile_art;
    engine::TextureRef _backing_texture;
    std::array<engine::Ref<Tile>, Board::CELLS> _sprites;  // by Board::index
    bool _show_backing = true;
    bool _input_locked = false;
    BoardLayout _layout;
    std::unique_ptr<BoardEffects> _effects;

    // Gesture: idle (no press cell), pressed, dragging (a direction).
    Cell _press_cell = NO_CELL;
    int _press_pointer = 0;
    engine::Vec2 _press_point;
    Cell _drag_dir = {0, 0};
    // The two tiles of the last drag that did not commit, sliding back to their cells.
    struct Spring {
        Cell cell = NO_CELL;
        engine::Ref<engine::Tween> tween;
    };
    std::array<Spring, 2> _springs;
};
