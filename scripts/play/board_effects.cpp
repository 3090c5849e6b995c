/*
 * Replays the recorded steps of a move on the board view with tweens, short-lived drawn marks and
 * signals. play_move runs the steps one after another; _play_step picks one clearing effect from
 * the step's content, then lets the remaining tiles fall and the new ones arrive. A clearing
 * effect starts its animations together, each with its own delay, waits once for the longest and
 * only then frees the tiles. Tiles are found through the view by cell, so each phase depends on
 * the one before having freed or moved its sprites.
 */
#include "scripts/play/board_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "scripts/play/beam_plan.h"
#include "scripts/play/effect_mark.h"
#include "scripts/rules/specials.h"
#include "scripts/play/sweep_clear.h"
#include "scripts/play/vortex_sim.h"
#include "scripts/kit/ui_theme.h"

namespace {

using Kind = StepRecord::Detonation::Kind;
using engine::Vec2;

constexpr int CIRCLE_SEGMENTS = 48;
constexpr engine::Color WHITE{1, 1, 1, 1};
constexpr engine::Color PALE_GOLD = engine::Color::hex(0xffe9a8);
constexpr engine::Color VIOLET = engine::Color::hex(0xa66cff);
constexpr float PI = 3.14159265f;
constexpr float DEG = PI / 180;
constexpr double VORTEX_CRUSH_SHARE = 0.45;  // of the centre's collapse; the fade takes the rest
constexpr double VORTEX_WINDUP_SHARE = 0.7;  // of the wind-up; its hold takes the rest
constexpr double VORTEX_MIN_SPIN = 0.2;      // s
constexpr int VORTEX_STAGGER_CAP = 8;        // movers after the eighth start together
constexpr double VORTEX_FADE_FROM = 0.88;    // of the orbit, when the mover starts to fade
constexpr float VORTEX_SHRINK = 0.382f;      // a mover ends at 0.618 of its size
constexpr float VORTEX_CRUSH_SCALE = 0.12f;
constexpr double VORTEX_PULSE_MARGIN = 0.01;  // s; an arrival this close to the crush does not pulse

Vec2 vec(Cell c) { return {float(c.x), float(c.y)}; }

bool is_line(const StepRecord::Detonation& d) { return d.kind == Kind::NOD || d.kind == Kind::SHAKE; }

bool contains(const std::vector<BoardView::FishCell>& fish, Cell c) {
    return std::any_of(fish.begin(), fish.end(), [c](const BoardView::FishCell& f) { return f.pos == c; });
}

}  // namespace

// --- Move

engine::Task<> BoardEffects::play_move(Cell a, Cell b, bool ok, std::vector<StepRecord> steps) {
    // A refused move slides too. Sliding the same two cells again brings everything back, because
    // swap_slide works on whatever tile stands in each cell.
    co_await swap_slide(a, b);
    if (!ok) {
        co_await swap_slide(a, b);
        co_return;
    }
    // The steps are the coroutine's own copy, so each can be moved out when its turn comes. The
    // combo count starts at 1 and goes out before its step plays; combo_ended follows even when
    // there are no steps, but not after a refused move.
    for (size_t i = 0; i < steps.size(); ++i) {
        _view.combo_advanced.emit(int(i) + 1);
        co_await _play_step(std::move(steps[i]));
    }
    _view.combo_ended.emit();
}

// Exchanges the two tiles in the view at once and lets only the pictures take SWAP_TIME. If either
// cell has no tile, it returns without waiting.
engine::Task<> BoardEffects::swap_slide(Cell a, Cell b) {
    Tile* ta = _view.tile_at(a);
    Tile* tb = _view.tile_at(b);
    if (!ta || !tb) co_return;
    // Both tiles were looked up beforehand, since this call already changes what cell a holds.
    _view.set_sprite(a, tb);
    _view.set_sprite(b, ta);
    ta->grid_pos = b;
    tb->grid_pos = a;
    _slide(*ta, _view.cell_pos(b), BoardView::SWAP_TIME);
    _slide(*tb, _view.cell_pos(a), BoardView::SWAP_TIME);
    co_await wait(BoardView::SWAP_TIME);
}

// Starts the slide and returns at once; the caller does the waiting, so two slides can run side by
// side.
void BoardEffects::_slide(engine::Control& node, Vec2 target, double seconds) {
    node.create_tween().tween_property(node, &engine::Control::set_position, node.position(), target, seconds,
                                       engine::Ease::OutQuad);
}

// --- Step

