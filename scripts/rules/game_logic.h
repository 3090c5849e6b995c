#pragma once
// The rules and the state of one round over a Board: starting a round from a Level, trying
// swaps, the cascade that turns a move into step records, score, goals, moves and status,
// the guaranteed legal move, and the board side of the continue, the rainbow booster and
// the reroll. Usage: GameLogic rules(board); rules.start_round(level);
// if (rules.try_swap(a, b)) replay(rules.last_steps);

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "scripts/rules/board.h"
#include "scripts/rules/level.h"
#include "scripts/rules/rng.h"
#include "scripts/rules/specials.h"
#include "scripts/rules/step_record.h"

class GameLogic {
public:
    enum class Status { PLAYING, WON, LOST };

    static constexpr int MAX_LINE_CLEARERS = 4;
    static constexpr int MAX_RAINBOWS = 2;
    static constexpr double SECOND_RAINBOW_CHANCE = 0.01;
    static constexpr int MAX_SPARKLES = 2;
    static constexpr int GUARANTEE_REROLLS = 40;

    // [State] The screens read these; the tools also set the chances.
    std::shared_ptr<Board> board;  // shared with the play screen or the tool
    int score = 0;
    Status status = Status::PLAYING;
    int moves_left = 0;
    Objective goal;  // the first goal, as the level set it
    int cats_cleared = 0;
    int color_cleared = 0;            // plain cats of goal.color
    Objective goal2;                  // the second goal; target 0: none
    int color_cleared2 = 0;           // plain cats of goal2.color, while there is a second goal
    int color_count = Board::COLORS;  // as the level gave it; the board keeps it clamped
    bool cube_collect = false;
    int cubes_collected = 0;
    int cookies_collected = 0;
    std::vector<StepRecord> last_steps;  // the last accepted move, one record per wave
    double rainbow_chance = 0.0;
    double line_clear_chance = 0.0;
    double sparkle_chance = 0.0;
    int sparkle_initial = 0;   // sparkle cats placed when the round starts
    int force_line_kind = -1;  // developer override: NOD or SHAKE, -1 = random
    bool force_line_clear = false;
    bool force_rainbow = false;
    bool script_nod_sparkle = false;
    Specials specials{*this};

    // Without a board the round gets one of its own (seed 0).
    explicit GameLogic(std::shared_ptr<Board> board_arg = nullptr);
    // The same with the rules' generator seeded with `rng_seed`, as the tools replay games.
    GameLogic(std::shared_ptr<Board> board_arg, uint64_t rng_seed);
    GameLogic(const GameLogic&) = delete;
    GameLogic& operator=(const GameLogic&) = delete;

    // [Round]
    // Sets the board up from the level, copies goals, budget and chances, places the initial
    // specials and makes sure a legal swap exists.
    void start_round(const Level& level);
    // The cells are orthogonal neighbours.
    static bool is_adjacent(Cell a, Cell b);
    // Plays one move; false (and nothing changed) when refused.
    bool try_swap(Cell a, Cell b);
    // Some legal swap exists (right and down neighbours, board order).
    bool has_any_move();
    // Cells holding a cat or a rainbow that are not iced, cubes, void or cookie cells.
    std::vector<Cell> cat_cells() const;
    // The reroll: re-deals every cat cell, leaving no match and a legal swap; returns those cells.
    std::vector<Cell> reroll_cats();
    // The rainbow booster: up to n rainbows within MAX_RAINBOWS; returns the cells that got one.
    std::vector<Cell> spawn_rainbows(int n);
    // The continue: n more moves, a lost round plays on, with a legal swap guaranteed.
    void grant_moves(int n);
    // Developer switch: every refill may become a rainbow while on; `base` is the level's chance.
    void set_force_rainbow(bool on, double base);
    // The board holds a rainbow.
    bool has_rainbow() const { return board->has_rainbow(); }

    // [Cascade] What the first wave of a move starts from; empty: the board's own matches.
    struct CascadeStart {
        std::vector<Cell> initial_clear;    // the first wave's seed cells instead of its matches
        std::optional<Cell> vortex_center;  // the swapped rainbow's cell, for the first record
        std::vector<Cell> pre_fired;        // count as fired already: they never detonate
        std::vector<Cell> pre_empowered;    // fire empowered
        std::map<Cell, int> pre_boost;      // cell to extra sparkle radius
    };
    // Runs one move's waves into last_steps; returns the points gained.
    int resolve(const CascadeStart& start = {});
    // One point per cat.
    static int score_for_clear(int count) { return count; }
    // The first goal and, when there is one, the second are met.
    bool goal_met() const;
    bool has_second_goal() const { return goal2.target > 0; }
    // The figure the HUD shows for each goal.
    int goal_progress() const;
    int goal_progress2() const;

private:
    // The simulator and the browser tests' probe judge swaps without playing them; the specials
    // draw from the rules' generator.
    friend class BoardProbe;
    friend class SimBot;
    friend class Specials;
    friend struct GameLogicPeer;

