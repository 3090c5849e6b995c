#pragma once
// The difficulty simulator's core, shared by tools/sim_tuning and tools/probe_endless: a
// greedy bot with a random streak, the single-game runner and the batch runner over one
// combination of spawn chances. Every game builds a fresh board and rules object from one
// seed, so a batch replays exactly.
//
//   SimBot sim;
//   SimBot::BatchResult res = sim._run_combo(levels, 4, {0.02, 0.06, 0.0}, 0, 60);

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "scripts/rules/cell.h"
#include "scripts/rules/level.h"
#include "scripts/rules/rng.h"

class GameLogic;
class Levels;

class SimBot {
public:
    static constexpr double EPSILON = 0.3;
    static constexpr int TRIALS_SCAN = 60;
    static constexpr int TRIALS_CONFIRM = 300;
    static constexpr double SCAN_KEEP_LO = 70.0;
    static constexpr double SCAN_KEEP_HI = 92.0;
    static constexpr double WIN_LO = 78.0;
    static constexpr double WIN_HI = 85.0;
    static constexpr std::array<double, 6> GRID{0.0, 0.02, 0.04, 0.06, 0.08, 0.1};
    static constexpr std::array<double, 3> COARSE{0.0, 0.04, 0.08};
    static constexpr std::array<int, 9> LEVELS{0, 1, 2, 3, 4, 5, 6, 7, 9};

    // Spawn chances of rainbow, line-clear and sparkle cats.
    struct Combo {
        double r = 0.0;
        double l = 0.0;
        double s = 0.0;
    };
    struct GameResult {
        bool win = false;
        int moves_left = 0;
        bool stuck = false;  // no legal move while playing; counts as lost
    };
    struct BatchResult {
        double r = 0.0;
        double l = 0.0;
        double s = 0.0;
        double pct = 0.0;       // 100 * wins / games
        double med_left = 0.0;  // median moves left over the wins, 0 without one
        int stuck = 0;
        int moves = 0;               // the budget played, kept by the budget co-tune's pick
        std::vector<int> wins_left;  // moves left of every win, in trial order
    };
    using Move = std::pair<Cell, Cell>;
    // n games of `level` as given (its budget included), seeds seed_base + t.
    struct Batch {
        Level level;
        Combo combo;
        uint64_t seed_base = 0;
        int n = 0;
    };

    // Working settings of one run; "quick" shrinks them, "--jobs=N" sets the games played at
    // once (results and reports are the same whatever it is).
    std::vector<int> _levels{LEVELS.begin(), LEVELS.end()};
    int _trials_scan = TRIALS_SCAN;
    int _trials_confirm = TRIALS_CONFIRM;
    int _jobs = 1;

    // The board as one scan of its pairs reads it.
    struct Snapshot;

    // One game: board, rules and bot all seeded with `seed`; the start board is dealt under
    // the level's chances, every later refill under the combination.
    static GameResult _play_one(const Level& level, double r, double l, double s, uint64_t seed);
    static std::optional<Move> _pick_move(GameLogic& rules, Rng& bot);
    static std::optional<Move> _random_legal_move(GameLogic& rules, Rng& bot);
    // What a swap is worth to the bot, measured in place on the live board.
    static double _swap_gain(GameLogic& rules, Cell a, Cell b);
    // n games of a campaign level from trial t0; a budget above 0 replaces the level's own.
    BatchResult _run_combo(const Levels& catalogue, int index, Combo combo, int t0, int n, int budget = -1) const;
    // The batch _run_combo plays.
    static Batch _combo_batch(const Levels& catalogue, int index, Combo combo, int t0, int n, int budget = -1);
    // One batch of `level` as given, on up to `jobs` threads.
    static BatchResult _run_games(const Level& level, Combo combo, uint64_t seed_base, int n, int jobs = 1);
    // Every game of every batch on up to `jobs` threads at once, results in batch order. What
    // the games log is logged when all are played, in batch and trial order.
    static std::vector<BatchResult> _run_batches(const std::vector<Batch>& batches, int jobs);
    static std::vector<Combo> _combos_for(int index);
    static std::vector<Combo> _combos_coarse(int index);

    // The element at index n / 2 of the sorted values; 0.0 for none.
    static double median(std::vector<double> values);
    // The chances a level brings with it.
    static Combo own_combo(const Level& level);
    // The N of the last "--jobs=N" argument, the machine's cores without one. When an N is
    // not a whole number of at least 1: nothing, after one line naming `tool` on stderr.
    static std::optional<int> jobs_switch(int argc, char** argv, const char* tool);
};