engine::Task<> BoardEffects::_play_step(StepRecord step) {
    // A vortex together with a line cat plays as two phases. sweep_then_vortex announces each of
    // them itself, so the signal below is held back for this case.
    const bool combined = step.vortex_center && std::any_of(step.detonations.begin(), step.detonations.end(), is_line);
    const int kind = BoardView::special_kind_for_step(step);
    if (kind != Special::NONE && !combined) _view.special_fired.emit(kind);
    for (const StepRecord::Detonation& d : step.detonations)
        if (Tile* tile = _view.tile_at(d.pos)) {
            tile->nod_amp = DETONATE_AMP;
            tile->queue_redraw();
        }
    // These run before the first wait, so collected pieces leave at the start of the step, not
    // after the clearing.
    collect_obstacles(step);
    collect_cookies(step);

    // This lives in the coroutine's frame, so the effects awaited below can hold it by reference
    // until they finish.
    const Clear clear{step.cleared, step.cleared_colors, BoardView::fish_cells(step)};
    // all_of is true for an empty list; without the first test, a step with no detonations would
    // play as a sparkle wave instead of a sweep.
    const bool sparkles_only = !step.detonations.empty() &&
                               std::all_of(step.detonations.begin(), step.detonations.end(),
                                           [](const StepRecord::Detonation& d) { return d.kind == Kind::SPARKLE; });
    // The order of the tests matters: groups win over a single centre, and the combined case must
    // come before the plain vortex, whose condition it also meets.
    if (!step.vortex_groups.empty()) {
        co_await double_vortex(step);
    } else if (step.vortex_center && combined) {
        co_await sweep_then_vortex(step, clear);
    } else if (step.vortex_center) {
        co_await single_vortex(clear, *step.vortex_center, step.ice_broken, step.points_each);
    } else if (sparkles_only) {
        co_await sparkle_wave(step, clear);
    } else {
        co_await sweep(step, clear, SweepClear::plan(step.detonations, step.cleared));
    }

    for (Cell c : step.cubes_peeled)
        if (Tile* tile = _view.tile_at(c)) tile->set_cube_level(_view.board()->cube_level(c));
    // New tiles come only after the fall has ended, when the fallen ones are already registered in
    // their new cells.
    co_await falls(step.moves);
    co_await refills(step.spawns);
}

// Ice only sends its signal and leaves the tile standing, while a broken cube also gives up its
// sprite.
void BoardEffects::collect_obstacles(const StepRecord& step) {
    for (Cell c : step.ice_cleared) _view.ice_collected.emit(_view.cell_global_center(c));
    for (Cell c : step.cubes_broken) _view.cube_collected.emit(_view.cell_global_center(c));
    for (Cell c : step.cubes_broken) _view.free_sprite(c);  // the flyer takes its place
}

// A peeled cookie gives one bite. A broken one gives its last bite and a burst, and loses its
// sprite after all signals are out.
void BoardEffects::collect_cookies(const StepRecord& step) {
    for (Cell anchor : step.cookies_peeled) {
        const BoardView::CookieBite bite = _view.peel_cookie_bite(anchor);
        _view.cookie_collected.emit(bite.global, bite.radius);
    }
    // cell_pos is a cell's top left corner, so half the span on both axes leads from the anchor to
    // the cookie's middle.
    const float half_span = _view.cookie_span() * 0.5f;
    for (size_t i = 0; i < step.cookies_broken.size(); ++i) {
        const Cell anchor = step.cookies_broken[i];
        const BoardView::CookieBite bite = _view.peel_cookie_bite(anchor);
        _view.cookie_collected.emit(bite.global, bite.radius);
        // A broken cookie with no entry in the layer list counts as having one layer.
        const int layers = i < step.cookies_broken_layers.size() ? step.cookies_broken_layers[i] : 1;
        _view.cookie_burst.emit(_view.global_position() + _view.cell_pos(anchor) + Vec2{half_span, half_span}, layers);
    }
    for (Cell anchor : step.cookies_broken) _view.free_sprite(anchor);
}

double BoardEffects::vortex_hold(const std::vector<VortexMover>& movers) {
    double hold = 0;
    for (const VortexMover& m : movers) hold = std::max(hold, m.stagger + m.lean + m.cap * VORTEX_TIME_SCALE);
    return hold;
}

engine::Task<> BoardEffects::double_vortex(const StepRecord& step) {
    // Filled completely before any vortex starts, because the tasks keep references to its
    // elements and a growing vector would move them.
    std::vector<Clear> groups;
    for (BoardView::VortexGroupPlan& g : BoardView::vortex_groups_plan(step))
        groups.push_back({std::move(g.cleared), std::move(g.colors), std::move(g.fish)});
    // A named list, since the tasks hold it by reference beyond the statement that creates them.
    const std::vector<Cell> no_ice;
    std::vector<engine::Task<>> running;
    // The tasks are collected, not awaited one by one, so the vortices overlap. The step's ice
    // goes to the first one alone, which shows it once for the whole step.
    for (size_t i = 0; i < groups.size(); ++i)
        running.push_back(single_vortex(groups[i], step.vortex_groups[i].center, i == 0 ? step.ice_broken : no_ice,
                                        step.points_each));
    // Looks again each frame until every vortex is done, as they can differ in length. Leaving
    // earlier would destroy the lists they refer to.
    while (std::any_of(running.begin(), running.end(), [](const engine::Task<>& t) { return !t.is_done(); }))
        co_await engine::next_frame(_view);
}

engine::Task<> BoardEffects::sweep_then_vortex(const StepRecord& step, const Clear& clear) {
    const Cell centre = *step.vortex_center;
    // One plan serves both the split and the sweep, so the cells given to the line part are judged
    // by the same reach that later times them.
    const BoardView::SweepPlan plan = SweepClear::plan(step.detonations, step.cleared);
    const BoardView::SweepVortexParts parts =
        BoardView::partition_sweep_vortex(step.cleared, step.cleared_colors, plan, centre);
    const BoardView::FishSplit fish = BoardView::split_fish_by_sweep(clear.fish, plan);
    const Clear line{parts.line.cleared, parts.line.colors, fish.line};
    const Clear drawn{parts.vortex.cleared, parts.vortex.colors, fish.vortex};
    _view.special_fired.emit(Special::LINE);
    // The sweep shows the step's broken ice, which is why the vortex after it gets an empty list.
    // It also has to finish first, so that the line's tiles are gone before the rest are drawn in.
    co_await sweep(step, line, plan);
    _view.special_fired.emit(Special::RAINBOW);
    co_await single_vortex(drawn, centre, {}, step.points_each);
}

