#pragma once
// The move player of a board view: replays the rules' record of one move on the view's
// tiles and emits the view's signals at the moments the flyers and sounds need them. The
// Board already shows the move's end; this only animates. Created by BoardView::setup and
// bound to that view for its life; reached through BoardView::play_move.

#include <memory>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/core/task.h"
#include "scripts/play/board_view.h"
#include "scripts/rules/cell.h"
#include "scripts/rules/rng.h"
#include "scripts/rules/step_record.h"

class BoardEffects {
public:
    static constexpr double POP_TIME = 0.12;
    static constexpr float POP_BURST_RADIUS = 30.0f;
    static constexpr double POP_BURST_TIME = 0.2;
    static constexpr double SWEEP_STAGGER = 0.05;  // s per cell from a line cat; beam pace too
    static constexpr float SLIDE_PX = 32.0f;
    static constexpr double SLIDE_TIME = 0.12;
    static constexpr float DETONATE_AMP = 0.75f;
    static constexpr float CHARGE_SCALE = 1.2f;
    static constexpr float BEAM_CORE_FRAC = 0.28f;
    static constexpr float BEAM_HALO_FRAC = 0.55f;
    static constexpr float BEAM_TAIL_CELLS = 2.5f;
    static constexpr double BEAM_FADE = 0.1;
    static constexpr float BEAM_EDGE_RADIUS = 40.0f;
    static constexpr double SPARKLE_FRONT_TIME = 0.6;
    static constexpr double SPARKLE_FLASH_TIME = 0.06;
    static constexpr int SPARKLE_GLINTS = 4;
    static constexpr double FALL_TIME = 0.18;
    static constexpr double SPAWN_TIME = 0.18;
    static constexpr double SPAWN_FALL_TIME = 0.32;
    static constexpr double SQUASH_TIME = 0.2;
    static constexpr float SQUASH_X = 1.14f, SQUASH_Y = 0.72f;

    // The rainbow vortex.
    static constexpr float VORTEX_LEAN_FRAC = 0.12f;                        // lean-out distance, in tiles
    static constexpr float VORTEX_LEAN_DEG = 7.0f;                          // tip during the lean
    static constexpr double VORTEX_LEAN_MIN = 0.13, VORTEX_LEAN_MAX = 0.2;  // s, a lean's duration
    static constexpr double VORTEX_TIME_SCALE = 1.1;                        // screen s per simulated s
    static constexpr double VORTEX_STAGGER = 0.02;                          // s per mover, farthest first
    static constexpr double VORTEX_CENTER_COLLAPSE = 0.15;                  // s, crush plus fade of the centre
    static constexpr float VORTEX_SHOCK_RADIUS = 80.0f;                     // px, the ring's final radius
    static constexpr float VORTEX_PULSE_SCALE = 1.18f;                      // centre's pulse as a mover arrives
    static constexpr double VORTEX_PULSE_TIME = 0.18;                       // s, out and back
    static constexpr float VORTEX_WINDUP_BACK_DEG = 24.0f;                  // centre's wind-back before the spin
    static constexpr double VORTEX_WINDUP_TIME = 0.18;                      // s, wind-back plus its hold

    // When one cat drawn into a vortex starts, how long it leans out and how long (simulated)
    // its orbit runs.
    struct VortexMover {
        double stagger = 0;  // s
        double lean = 0;     // s
        double cap = 0;      // simulated s
    };

    explicit BoardEffects(BoardView& view) : _view(view) {}
    BoardEffects(const BoardEffects&) = delete;
    BoardEffects& operator=(const BoardEffects&) = delete;

    // Returns when the whole replay has finished; a refused move (!ok) slides out and back
    // and announces nothing. Freeing the view ends it quietly.
    engine::Task<> play_move(Cell a, Cell b, bool ok, std::vector<StepRecord> steps);
    // When the last mover has landed: the centre's crush waits for it. 0 without movers.
    static double vortex_hold(const std::vector<VortexMover>& movers);

private:
    friend struct BoardEffectsPeer;

    // One step record, to its end.
    engine::Task<> _play_step(StepRecord step);
    // Moves a node to target over seconds, quadratic ease-out.
    static void _slide(engine::Control& node, engine::Vec2 target, double seconds);

    struct Clear {
        std::vector<Cell> cleared;
        std::vector<int> colors;
        std::vector<BoardView::FishCell> fish;
    };

    // A cat drawn into a vortex: its tile, offsets from the centre cell's corner, its seed.
    struct Orbiter {
        engine::Ref<Tile> tile;
        Cell cell;
        engine::Vec2 rel;    // px
        engine::Vec2 start;  // rel leaned out, px
        int seed = 0;
        VortexMover timing;
    };
    // The pulses a centre is given as movers arrive, stopped by its crush.
    using Pulses = std::shared_ptr<std::vector<engine::Ref<engine::Tween>>>;

    engine::Task<> swap_slide(Cell a, Cell b);
    // Two swapped rainbows: one vortex per rainbow, all at once, until the last has ended.
    engine::Task<> double_vortex(const StepRecord& step);
    // A rainbow fired with line cats: the line part is swept first, then the rest is drawn
    // into the rainbow.
    engine::Task<> sweep_then_vortex(const StepRecord& step, const Clear& clear);
    // The cleared cats spiral into the rainbow at centre, which spins and is crushed; then the
    // step's fish leave the centre as one school behind a ring.
    engine::Task<> single_vortex(const Clear& clear, Cell centre, const std::vector<Cell>& ice, int points);
    std::vector<Orbiter> orbiters(const std::vector<Cell>& cleared, Cell centre) const;
    void fly(const Orbiter& mover, engine::Vec2 centre, double hold, const engine::Ref<Tile>& centre_tile,
             const Pulses& pulses);
    void spin_centre(Tile& tile, double hold, double crush, double rebound, const Pulses& pulses);
    void vortex_ring_and_school(Cell centre, const Clear& clear, int points, double hold, double crush, double rebound);
    void collect_obstacles(const StepRecord& step);
    void collect_cookies(const StepRecord& step);
    engine::Task<> sweep(const StepRecord& step, const Clear& clear, const BoardView::SweepPlan& plan);
    engine::Task<> sparkle_wave(const StepRecord& step, const Clear& clear);
    engine::Task<> falls(const std::vector<StepRecord::Fall>& moves);
    engine::Task<> refills(const std::vector<StepRecord::Spawn>& spawns);

    void show_ice(const std::vector<Cell>& cells);
    void charge_up(Cell cell);
    void beam(engine::Vec2 origin, Cell dir, int cells, double duration);
    void pop_ring(engine::Vec2 at, double delay);
    void impact_ring(engine::Vec2 at, double delay);
    void streak(engine::Vec2 at, Cell dir, double delay);
    void diamond_wave(engine::Vec2 at, float stride, float far);
    void glint(engine::Vec2 at, double delay);
    // cat_cleared after delay, when fish holds cell.
    void fish_at(const Clear& clear, Cell cell, int color, engine::Vec2 offset, int points, double delay);
    void free_tiles(const std::vector<Cell>& cells);
    engine::Vec2 tile_center(Cell cell) const;
    // Every wait of the replay is bound to the view: once it is freed, the replay and the
    // move awaiting it never resume.
    engine::Task<> wait(double seconds);

    BoardView& _view;
    Rng _rng{0x9e3779b9};
};