    Rng _rng;  // the rules' generator, seeded from entropy unless given a seed

    // Whether try_swap would accept the swap; changes nothing.
    bool _is_legal_swap(Cell a, Cell b);
    // The board's match colours and Board::pair_runs of right (down) neighbours, worked out
    // once while the board stays as it is; the simulator's bot reads them for every move.
    const Board::MatchColors& _match_colors();
    const Board::PairRuns& _pair_runs(bool down);
    // [Guaranteed move] Writes one ready move into `writable`; false (cells re-dealt) when none fits.
    bool _plant_move(const std::vector<Cell>& writable);
    // Playable cats without a kind, of a suit in play, board order.
    std::vector<Cell> _plain_cells() const;

    // The board's match colours, and whether it holds a run, kept while its grid and ice stay
    // as they were: a scan of every pair asks about the same board 144 times.
    struct ColorMemo {
        std::array<Board::Row, Board::HEIGHT> grid;  // with ice, a copy of the board's, kept together
        std::array<int, Board::CELLS> ice;
        Board::MatchColors colors;
        static constexpr int8_t UNKNOWN = -1;
        int8_t has_run = UNKNOWN;  // 1 or 0 once asked
        bool valid = false;
        // Board::pair_runs of the colours, to the right and downward, each once asked.
        bool right_known = false;
        bool down_known = false;
        Board::PairRuns right_runs;
        Board::PairRuns down_runs;
    };
    ColorMemo _color_memo;
    // Buffers the cascade reuses from wave to wave and move to move; no state of the round.
    std::vector<StepRecord> _spare_steps;
    size_t _waves = 0;            // records of last_steps the running cascade has written
    bool _ice_in_move = false;    // the running cascade started with ice on the board
    bool _cubes_in_move = false;  // ... and with cubes
    std::vector<Cell> _seeds;
    Specials::FixedPoint _wave;
    Board::IceHits _ice_hits;
    Board::LayerHits _layer_hits;

    void _spend_move();
    // Off the board or a wall: never swapped.
    bool _is_blocked(Cell c) const { return !Board::in_bounds(c) || board->is_wall(c); }
    // A sparkle cat with a special, or a rainbow: accepted without a match. Both cells are on
    // the board (not blocked).
    bool _is_combo(Cell a, Cell b) const {
        const Board& bd = *board;
        int kind_a = bd.clearers[Board::index(a)], kind_b = bd.clearers[Board::index(b)];
        bool rainbow_a = bd.grid[a.y][a.x] == Board::RAINBOW, rainbow_b = bd.grid[b.y][b.x] == Board::RAINBOW;
        return rainbow_a || rainbow_b || (kind_a == Board::SPARKLE && kind_b != Board::NO_CLEARER) ||
               (kind_b == Board::SPARKLE && kind_a != Board::NO_CLEARER);
    }
    ColorMemo& _colors_of_board();
    // Whether swapping two unblocked cells leaves a run on the memo's board; changes nothing.
    static bool _swap_runs(ColorMemo& memo, Cell a, Cell b);
    // The memo's pair_runs of right (down) neighbours.
    static const Board::PairRuns& _pairs(ColorMemo& memo, bool down);
    bool _single_goal_met(const Objective& g, int color_collected) const;
    int _single_goal_progress(const Objective& g, int color_collected) const;
    void _reserve_buffers();
    // A record for the next wave, from the spare ones when there is one.
    StepRecord& _next_step();
    void _count_and_clear(const Specials::FixedPoint& fp, StepRecord& step, int& points);
    void _hit_obstacles(const Specials::FixedPoint& fp, StepRecord& step, int& points);
    void _hit_ice(const std::vector<Cell>& sources, const CellSet& direct_set, const std::vector<Cell>& direct,
                  StepRecord& step);
    void _hit_cubes(const std::vector<Cell>& sources, const CellSet& direct_set, const std::vector<Cell>& direct,
                    StepRecord& step, int& points);
    void _hit_cookies(const std::vector<Cell>& sources, const CellSet& direct_set, const std::vector<Cell>& direct,
                      StepRecord& step, int& points);
    void _guarantee_at_start();
    void _guarantee_after_cascade();
    void _repair_from_spawns();
    bool _reroll_until_move(const std::vector<Cell>& cells);
    bool _plant_attempt(const CellSet& writable, Cell tx, Cell d, Cell t1, Cell t2, Cell t3);
};