engine::Task<> BoardEffects::single_vortex(const Clear& clear, Cell centre, const std::vector<Cell>& ice, int points) {
    // The vortex has three spans: hold, until the last mover is in; crush, while the centre
    // shrinks; rebound, while it fades and the ring spreads. The parts below receive the same
    // three lengths and start together, so they stay in step without signalling each other.
    show_ice(ice);
    const std::vector<Orbiter> movers = orbiters(clear.cleared, centre);
    std::vector<VortexMover> timings;
    for (const Orbiter& m : movers) timings.push_back(m.timing);
    const double hold = vortex_hold(timings);
    // For a collapse of 0.4 s, the crush takes 0.18 s and the rebound the remaining 0.22 s.
    const double crush = VORTEX_CENTER_COLLAPSE * VORTEX_CRUSH_SHARE;
    const double rebound = VORTEX_CENTER_COLLAPSE - crush;
    // Held as a Ref because the movers' callbacks use it much later and test whether the tile
    // still exists.
    const engine::Ref<Tile> centre_tile = _view.tile_at(centre);
    // Shared between callbacks: each mover that arrives in time adds its pulse tween, and the
    // centre's tween stops them all before the crush.
    const auto pulses = std::make_shared<std::vector<engine::Ref<engine::Tween>>>();
    if (Tile* tile = centre_tile.get()) spin_centre(*tile, hold, crush, rebound, pulses);
    vortex_ring_and_school(centre, clear, points, hold, crush, rebound);
    for (const Orbiter& m : movers) fly(m, _view.cell_pos(centre), hold, centre_tile, pulses);
    co_await wait(hold + crush + rebound);
    // Only now, since the tweens started above work on plain tile pointers.
    free_tiles(clear.cleared);
}

// Every cleared cat with a tile but the centre, farthest first.
std::vector<BoardEffects::Orbiter> BoardEffects::orbiters(const std::vector<Cell>& cleared, Cell centre) const {
    // The centre is left out because spin_centre animates it. Positions are taken relative to the
    // centre, which is the origin of the simulation.
    const float tile = _view.tile_size();
    std::vector<Orbiter> movers;
    for (Cell c : cleared) {
        Tile* t = _view.tile_at(c);
        if (c == centre || !t) continue;
        const Vec2 rel = _view.cell_pos(c) - _view.cell_pos(centre);
        // The seed comes from the cell alone, so a cell gets the same seed in every replay: (3, 4)
        // gives 307. It stays distinct for each cell while y is below 101.
        movers.push_back({.tile = t,
                          .cell = c,
                          .rel = rel,
                          .start = VortexSim::lean_start(rel, VORTEX_LEAN_FRAC * tile),
                          .seed = c.x * 101 + c.y,
                          .timing = {}});
    }
    // Equal distances are common on a grid; the stable sort keeps such tiles in the order of the
    // cleared list, so their start times are repeatable.
    std::stable_sort(movers.begin(), movers.end(),
                     [](const Orbiter& a, const Orbiter& b) { return a.rel.length() > b.rel.length(); });
    // Timing has to follow the sort, as the stagger depends on the rank: index 3 waits 3 staggers,
    // index 8 and all later ones wait 8.
    for (size_t i = 0; i < movers.size(); ++i) {
        Orbiter& m = movers[i];
        m.timing = {.stagger = double(std::min<size_t>(i, VORTEX_STAGGER_CAP)) * VORTEX_STAGGER,
                    .lean = VortexSim::lean_duration(m.seed, VORTEX_LEAN_MIN, VORTEX_LEAN_MAX),
                    .cap = VortexSim::capture_time(m.start, m.seed)};
    }
    return movers;
}

