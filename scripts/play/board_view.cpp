/*
 * Shows a Board as tiles kept in _sprites under the board's own cell index, and turns pointer
 * gestures into signals. The Board is only read here: a gesture ends in cell_tapped, swap_dragged
 * or a slide back, and reconcile later makes the tiles match whatever the Board then holds. Sizes
 * and positions derive from _layout, which fit rescales, so fit runs before tiles are placed.
 * play_move hands a move's records to BoardEffects, made in setup; the static functions at the end
 * sort such records into cats, fish and vortex groups.
 */
#include "scripts/play/board_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/canvas.h"
#include "engine/core/scene_tree.h"
#include "scripts/play/board_effects.h"
#include "scripts/play/drag_gesture.h"
#include "scripts/play/nod_geometry.h"
#include "scripts/rules/specials.h"

namespace {

constexpr float TWO_PI = 2 * std::numbers::pi_v<float>;
constexpr float PHASE_STEP = 2.39996f;  // rad, the golden angle: neighbours never tilt together
constexpr double RECOLOR_TAIL = 0.02;   // s after the last pop before the wave reports done

Cell operator+(Cell a, Cell b) { return {a.x + b.x, a.y + b.y}; }

engine::Vec2 round_px(engine::Vec2 v) { return {std::round(v.x), std::round(v.y)}; }

// Smallest and largest column and row of the non-void cells; false when there are none.
bool playable_box(const Board* board, Cell& lo, Cell& hi) {
    if (!board) return false;
    // Starts inside out, so the first non-void cell sets both corners. If there is none, hi.x
    // stays -1 and the result is false.
    lo = {Board::WIDTH, Board::HEIGHT};
    hi = {-1, -1};
    for (int i = 0; i < Board::CELLS; ++i) {
        const Cell c = Board::cell_at(i);
        if (board->is_void(c)) continue;
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return hi.x >= 0;
}

// The cell has a line cat's sweep direction in the plan.
bool swept(const BoardView::SweepPlan& plan, Cell c) {
    auto it = plan.find(c);
    return it != plan.end() && it->second.dir != DragGesture::NONE;
}

}  // namespace

BoardView::BoardView() { set_mouse_filter(MouseFilter::Stop); }

// Defaulted here rather than in a header because deleting _effects needs the complete BoardEffects
// type.
BoardView::~BoardView() = default;

// --- Set-up, geometry, sprite map

void BoardView::setup(std::shared_ptr<const Board> board, std::vector<engine::TextureRef> textures,
                      engine::TextureRef backing) {
    _board = std::move(board);
    _cat_textures = std::move(textures);
    _backing_texture = std::move(backing);
    // Covers the whole grid, void cells included, so that local points divide straight into
    // columns and rows.
    set_size({Board::WIDTH * _layout.cell, Board::HEIGHT * _layout.cell});
    _effects = std::make_unique<BoardEffects>(*this);
}

engine::Vec2 BoardView::cell_global_center(Cell cell) const {
    // Half a tile, not half a stride: the gap lies to the right of and below the tile.
    const float half = _layout.tile * 0.5f;
    return global_position() + cell_pos(cell) + engine::Vec2{half, half};
}

Cell BoardView::cell_at_point(engine::Vec2 point) const {
    // Negative points must go before the cast, which truncates towards zero and would turn -0.5
    // into column 0. The gap belongs to the cell before it: with a stride of 68 px, x = 66 is
    // still column 0.
    if (!_board || point.x < 0 || point.y < 0) return NO_CELL;
    const Cell c{int(point.x / _layout.cell), int(point.y / _layout.cell)};
    if (!Board::in_bounds(c) || _board->is_void(c)) return NO_CELL;
    return c;
}

// Null both off the board and where no tile is held, so callers can pass a neighbour without
// checking bounds first.
Tile* BoardView::tile_at(Cell pos) const { return Board::in_bounds(pos) ? _sprites[Board::index(pos)].get() : nullptr; }

void BoardView::set_sprite(Cell p, Tile* tile) {
    if (Board::in_bounds(p)) _sprites[Board::index(p)] = tile;
}

// The old tile leaves the tree before the new one takes its entry, or it would go on drawing with
// nothing pointing to it. Putting a tile back in its own cell removes nothing.
void BoardView::replace_sprite(Cell p, Tile* tile) {
    Tile* held = tile_at(p);
    if (held && held != tile) remove_child(*held);
    set_sprite(p, tile);
}

// Forgets the tile but leaves it a child of the view, still drawn; free_sprite also removes it.
void BoardView::detach_sprite(Cell p) { set_sprite(p, nullptr); }

void BoardView::free_sprite(Cell p) {
    if (Tile* tile = tile_at(p)) remove_child(*tile);  // freed here, so it neither draws nor counts this frame
    detach_sprite(p);
}

void BoardView::set_tile_art(std::weak_ptr<TileArt> art) {
    // Kept as well as passed on, so tiles made later by make_sprite get the same art.
    _tile_art = std::move(art);
    for (const auto& sprite : _sprites)
        if (Tile* tile = sprite.get()) tile->set_art(_tile_art);
}

// The view owns the new tile through add_child; _sprites only refers to it. A tile already held
// for the cell is removed by replace_sprite.
Tile& BoardView::make_sprite(Cell p) {
    auto made = std::make_unique<Tile>();
    made->grid_pos = p;
    made->set_art(_tile_art);
    Tile& tile = add_child(std::move(made));
    const float edge = _layout.tile;  // a cookie anchor's span comes with reconcile
    tile.set_size({edge, edge});
    tile.set_pivot_offset({edge * 0.5f, edge * 0.5f});
    tile.set_position(cell_pos(p));
    replace_sprite(p, &tile);
    return tile;
}

void BoardView::clear_selection() {
    for (const auto& sprite : _sprites)
        if (Tile* tile = sprite.get()) tile->set_selected(false);
}

int BoardView::sprite_count() const {
    return int(std::count_if(_sprites.begin(), _sprites.end(), [](const engine::Ref<Tile>& t) { return t.alive(); }));
}

// --- Fit, centre, reconcile

int BoardView::playable_columns() const {
    Cell lo, hi;
    // Both ends count: columns 1 to 7 give 7 - 1 + 1 = 7. A board with no playable cell counts as
    // full width.
    return playable_box(_board.get(), lo, hi) ? hi.x - lo.x + 1 : Board::WIDTH;
}

// By width alone, and never above the native size.
void BoardView::fit() {
    // Outside the tree there is no screen to measure, so the layout keeps its last scale.
    if (!is_inside_tree()) return;
    const float avail = tree()->visible_size().x - 2 * FIT_MARGIN;
    // Void columns at the sides take no part. With a 68 px cell, seven playable columns need 476
    // px; 400 px available gives a scale of about 0.84, then held within the limits.
    const float scale = std::clamp(avail / (float(playable_columns()) * CELL), MIN_SCALE, MAX_SCALE);
    _layout = {CELL * scale, TILE_SIZE * scale};
    set_size({Board::WIDTH * _layout.cell, Board::HEIGHT * _layout.cell});
}

// Size, pivot and position go together: the pivot must follow the size, or scaling and turning
// would no longer act about the tile's middle.
void BoardView::place_tile(Tile& tile) const {
    const bool cookie = _board && _board->is_cookie_anchor(tile.grid_pos);
    const float edge = cookie ? cookie_span() : _layout.tile;
    tile.set_size({edge, edge});
    tile.set_pivot_offset({edge * 0.5f, edge * 0.5f});
    tile.set_position(cell_pos(tile.grid_pos));
}

// Tiles are placed anew even outside the tree; only the view's own position needs the screen.
void BoardView::center() {
    fit();
    for (const auto& sprite : _sprites)
        if (Tile* tile = sprite.get()) place_tile(*tile);
    if (!is_inside_tree()) return;
    const engine::Vec2 viewport = tree()->visible_size();
    Cell lo, hi;
    if (!playable_box(_board.get(), lo, hi)) {
        set_position(round_px((viewport - size()) * 0.5f));
        return;
    }
    // Centres the playable box, not the grid. With a 68 px stride and 64 px tiles, columns 2 to 4
    // span 136 to 336 px, middle 236; on an 800 px wide screen the view goes to 400 - 236 = 164.
    const engine::Vec2 box_lo = cell_pos(lo);
    const engine::Vec2 box_hi = cell_pos(hi) + engine::Vec2{_layout.tile, _layout.tile};
    set_position(round_px(viewport * 0.5f - (box_lo + box_hi) * 0.5f));
}

Tile& BoardView::tile_for(Cell p) {
    if (Tile* tile = tile_at(p)) return *tile;
    return make_sprite(p);
}

// Makes the tiles agree with the Board: existing ones are reused, absent ones made, surplus ones
// freed. It also undoes leftover offsets, scale and tint, so tiles snap to rest at once.
void BoardView::reconcile() {
    fit();
    if (!_board) return;
    for (int i = 0; i < Board::CELLS; ++i) {
        const Cell p = Board::cell_at(i);
        // A cookie is drawn by its anchor's one large tile, so its other cells must hold none.
        const bool cookie_member = _board->is_cookie(p) && !_board->is_cookie_anchor(p);
        if (_board->is_void(p) || _board->get_cell(p) == Board::EMPTY || cookie_member) {
            free_sprite(p);
        } else if (_board->is_cookie_anchor(p)) {
            reconcile_cookie(tile_for(p), p);
        } else {
            reconcile_cell(tile_for(p), p);
        }
    }
}

// What every reconciled tile shares: its cell, its place, full size, no tint.
void BoardView::reset_look(Tile& tile, Cell p) const {
    tile.grid_pos = p;
    place_tile(tile);
    tile.set_scale({1, 1});
    tile.set_rotation(0);
    tile.set_modulate(engine::Color{1, 1, 1, 1});
}

engine::TextureRef BoardView::texture_for(int code) const {
    // A code without a texture, negative or past the end, gives null rather than reading outside
    // the list.
    return code >= 0 && code < int(_cat_textures.size()) ? _cat_textures[code] : nullptr;
}

// The tile may have shown a cat before, so ice, cube, nod and sparkle are cleared explicitly.
void BoardView::reconcile_cookie(Tile& tile, Cell anchor) {
    reset_look(tile, anchor);
    tile.set_texture(_cookie_texture);
    tile.set_ice(0);
    tile.set_cube_level(0);
    tile.set_nod(-1);
    tile.nod_amp = 0;
    tile.set_sparkle(false);
    // One bite per layer lost: 3 layers at first and 1 left make 2 bites. peel_cookie_bite uses
    // the same count and seed, so its marks match these.
    const int bites = _board->cookie_layers_initial(anchor) - _board->cookie_layers(anchor);
    tile.set_cookie_bites(bites, cookie_bite_seed(anchor));
}

void BoardView::reconcile_cell(Tile& tile, Cell pos) {
    reset_look(tile, pos);
    tile.set_texture(texture_for(_board->get_cell(pos)));
    tile.set_ice(_board->ice_layers(pos));
    tile.set_cube_level(_board->cube_level(pos));
    tile.clear_cookie_bites();
    const int axis = _board->is_nod(pos) ? NodGeometry::AXIS_NOD : _board->is_shake(pos) ? NodGeometry::AXIS_SHAKE : -1;
    // Read before set_nod overwrites it. The phase is seeded only when the axis changes; otherwise
    // each reconcile would make a running nod jump.
    const int had = tile.nod_axis();
    if (axis >= 0 && had != axis) tile.nod_phase = phase_seed(pos);
    tile.set_nod(axis);
    tile.nod_amp = axis >= 0 ? IDLE_AMP : 0;
    if (axis >= 0) set_process(true);
    if (axis >= 0 && had < 0) tile.move_to_end();  // a new line cat draws over its neighbours
    tile.set_sparkle(_board->is_sparkle(pos));
}

// Depends on the cell alone. For {3, 0}: 3 * 2.39996 = 7.2, less one turn of 6.283, gives about
// 0.917 rad.
float BoardView::phase_seed(Cell p) { return std::fmod(float(p.y * Board::WIDTH + p.x) * PHASE_STEP, TWO_PI); }

// Runs while some line cat nods (reconcile_cell turns it on for a new one).
void BoardView::process(double delta) {
    const float step = float(delta) * NOD_SPEED;
    bool nodding = false;
    for (const auto& sprite : _sprites) {
        Tile* tile = sprite.get();
        // Tiles with no axis or no amplitude do not count as nodding. When no others are left,
        // processing switches itself off.
        if (!tile || tile->nod_axis() < 0 || tile->nod_amp <= 0) continue;
        tile->nod_phase = std::fmod(tile->nod_phase + step, TWO_PI);
        nodding = true;
    }
    if (nodding) queue_redraw();
    else set_process(false);
}

void BoardView::draw(engine::Canvas& canvas) {
    if (!_board || !_backing_texture || !_show_backing) return;
    const float edge = _layout.cell - BACKING_GAP;
    // Centres the square on the tile. It turns negative when the square is larger: a 66 px square
    // on a 64 px tile starts 1 px up and left.
    const engine::Vec2 inset{(_layout.tile - edge) * 0.5f, (_layout.tile - edge) * 0.5f};
    const engine::Vec2 art = _backing_texture->size();
    for (int i = 0; i < Board::CELLS; ++i) {
        const Cell c = Board::cell_at(i);
        if (_board->is_void(c)) continue;
        const engine::Rect2 square{cell_pos(c) + inset, {edge, edge}};
        if (_board->get_cell(c) != Board::EMPTY) {
            canvas.draw_texture(*_backing_texture, square);
            continue;
        }
        // An empty cell is a hollow, not a missing cat: its square upside down and shaded,
        // so the light catches its lower lip and its upper edge lies in shadow.
        canvas.draw_texture_region(*_backing_texture, square, {{0, art.y}, {art.x, -art.y}}, HOLLOW_TINT);
    }
}

// --- Pointer input

bool BoardView::playable_neighbour(Cell from, Cell dir) const {
    const Cell to = from + dir;
    return Board::in_bounds(to) && !_board->is_void(to);
}

void BoardView::handle_input(const engine::InputEvent& event) {
    const auto* pointer = std::get_if<engine::PointerEvent>(&event);
    if (!pointer) return;
    using Type = engine::PointerEvent::Type;
    if (pointer->type == Type::Press && pointer->button == 1) {
        // One pointer owns the gesture from press to release; a second finger's press is ignored
        // while the first holds a cell.
        if (_press_cell == NO_CELL) on_press(*pointer);
        return;
    }
    if (_press_cell == NO_CELL || pointer->pointer != _press_pointer) return;
    if (pointer->type == Type::Drag) on_drag(*pointer);
    if (pointer->type == Type::Release && pointer->button == 1) on_release(*pointer);
}

void BoardView::on_press(const engine::PointerEvent& event) {
    _drag_dir = DragGesture::NONE;
    // Leaves _press_cell at NO_CELL, so handle_input also drops the drags and the release that
    // follow. A press on a void cell ends the same way.
    if (_input_locked) return;
    finish_springs();
    _press_cell = cell_at_point(event.position);
    _press_point = event.position;
    _press_pointer = event.pointer;
}

void BoardView::on_drag(const engine::PointerEvent& event) {
    const engine::Vec2 offset = event.position - _press_point;
    Cell dir = DragGesture::direction(offset);
    // A drag towards the board's edge or a void cell counts as no direction, so it shows no
    // preview and cannot commit.
    if (dir != DragGesture::NONE && !playable_neighbour(_press_cell, dir)) dir = DragGesture::NONE;
    if (dir != _drag_dir) {
        // When the drag turns, the neighbour it leaves goes home while _drag_dir still names it.
        rest_tile(_press_cell + _drag_dir);
        _drag_dir = dir;
    }
    if (dir == DragGesture::NONE) {
        rest_tile(_press_cell);
        return;
    }
    preview(DragGesture::preview_fraction(offset, dir));
}

void BoardView::rest_tile(Cell p) {
    if (Tile* tile = tile_at(p)) tile->set_position(cell_pos(p));
}

// Both tiles move by the same amount in opposite directions: at fraction 0.5 and a 68 px stride,
// each shifts 34 px. If either is absent, neither moves.
void BoardView::preview(float fraction) {
    Tile* pressed = tile_at(_press_cell);
    Tile* other = tile_at(_press_cell + _drag_dir);
    if (!pressed || !other) return;
    const engine::Vec2 d = engine::Vec2{float(_drag_dir.x), float(_drag_dir.y)} * (fraction * _layout.cell);
    pressed->set_position(cell_pos(_press_cell) + d);
    other->set_position(cell_pos(_press_cell + _drag_dir) - d);
}

void BoardView::slide_home(Cell p, int slot) {
    // The slot is reset first, so a cell without a tile leaves no old tween behind for
    // finish_springs.
    _springs[slot] = {p, nullptr};
    Tile* tile = tile_at(p);
    if (!tile) return;
    _springs[slot].tween = &tile->create_tween().tween_property(*tile, &Tile::set_position, tile->position(),
                                                                cell_pos(p), SWAP_TIME, engine::Ease::OutQuad);
}

// A new gesture must not have a spring-home still pulling at its tiles.
void BoardView::finish_springs() {
    for (Spring& spring : _springs) {
        if (!spring.tween) continue;
        // Killing the tween alone would leave the tile partway, so rest_tile then puts it in its
        // cell.
        spring.tween->kill();
        spring.tween.reset();
        rest_tile(spring.cell);
    }
}

void BoardView::on_release(const engine::PointerEvent& event) {
    // Copied and cleared before the signals go out, so a handler already finds the gesture over.
    const Cell pressed = _press_cell;
    const Cell dir = _drag_dir;
    _press_cell = NO_CELL;
    _drag_dir = DragGesture::NONE;
    // No direction at the last drag means a tap, even if the pointer wandered and came back.
    if (dir == DragGesture::NONE) {
        cell_tapped.emit(pressed);
    } else if (DragGesture::commits(event.position - _press_point, dir)) {
        swap_dragged.emit(pressed, pressed + dir);  // the tiles stay where the preview put them
    } else {
        send_home(pressed, pressed + dir);
    }
}

void BoardView::send_home(Cell a, Cell b) {
    slide_home(a, 0);
    slide_home(b, 1);
}

// --- Cookies, spawns, recolour wave, replay

BoardView::CookieBite BoardView::peel_cookie_bite(Cell anchor) {
    const float span = cookie_span();
    const engine::Vec2 corner = global_position() + cell_pos(anchor);
    const CookieBite whole{corner + engine::Vec2{span * 0.5f, span * 0.5f}, PEEL_FALLBACK_RADIUS * span};
    const int count = _board ? _board->cookie_layers_initial(anchor) - _board->cookie_layers(anchor) : 0;
    if (count <= 0) return whole;
    const int seed = cookie_bite_seed(anchor);
    if (Tile* tile = tile_at(anchor)) tile->set_cookie_bites(count, seed);
    const std::vector<Tile::BiteMark> marks = Tile::bite_marks(count, seed);
    if (marks.empty()) return whole;
    // Marks are in fractions of the cookie's span: a centre at 0.5 on a 132 px span lies 66 px
    // from the corner.
    return {corner + marks.back().center * span, marks.back().radius * span};
}

std::map<Cell, BoardView::SpawnStart> BoardView::spawn_starts(const std::vector<StepRecord::Spawn>& spawns) const {
    // Climbs from the cell until a wall or row 0, the top of the stretch that cats can fall
    // through.
    auto segment_top = [this](Cell c) {
        int y = c.y;
        while (y > 0 && !(_board && _board->is_wall({c.x, y - 1}))) --y;
        return y;
    };
    std::map<Cell, int> per_segment;  // (column, segment top) -> spawns
    for (const StepRecord::Spawn& s : spawns) ++per_segment[{s.pos.x, segment_top(s.pos)}];
    std::map<Cell, SpawnStart> starts;
    for (const StepRecord::Spawn& s : spawns) {
        if (segment_top(s.pos) != 0) {
            starts[s.pos] = {cell_pos(s.pos), true};  // fades in under its wall
            continue;
        }
        // The whole stream is lifted by its own length and keeps its spacing: three spawns for
        // rows 0, 1 and 2 start at rows -3, -2 and -1.
        const int stream = per_segment[{s.pos.x, 0}];
        starts[s.pos] = {cell_pos({s.pos.x, s.pos.y - stream}), false};
    }
    return starts;
}

// Reads the colour when called, so a delayed wave shows what the Board holds at that moment.
void BoardView::recolor_tile(Cell p) {
    Tile* tile = tile_at(p);
    if (!tile || !_board) return;
    tile->set_texture(texture_for(_board->get_cell(p)));
}

void BoardView::wave_recolor(const std::vector<Cell>& cells, Cell center, std::function<void()> on_done) {
    const double half_pop = REROLL_POP_TIME * 0.5;
    const engine::Vec2 rest{1, 1}, peak{REROLL_POP_SCALE, REROLL_POP_SCALE};
    double last = 0;
    for (Cell c : cells) {
        Tile* tile = tile_at(c);
        if (!tile) continue;
        // Rings are counted in steps along rows and columns: from {4, 4}, cell {6, 3} is 2 + 1 = 3
        // ring delays away.
        const double delay = (std::abs(c.x - center.x) + std::abs(c.y - center.y)) * REROLL_RING_DELAY;
        last = std::max(last, delay);
        tile->set_pivot_offset(tile->size() * 0.5f);
        tile->create_tween()
            .tween_interval(delay)
            .tween_callback([this, c] { recolor_tile(c); })
            .tween_property(*tile, &Tile::set_scale, rest, peak, half_pop, engine::Ease::OutQuad)
            .tween_property(*tile, &Tile::set_scale, peak, rest, half_pop, engine::Ease::InQuad);
    }
    // Timed on the view, not on a tile, so on_done is still called when no cell had a tile.
    create_tween().tween_interval(last + REROLL_POP_TIME + RECOLOR_TAIL).tween_callback(std::move(on_done));
}

engine::Task<> BoardView::play_move(Cell a, Cell b, bool ok, std::vector<StepRecord> steps) {
    // Before setup there is no player, and the move counts as finished at once.
    if (!_effects) co_return;
    co_await _effects->play_move(a, b, ok, std::move(steps));
}

// --- Step-record readers

int BoardView::special_kind_for_step(const StepRecord& step) {
    // The vortex is tested first, so a step with both a vortex and detonations reads as a rainbow.
    if (step.vortex_center || !step.vortex_groups.empty()) return Special::RAINBOW;
    if (!step.detonations.empty()) return Special::LINE;
    return Special::NONE;
}

std::vector<BoardView::FishCell> BoardView::fish_cells(const StepRecord& step) {
    std::vector<FishCell> fish;
    // Cells and colours are parallel lists; a cell beyond the shorter one yields no fish. Rainbows
    // and cats that detonated yield none either.
    const size_t n = std::min(step.cleared.size(), step.cleared_colors.size());
    for (size_t i = 0; i < n; ++i) {
        const Cell pos = step.cleared[i];
        const int col = step.cleared_colors[i];
        const bool fired = std::any_of(step.detonations.begin(), step.detonations.end(),
                                       [pos](const StepRecord::Detonation& d) { return d.pos == pos; });
        if (col != Board::RAINBOW && !fired) fish.push_back({pos, col});
    }
    return fish;
}

std::vector<BoardView::VortexGroupPlan> BoardView::vortex_groups_plan(const StepRecord& step) {
    const std::vector<FishCell> all_fish = fish_cells(step);
    const size_t n = std::min(step.cleared.size(), step.cleared_colors.size());
    std::vector<VortexGroupPlan> plans;
    for (const StepRecord::VortexGroup& group : step.vortex_groups) {
        // The centre goes in first as a rainbow, and the loop skips it so that it is not listed
        // twice. The other cells join by matching the group's colour.
        VortexGroupPlan plan{.center = group.center, .cleared = {group.center}, .colors = {Board::RAINBOW}, .fish = {}};
        for (size_t i = 0; i < n; ++i) {
            if (step.cleared[i] == group.center || step.cleared_colors[i] != group.color) continue;
            plan.cleared.push_back(step.cleared[i]);
            plan.colors.push_back(step.cleared_colors[i]);
        }
        for (const FishCell& f : all_fish)
            if (f.col == group.color) plan.fish.push_back(f);
        plans.push_back(std::move(plan));
    }
    return plans;
}

BoardView::SweepVortexParts BoardView::partition_sweep_vortex(const std::vector<Cell>& cleared,
                                                              const std::vector<int>& colors, const SweepPlan& plan,
                                                              Cell center) {
    SweepVortexParts parts;
    for (size_t i = 0; i < cleared.size(); ++i) {
        // The centre stays with the vortex even when a line cat's sweep crosses it, since the cats
        // are drawn into it.
        ClearedCells& part = swept(plan, cleared[i]) && cleared[i] != center ? parts.line : parts.vortex;
        part.cleared.push_back(cleared[i]);
        if (i < colors.size()) part.colors.push_back(colors[i]);
    }
    return parts;
}

BoardView::FishSplit BoardView::split_fish_by_sweep(const std::vector<FishCell>& fish, const SweepPlan& plan) {
    FishSplit split;
    // Needs no test for the centre: fish_cells leaves rainbows out.
    for (const FishCell& f : fish) (swept(plan, f.pos) ? split.line : split.vortex).push_back(f);
    return split;
}