// Leans out and tips, then follows the simulated orbit in slow motion, never moving outward
// again, stretched along its path and shrinking; fades at the end and makes the centre pulse.
void BoardEffects::fly(const Orbiter& m, Vec2 centre, double hold, const engine::Ref<Tile>& centre_tile,
                       const Pulses& pulses) {
    Tile* tile = m.tile.get();
    // The side alternates like a chequerboard: cell (2, 4) tips one way, its neighbour (2, 5) the
    // other.
    const float tilt = ((m.cell.x + m.cell.y) % 2 == 0 ? 1.0f : -1.0f) * VORTEX_LEAN_DEG * DEG;
    // cap is time inside the simulation and orbit is the time on screen. The tween below runs from
    // 0 to cap over orbit seconds, which gives the slow motion.
    const double cap = m.timing.cap, orbit = cap * VORTEX_TIME_SCALE;
    const float tile_px = _view.tile_size();
    struct Sim {
        VortexSim::State state;
        double time = 0;
        float rmin = 0;
    };
    // Shared state, because the orbit goes on from where the last frame left it while the callback
    // itself is captured by value.
    const auto sim =
        std::make_shared<Sim>(Sim{{m.start, VortexSim::initial_velocity(m.start, m.seed)}, 0, m.start.length()});
    const Vec2 rel = m.rel, start = m.start;
    tile->set_pivot_offset(tile->size() * 0.5f);
    // The sine is 0 at both ends, so the tilt is greatest half way and gone again when the orbit
    // takes over.
    auto lean = [tile, centre, rel, start, tilt](float u) {
        tile->set_position(centre + rel + (start - rel) * u);
        tile->set_rotation(tilt * std::sin(PI * u));
    };
    auto follow = [tile, centre, cap, tile_px, sim](double e) {
        Sim& s = *sim;
        // The simulation catches up in fixed steps of DT, so a slow frame runs more steps instead
        // of longer ones and the path hardly depends on the frame rate.
        while (s.time < e) {
            s.state = VortexSim::step(s.state.pos, s.state.vel, VortexSim::DT);
            s.time += VortexSim::DT;
            s.rmin = std::min(s.rmin, s.state.pos.length());
        }
        // Takes the direction from the simulation but the smallest radius so far: radii of 40, 30
        // and 35 are drawn as 40, 30 and 30.
        tile->set_position(centre + s.state.pos.normalized() * s.rmin);
        // The quarter turn lays the tile's vertical axis along its path, which is why the stretch
        // below goes into the y scale.
        tile->set_rotation(s.state.vel.angle() + PI / 2);
        // A cap of 0 counts as finished, which avoids dividing by it.
        const float p = cap > 0 ? float(std::clamp(s.time / cap, 0.0, 1.0)) : 1.0f;
        // The progress is eased at both ends: p = 0.5 gives 1 - 0.382 * 0.5 = 0.809, and p = 1
        // gives 0.618.
        const float shrink = 1 - VORTEX_SHRINK * p * p * (3 - 2 * p);
        const float stretch = VortexSim::stretch(s.state.vel.length(), tile_px);
        // The width shrinks by the square root of the stretch: at 1.44, the tile is 1.44 times as
        // long and about 0.83 times as wide, before the shrink.
        tile->set_scale({shrink / std::sqrt(stretch), shrink * stretch});
    };
    const double finish = m.timing.stagger + m.timing.lean + orbit;
    // The mover that sets the hold finishes exactly with it and so gives no pulse, which would
    // otherwise meet the crush on the same scale.
    const bool pulse = finish < hold - VORTEX_PULSE_MARGIN;
    tile->create_tween()
        .tween_interval(m.timing.stagger)
        .tween_method(lean, 0.0f, 1.0f, m.timing.lean, engine::Ease::OutQuad)
        .tween_method(follow, 0.0, cap, orbit)
        .tween_callback([centre_tile, pulses, pulse] {
            Tile* c = centre_tile.get();
            if (!pulse || !c) return;
            const Vec2 peak{VORTEX_PULSE_SCALE, VORTEX_PULSE_SCALE};
            // Starts from the current scale, since an earlier pulse may still be running, and is
            // stored so that spin_centre can stop it.
            pulses->push_back(&c->create_tween()
                                   .tween_property(*c, &Tile::set_scale, c->scale(), peak, VORTEX_PULSE_TIME / 3,
                                                   engine::Ease::OutQuad)
                                   .tween_property(*c, &Tile::set_scale, peak, Vec2{1, 1}, VORTEX_PULSE_TIME * 2 / 3,
                                                   engine::Ease::OutQuad));
        });
    // A second tween runs beside the first, so the fade overlaps the end of the orbit. For an
    // orbit of 1 s it starts 0.88 s in and takes 0.12 s, ending together with it.
    const engine::Color look = tile->modulate();
    tile->create_tween()
        .tween_interval(m.timing.stagger + m.timing.lean + orbit * VORTEX_FADE_FROM)
        .tween_property(*tile, &Tile::set_modulate, look, look.with_alpha(0), orbit * (1 - VORTEX_FADE_FROM));
}

// Winds back, spins a full turn faster and faster, then is crushed and fades.
void BoardEffects::spin_centre(Tile& tile, double hold, double crush, double rebound, const Pulses& pulses) {
    const float back = -VORTEX_WINDUP_BACK_DEG * DEG;
    // A wind-up of 0.2 s would turn for 0.14 s and rest for 0.06 s.
    const double windup = VORTEX_WINDUP_TIME * VORTEX_WINDUP_SHARE;
    const engine::Color look = tile.modulate();
    tile.set_pivot_offset(tile.size() * 0.5f);
    // The spin ends a full turn past the wound-back angle and is timed to end with the hold. Its
    // lower limit keeps the duration positive when the hold is shorter than the wind-up.
    tile.create_tween()
        .tween_property(tile, &Tile::set_rotation, tile.rotation(), back, windup, engine::Ease::OutSine)
        .tween_interval(VORTEX_WINDUP_TIME - windup)
        .tween_property(tile, &Tile::set_rotation, back, back + 2 * PI,
                        std::max(hold - VORTEX_WINDUP_TIME, VORTEX_MIN_SPIN), engine::Ease::InCubic)
        .tween_callback([pulses] {
            // The crush starts from scale 1 and drives the same property, so a pulse still running
            // would pull against it. A pulse whose tween no longer exists is skipped.
            for (const engine::Ref<engine::Tween>& p : *pulses)
                if (engine::Tween* t = p.get()) t->kill();
        })
        .tween_property(tile, &Tile::set_scale, Vec2{1, 1}, Vec2{VORTEX_CRUSH_SCALE, VORTEX_CRUSH_SCALE}, crush,
                        engine::Ease::InBack)
        .tween_property(tile, &Tile::set_modulate, look, look.with_alpha(0), rebound);
}

void BoardEffects::vortex_ring_and_school(Cell centre, const Clear& clear, int points, double hold, double crush,
                                          double rebound) {
    const Vec2 at = tile_center(centre);
    const double burst = hold + crush, total = burst + rebound;
    // The mark exists from the start and turns t into seconds itself. With a burst at 0.8 s and a
    // rebound of 0.2 s, 0.9 s gives u = 0.5: half the radius at half the opacity.
    EffectMark::spawn(_view, total, [at, burst, rebound, total](engine::Canvas& canvas, float t) {
        const float u = float(std::clamp((t * total - burst) / rebound, 0.0, 1.0));
        if (u <= 0) return;  // radius 0 until the burst
        canvas.draw_circle_outline(at, VORTEX_SHOCK_RADIUS * u, VIOLET.with_alpha(1 - u), 3, CIRCLE_SEGMENTS);
    });
    BoardView& view = _view;
    const Vec2 from = view.cell_global_center(centre);
    // Copied, because the callback runs long after this call has returned.
    const std::vector<BoardView::FishCell> fish = clear.fish;
    view.create_tween().tween_interval(burst).tween_callback([&view, from, points, fish] {
        // All fish leave from the centre at the moment of the burst, each with its index and the
        // total, unlike those from fish_at, which pass 0 for both.
        const int n = int(fish.size());
        for (int i = 0; i < n; ++i) view.cat_cleared.emit(from, points, fish[size_t(i)].col, i, n);
    });
}

// --- Sweep

engine::Task<> BoardEffects::sweep(const StepRecord& step, const Clear& clear, const BoardView::SweepPlan& plan) {
    show_ice(step.ice_broken);
    // With a line cat in the step, everything below waits for the charge-up; otherwise base is 0
    // and the nearest tiles go at once.
    const double base = BeamPlan::base_delay(step.detonations);
    if (base > 0) {
        for (const StepRecord::Detonation& d : step.detonations) {
            if (!is_line(d)) continue;
            charge_up(d.pos);
            for (const BeamPlan::Side& side :
                 BeamPlan::sides(d.kind, d.pos, Board::WIDTH, Board::HEIGHT, SWEEP_STAGGER))
                beam(tile_center(d.pos), side.dir, side.cells, side.duration);
        }
    }
    // Below zero means nothing was shown; 0 is a real end time, for a fish without a tile that
    // leaves immediately.
    double last = -1;
    for (size_t i = 0; i < clear.cleared.size(); ++i) {
        const Cell cell = clear.cleared[i];
        const int color = i < clear.colors.size() ? clear.colors[i] : 0;
        auto it = plan.find(cell);
        const BoardView::SweepReach reach = it != plan.end() ? it->second : BoardView::SweepReach{};
        const bool moves = reach.dir != Cell{0, 0};
        // Beams are given the same SWEEP_STAGGER per cell and start after the same pause, so a
        // tile reacts as the beam's head gets to it. With a pause of 0.1 s and a stagger of 0.05
        // s, distance 3 starts at 0.25 s.
        const double delay = base + reach.dist * SWEEP_STAGGER;
        const double slide = moves ? SLIDE_TIME : 0;
        const Vec2 push = vec(reach.dir) * SLIDE_PX;
        Tile* tile = _view.tile_at(cell);
        // A cell with neither tile nor fish has nothing to show and must not lengthen the wait.
        if (!tile && !contains(clear.fish, cell)) continue;
        last = std::max(last, delay + slide + (tile ? POP_TIME : 0));
        // The fish leaves when the slide ends and from where the tile has slid to; without a tile
        // there is no slide to follow.
        fish_at(clear, cell, color, tile ? push : Vec2{}, step.points_each, delay + slide);
        if (!tile) continue;
        const Vec2 c = tile->position() + Vec2{_view.tile_size(), _view.tile_size()} * 0.5f;
        if (moves) streak(c, reach.dir, delay);
        pop_ring(c + push, delay + slide);
        // The slide is added to the chain only for tiles that are pushed. The shrink then follows
        // it or the delay directly, with the fade running parallel to the shrink.
        auto& tween = tile->create_tween().tween_interval(delay);
        if (moves)
            tween.tween_property(*tile, &Tile::set_position, tile->position(), tile->position() + push, SLIDE_TIME,
                                 engine::Ease::OutCubic);
        tween.tween_property(*tile, &Tile::set_scale, Vec2{1, 1}, Vec2{0, 0}, POP_TIME, engine::Ease::InBack)
            .parallel()
            .tween_property(*tile, &Tile::set_modulate, tile->modulate(), tile->modulate().with_alpha(0), POP_TIME);
    }
    if (last >= 0) co_await wait(last);
    free_tiles(clear.cleared);
}

void BoardEffects::charge_up(Cell cell) {
    if (Tile* tile = _view.tile_at(cell)) {
        const Vec2 rest{1, 1}, swell{CHARGE_SCALE, CHARGE_SCALE};
        // 0.06 s up and 0.04 s down add up to BeamPlan::ANTICIPATION, so the tile is back at rest
        // as the beams leave. The flash below lasts as long.
        tile->create_tween()
            .tween_property(*tile, &Tile::set_scale, rest, swell, 0.06, engine::Ease::OutQuad)
            .tween_property(*tile, &Tile::set_scale, swell, rest, 0.04);
    }
    const Vec2 at = tile_center(cell);
    const float radius = 0.55f * _view.tile_size();
    EffectMark::spawn(_view, 0.1, [at, radius](engine::Canvas& canvas, float t) {
        // Rises and falls in a straight line: 0.375 at a quarter of the time, 0.75 half way, 0 at
        // the end.
        const float a = 0.75f * (t < 0.5f ? t * 2 : (1 - t) * 2);
        canvas.draw_circle(at, radius, WHITE.with_alpha(a), CIRCLE_SEGMENTS);
    });
}

void BoardEffects::beam(Vec2 origin, Cell dir, int cells, double duration) {
    const float tile = _view.tile_size();
    const float reach = cells * tile;
    const Vec2 d = vec(dir);
    const double wait_s = BeamPlan::ANTICIPATION;
    const double total = duration + BEAM_FADE;
    EffectMark::spawn(
        _view, total,
        [=](engine::Canvas& canvas, float t) {
            const double s = t * total;
            // Dividing by the duration relies on BeamPlan::sides leaving out beams with no cells.
            // After the duration the head stays at the edge while the whole beam fades.
            const float head = reach * float(std::min(1.0, s / duration));
            const float a = s <= duration ? 1.0f : float(1 - (s - duration) / BEAM_FADE);
            if (head < 1) return;
            const float tail = std::max(0.0f, head - BEAM_TAIL_CELLS * tile);
            constexpr int SEGMENTS = 6;
            // Draws the tail in pieces that brighten toward the head: the first has a sixth of the
            // opacity, the last all of it.
            for (int k = 1; k <= SEGMENTS; ++k) {
                const Vec2 from = origin + d * (tail + (head - tail) * (k - 1) / SEGMENTS);
                const Vec2 to = origin + d * (tail + (head - tail) * k / SEGMENTS);
                const float f = float(k) / SEGMENTS;
                canvas.draw_line(from, to, UITheme::HONEY.with_alpha(0.45f * f * a), BEAM_HALO_FRAC * tile);
                canvas.draw_line(from, to, WHITE.with_alpha(0.9f * f * a), BEAM_CORE_FRAC * tile);
            }
            canvas.draw_circle(origin + d * head, BEAM_CORE_FRAC * 0.7f * tile, WHITE.with_alpha(a), CIRCLE_SEGMENTS);
        },
        wait_s);
    // Timed for the moment the head reaches the edge, counted from now and so including the pause
    // before the beam.
    impact_ring(origin + d * reach, wait_s + duration);
}

void BoardEffects::pop_ring(Vec2 at, double delay) {
    EffectMark::spawn(
        _view, POP_BURST_TIME,
        [at](engine::Canvas& canvas, float t) {
            canvas.draw_circle_outline(at, POP_BURST_RADIUS * t, PALE_GOLD.with_alpha(1 - t), 2, CIRCLE_SEGMENTS);
        },
        delay);
}

void BoardEffects::impact_ring(Vec2 at, double delay) {
    EffectMark::spawn(
        _view, POP_BURST_TIME,
        [at](engine::Canvas& canvas, float t) {
            canvas.draw_circle_outline(at, BEAM_EDGE_RADIUS * t, UITheme::GOLD.with_alpha(1 - t), 3, CIRCLE_SEGMENTS);
        },
        delay);
}

void BoardEffects::streak(Vec2 at, Cell dir, double delay) {
    const float tile = _view.tile_size();
    // side is the direction turned by a quarter: (1, 0) gives (0, 1). The three lines therefore
    // lie next to each other across the push, each trailing half a tile behind.
    const Vec2 d = vec(dir), side{-d.y, d.x};
    EffectMark::spawn(
        _view, SLIDE_TIME,
        [=](engine::Canvas& canvas, float t) {
            for (float off : {-0.22f, 0.0f, 0.22f}) {
                const Vec2 tip = at + side * (off * tile);
                canvas.draw_line(tip - d * (0.5f * tile), tip, WHITE.with_alpha(0.55f * (1 - t)), 2);
            }
        },
        delay);
}

// --- Sparkle wave

engine::Task<> BoardEffects::sparkle_wave(const StepRecord& step, const Clear& clear) {
    show_ice(step.ice_broken);
    const float stride = _view.layout().cell;
    // Counts steps along rows and columns to the nearest detonation: from one at (4, 4), cell (6,
    // 5) is in ring 3. Without detonations the ring is 0.
    auto ring_of = [&step](Cell c) {
        int best = -1;
        for (const StepRecord::Detonation& d : step.detonations) {
            const int m = std::abs(c.x - d.pos.x) + std::abs(c.y - d.pos.y);
            if (best < 0 || m < best) best = m;
        }
        return std::max(best, 0);
    };
    // Starting at 1 keeps far above zero for the divisions by it, even when only the detonating
    // cells are cleared. The extra 0.6 carries the wave a little past the last ring.
    int max_d = 1;
    for (Cell c : clear.cleared) max_d = std::max(max_d, ring_of(c));
    const float far = float(max_d) + 0.6f;
    for (const StepRecord::Detonation& d : step.detonations) {
        pop_ring(tile_center(d.pos), 0);
        diamond_wave(tile_center(d.pos), stride, far);
    }
    double last = -1;
    for (size_t i = 0; i < clear.cleared.size(); ++i) {
        const Cell cell = clear.cleared[i];
        const int color = i < clear.colors.size() ? clear.colors[i] : 0;
        // The drawn diamond grows at this same rate. With the last ring at 5, far is 5.6, and ring
        // 3 is reached after about 0.54 of SPARKLE_FRONT_TIME.
        const double delay = SPARKLE_FRONT_TIME * ring_of(cell) / far;
        Tile* tile = _view.tile_at(cell);
        if (!tile) {
            if (!contains(clear.fish, cell)) continue;
            // With no tile to flash, the fish leaves as soon as the front arrives instead of
            // waiting for the pop.
            fish_at(clear, cell, color, {}, step.points_each, delay);
            last = std::max(last, delay);
            continue;
        }
        const double pop = delay + SPARKLE_FLASH_TIME;
        last = std::max(last, pop + POP_TIME);
        fish_at(clear, cell, color, {}, step.points_each, pop);
        pop_ring(tile_center(cell), pop);
        for (int g = 0; g < SPARKLE_GLINTS; ++g) glint(tile_center(cell), pop);
        const engine::Color look = tile->modulate();
        // Red is raised more than green and green more than blue, so the flash turns warm as well
        // as bright.
        const engine::Color bright{look.r * 1.7f, look.g * 1.6f, look.b * 1.25f, look.a};
        tile->set_pivot_offset(tile->size() * 0.5f);
        // Two phases, each a scale change with a colour change parallel to it: first swell and
        // brighten, then shrink away and fade.
        tile->create_tween()
            .tween_interval(delay)
            .tween_property(*tile, &Tile::set_scale, Vec2{1, 1}, Vec2{1.16f, 1.16f}, SPARKLE_FLASH_TIME)
            .parallel()
            .tween_property(*tile, &Tile::set_modulate, look, bright, SPARKLE_FLASH_TIME)
            .tween_property(*tile, &Tile::set_scale, Vec2{1.16f, 1.16f}, Vec2{0, 0}, POP_TIME, engine::Ease::InBack)
            .parallel()
            .tween_property(*tile, &Tile::set_modulate, bright, bright.with_alpha(0), POP_TIME);
    }
    // Even with nothing to show, the wave takes one frame before the step goes on.
    if (last < 0) {
        co_await engine::next_frame(_view);
        co_return;
    }
    co_await wait(last);
    free_tiles(clear.cleared);
}

void BoardEffects::diamond_wave(Vec2 at, float stride, float far) {
    constexpr double FADE_TIME = 0.75;
    EffectMark::spawn(_view, FADE_TIME, [=](engine::Canvas& canvas, float t) {
        const float s = t * float(FADE_TIME);
        // The front reaches far after SPARKLE_FRONT_TIME and stays there, while the opacity falls
        // over the whole FADE_TIME.
        const float f = far * std::min(1.0f, s / float(SPARKLE_FRONT_TIME));
        const float a = 1 - t;
        if (f <= 0.01f || a <= 0.01f) return;
        const float r = f * stride;
        const engine::Color color = PALE_GOLD.with_alpha(a);
        // Points on a diamond's edge are equally far from its centre when counted along rows and
        // columns, so its edge matches the rings that time the tiles.
        const Vec2 corners[4] = {at + Vec2{0, -r}, at + Vec2{r, 0}, at + Vec2{0, r}, at + Vec2{-r, 0}};
        canvas.draw_polyline(corners, color, 4, true);
        for (int k = 0; k < 8; ++k) {
            const float angle = float(k) * 3.14159265f / 4;
            const Vec2 u{std::cos(angle), std::sin(angle)};
            canvas.draw_line(at + u * (0.82f * r), at + u * (1.16f * r), color, 2);
        }
    });
}

void BoardEffects::glint(Vec2 at, double delay) {
    const float half = _view.tile_size() * 0.5f;
    // The random values are drawn once here, not in the drawing callback, so the star keeps its
    // place and size from frame to frame.
    const Vec2 centre = at + Vec2{float(_rng.randf()) - 0.5f, float(_rng.randf()) - 0.5f} * half;
    const float peak = 6 + float(_rng.randf()) * 6;
    EffectMark::spawn(
        _view, 0.4,
        [=](engine::Canvas& canvas, float t) {
            const float r = 2 + (peak - 2) * t;
            Vec2 star[8];
            // Long and short points alternate, starting at the top, which makes a star with four
            // tips.
            for (int k = 0; k < 8; ++k) {
                const float angle = float(k) * 3.14159265f / 4 - 3.14159265f / 2;
                const float len = k % 2 == 0 ? r : 0.34f * r;
                star[k] = centre + Vec2{std::cos(angle), std::sin(angle)} * len;
            }
            canvas.draw_polygon(star, PALE_GOLD.with_alpha(1 - t));
        },
        delay);
}

// --- Falls and refills

engine::Task<> BoardEffects::falls(const std::vector<StepRecord::Fall>& moves) {
    // All falling tiles are looked up before any cell changes, because one tile's target is often
    // another's source: with (0, 2) going to (0, 3) and (0, 1) to (0, 2), cell (0, 2) is both.
    std::vector<std::pair<Tile*, Cell>> pairs;
    for (const StepRecord::Fall& m : moves)
        if (Tile* tile = _view.tile_at(m.from)) pairs.push_back({tile, m.to});
    if (pairs.empty()) co_return;
    // Every source is emptied before any target is filled; doing both tile by tile could detach
    // one that had just been placed.
    for (const StepRecord::Fall& m : moves) _view.detach_sprite(m.from);
    for (auto [tile, to] : pairs) {
        _view.replace_sprite(to, tile);  // a reconcile during the replay may have put one there
        tile->grid_pos = to;
        tile->create_tween().tween_property(*tile, &Tile::set_position, tile->position(), _view.cell_pos(to), FALL_TIME,
                                            engine::Ease::OutBack);
    }
    co_await wait(FALL_TIME);
}

engine::Task<> BoardEffects::refills(const std::vector<StepRecord::Spawn>& spawns) {
    if (spawns.empty()) co_return;
    const std::map<Cell, BoardView::SpawnStart> starts = _view.spawn_starts(spawns);
    std::vector<Cell> dropped;
    for (const StepRecord::Spawn& s : spawns) {
        // at() throws for a missing key, so spawn_starts has to return an entry for every spawn.
        const BoardView::SpawnStart start = starts.at(s.pos);
        Tile& tile = _view.make_sprite(s.pos);
        const auto& textures = _view.cat_textures();
        // A colour outside the texture list leaves the sprite with whatever make_sprite gave it.
        if (s.color >= 0 && size_t(s.color) < textures.size()) tile.set_texture(textures[size_t(s.color)]);
        tile.set_position(start.start);
        // A fading tile appears in place at its start position; the others drop to their cell and
        // are noted for the squash.
        if (start.fade) {
            tile.set_modulate({1, 1, 1, 0});
            tile.create_tween().tween_property(tile, &Tile::set_modulate, engine::Color{1, 1, 1, 0},
                                               engine::Color{1, 1, 1, 1}, SPAWN_TIME);
        } else {
            tile.create_tween().tween_property(tile, &Tile::set_position, start.start, _view.cell_pos(s.pos),
                                               SPAWN_FALL_TIME, engine::Ease::InCubic);
            dropped.push_back(s.pos);
        }
    }
    // Counts only the kinds that occur: if all tiles drop, the fall time; if none does, the fade
    // time; for a mix, the longer of the two.
    co_await wait(
        std::max(dropped.empty() ? 0.0 : SPAWN_FALL_TIME, dropped.size() == spawns.size() ? 0.0 : SPAWN_TIME));
    if (dropped.empty()) co_return;
    // Looked up again by cell, since the board view may have changed during the wait.
    std::vector<Tile*> landing;
    for (Cell c : dropped)
        if (Tile* tile = _view.tile_at(c)) landing.push_back(tile);
    for (Tile* tile : landing) {
        // With the pivot at the middle of the bottom edge, the squash keeps the tile standing on
        // its cell's floor.
        tile->set_pivot_offset({tile->size().x * 0.5f, tile->size().y});
        tile->create_tween().tween_property(*tile, &Tile::set_scale, Vec2{SQUASH_X, SQUASH_Y}, Vec2{1, 1}, SQUASH_TIME,
                                            engine::Ease::OutBack);
    }
    co_await wait(SQUASH_TIME);
    // Puts the pivot back in the middle; the sweep's pop shrinks tiles around the pivot it finds
    // and does not set one.
    for (Cell c : dropped)
        if (Tile* tile = _view.tile_at(c)) tile->set_pivot_offset(tile->size() * 0.5f);
}

// --- Helpers

void BoardEffects::show_ice(const std::vector<Cell>& cells) {
    // Takes the layer count from the board, not from the step, so a tile shows what the board
    // holds now.
    for (Cell c : cells)
        if (Tile* tile = _view.tile_at(c)) tile->set_ice(_view.board()->ice_layers(c));
}

void BoardEffects::fish_at(const Clear& clear, Cell cell, int color, Vec2 offset, int points, double delay) {
    // Callers pass every cleared cell, and those without a fish end here.
    if (!contains(clear.fish, cell)) return;
    const Vec2 at = _view.cell_global_center(cell) + offset;
    BoardView& view = _view;
    view.create_tween().tween_interval(delay).tween_callback(
        [&view, at, points, color] { view.cat_cleared.emit(at, points, color, 0, 0); });
}

// To be called after the wait for the tiles' animations, whose callbacks may hold plain pointers
// to them.
void BoardEffects::free_tiles(const std::vector<Cell>& cells) {
    for (Cell c : cells) _view.free_sprite(c);
}

// Gives a point in the view's own coordinates, for marks drawn on it; the signals use
// cell_global_center instead.
Vec2 BoardEffects::tile_center(Cell cell) const {
    const float half = _view.tile_size() * 0.5f;
    return _view.cell_pos(cell) + Vec2{half, half};
}

engine::Task<> BoardEffects::wait(double seconds) {
    // The pause is itself a tween made by the view, as are the delayed signals it has to cover.
    co_await _view.create_tween().tween_interval(seconds).finished.bound_to(_view);
}
