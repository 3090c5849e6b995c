// sim_tuning: plays campaign levels with the bot and reports win rates and moves left
// under spawn chances and budgets. Switches: quick (combines with any), allscan, budget,
// lv6probe, lv13probe, lv14probe, lv15probe, confirm10, budget10; none runs the tuning.
// --jobs=N plays N games at once (default: every core); the report is the same for any N.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/os.h"
#include "scripts/rules/levels.h"
#include "scripts/locale/locale.h"
#include "scripts/player/game_identity.h"
#include "tools/sim_bot.h"

namespace {

// The modes of the tuning tool. Each lists its games as batches, plays them through _run_batches
// and reads the results back by position or from the combination and budget each result carries.
// The batch order is therefore also the report order, whatever the number of threads.
class SimTuning : public SimBot {
public:
    // A win rate in percent. It lies inside the 78 to 85 win band but not at its centre, so 79 is
    // preferred to 82.
    static constexpr double PICK_AIM = 80.0;
    static constexpr int PROBE_TRIALS = 200;
    static constexpr int BUDGET10_TRIALS = 200;
    static constexpr double BUDGET10_MIN_WIN = 60.0;
    // Percent of the move budget left after a win, not a number of moves.
    static constexpr double BUDGET10_AIM = 10.0;
    // Read through global_for wherever games are set up, since some levels go without rainbow or
    // sparkle cats.
    static constexpr Combo GLOBAL{0.04, 0.06, 0.05};

    // Changes only the working settings, so it must run before a mode does. Modes that loop over
    // LEVELS keep their full level list, and level_probe and budget10 have trial counts of their
    // own that this leaves alone.
    void quick() {
        std::printf("QUICK MODE (plumbing/determinism check only)\n");
        _levels = {0, 4};
        _trials_scan = 10;
        _trials_confirm = 30;
    }

    // Works in two stages per level: a short scan of the whole grid, then a longer final for the
    // combinations in the scan band. The finals start at trial _trials_scan, so they replay none
    // of the scan's seeds: with 60 and 300 trials, level 4 scans seeds 4000 to 4059 and confirms
    // on 4060 to 4359.
    void tune() {
        for (int index : _levels) {
            Level level = _catalogue.get_level(index);
            // A third of the budget may be left at the median win; 24 moves give a gate of 8.0.
            // Dividing by 3.0 keeps the fraction.
            double gate = level.moves / 3.0;
            std::printf("\n=== LV%d moves=%d (med_left gate: <= %.1f) | base r=%.2f l=%.2f s=%.2f ===\n", index,
                        level.moves, gate, level.rainbow_chance, level.line_clear_chance, level.sparkle_chance);
            std::vector<Combo> combos = _combos_for(index);
            std::vector<Combo> kept;
            std::vector<BatchResult> scans = run_combos(index, combos, 0, _trials_scan);
            for (size_t k = 0; k < combos.size(); ++k)
                if (in_scan_band(scans[k])) kept.push_back(combos[k]);
            std::printf("  scan: %d/%d combos advance to finals\n", static_cast<int>(kept.size()),
                        static_cast<int>(combos.size()));
            std::optional<BatchResult> pick;
            // When the scan keeps nothing, no batch is played, the loop does not run and pick
            // stays empty, which leads to the NO line below.
            for (const BatchResult& res : run_combos(index, kept, _trials_scan, _trials_confirm)) {
                bool band = in_win_band(res);
                // BUDGET? marks a win rate in the band whose wins leave too many moves over. An
                // empty flag means that the win rate itself is outside the band.
                const char* flag = band && res.med_left <= gate ? "PASS" : band ? "BUDGET?" : "";
                std::printf("  r=%.2f l=%.2f s=%.2f -> win %5.1f%%  med_left %4.1f  (stuck %d) %s\n", res.r, res.l,
                            res.s, res.pct, res.med_left, res.stuck, flag);
                if (std::strcmp(flag, "PASS") == 0) keep_nearest(pick, res);
            }
            if (pick) {
                std::printf("  LV%d PICK: r=%.2f l=%.2f s=%.2f (win %.1f%%, med_left %.1f)\n", index, pick->r, pick->l,
                            pick->s, pick->pct, pick->med_left);
            } else {
                std::printf("  LV%d: NO combo passes both gates - needs per-level override or budget review\n", index);
            }
        }
    }

    void allscan() {
        // The fixed list, not _levels: quick shortens the trials here but not the levels.
        for (int index : LEVELS) {
            Level level = _catalogue.get_level(index);
            std::printf("\n=== LV%d moves=%d gate<=%.1f ===\n", index, level.moves, level.moves / 3.0);
            for (const BatchResult& res : run_combos(index, _combos_for(index), 0, _trials_scan)) {
                std::printf("  r=%.2f l=%.2f s=%.2f -> win %5.1f%%  med_left %4.1f\n", res.r, res.l, res.s, res.pct,
                            res.med_left);
            }
        }
    }

    void budget() {
        co_tune(5, {16, 18, 20, 22, 24, 26});
        co_tune(6, {14, 16, 18, 20, 22, 24, 26, 28, 30});
    }

    void lv6probe() {
        const int index = 6;
        const std::vector<Combo> combos = {{0, 0, 0}, {0.02, 0, 0}, {0, 0.02, 0}, {0.02, 0.02, 0.02}};
        std::vector<Batch> batches;
        // Five budgets with four combinations each make 20 batches, grouped by budget. Each result
        // carries its own budget and chances, so the loop below needs no index.
        for (int m = 8; m <= 12; ++m)
            for (Combo c : combos) batches.push_back(_combo_batch(_catalogue, index, c, 0, _trials_confirm, m));
        for (const BatchResult& res : _run_batches(batches, _jobs)) {
            double gate = res.moves / 3.0;
            std::printf("  LV6 moves=%2d r=%.2f l=%.2f s=%.2f -> win %5.1f%% med %4.1f (gate %.1f) %s\n", res.moves,
                        res.r, res.l, res.s, res.pct, res.med_left, gate, passes(res, gate) ? "PASS" : "");
        }
    }

    // The levels shown to players as 13, 14 and 15.
    void level_probe(int index, const std::vector<int>& budgets) {
        // Every budget is played under the level's own chances, so the rows differ by moves and by
        // the seeds that go with them.
        Combo own = own_combo(_catalogue.get_level(index));
        // Prints index + 1, so index 12 appears as LV13; the other modes print the index itself.
        std::printf("\n=== LV%d probe (r=%.2f l=%.2f s=%.2f, %d trials/budget) ===\n", index + 1, own.r, own.l, own.s,
                    PROBE_TRIALS);
        std::vector<Batch> batches;
        // _combo_batch adds 100000 * m to the seed base, so no two budgets share a seed: index 12
        // starts at 2012000 for 20 moves and at 2212000 for 22.
        for (int m : budgets) batches.push_back(_combo_batch(_catalogue, index, own, 0, PROBE_TRIALS, m));
        for (const BatchResult& res : _run_batches(batches, _jobs)) {
            std::printf("  moves=%2d -> win %5.1f%%  med_left %4.1f (%4.1f%%)  stuck %d\n", res.moves, res.pct,
                        res.med_left, 100.0 * res.med_left / res.moves, res.stuck);
        }
    }

    // Plays each level at its own budget under the global chances. What the wins leave is pooled
    // as shares of the budget, because moves left from levels with different budgets do not
    // compare.
    void confirm10() {
        std::printf("\n=== CONFIRM global r=%.2f l=%.2f s=%.2f (gated) | %d trials/level ===\n", GLOBAL.r, GLOBAL.l,
                    GLOBAL.s, _trials_confirm);
        int wins = 0;
        int games = 0;
        std::vector<double> pooled;
        std::vector<Batch> batches;
        for (int index : LEVELS)
            batches.push_back(_combo_batch(_catalogue, index, global_for(index), 0, _trials_confirm));
        std::vector<BatchResult> results = _run_batches(batches, _jobs);
        for (size_t k = 0; k < results.size(); ++k) {
            // The batches were added in LEVELS order, so position k gives the level. The position
            // is not the level index: LEVELS has no 8, and position 8 holds level 9.
            int index = LEVELS[k];
            Level level = _catalogue.get_level(index);
            Combo c = global_for(index);
            const BatchResult& res = results[k];
            // Holds wins only. Lost games lower the win rate but do not enter the medians.
            std::vector<double> shares = shares_of(res, level.moves);
            pooled.insert(pooled.end(), shares.begin(), shares.end());
            wins += static_cast<int>(res.wins_left.size());
            // Must match the n given to the batches above, or the aggregate win rate is off.
            games += _trials_confirm;
            std::printf("  LV%d B=%2d r=%.2f l=%.2f s=%.2f -> win %5.1f%%  med_remain %4.1f%%\n", index, level.moves,
                        c.r, c.l, c.s, res.pct, 100.0 * median(shares));
        }
        std::printf("  ---\n");
        // The median of all wins together, not an average of the level medians, so a level with
        // more wins weighs more.
        std::printf("  AGGREGATE: win %.1f%%  median-remaining %.1f%%\n", games > 0 ? 100.0 * wins / games : 0.0,
                    100.0 * median(pooled));
    }

    // Tries every budget in a level's band and picks the one whose median share left is nearest to
    // BUDGET10_AIM, among those that win often enough.
    void budget10() {
        std::printf(
            "\n=== BUDGET re-tune @ global r=%.2f l=%.2f s=%.2f | target med-remaining ~10%%, win>=60%% (%d "
            "trials) ===\n",
            GLOBAL.r, GLOBAL.l, GLOBAL.s, BUDGET10_TRIALS);
        for (int index : LEVELS) {
            Level level = _catalogue.get_level(index);
            Combo c = global_for(index);
            auto [lo, hi] = budget_band(index, level.moves);
            std::printf("  LV%d (cur B=%d, r=%.2f l=%.2f s=%.2f):\n", index, level.moves, c.r, c.l, c.s);
            std::optional<std::pair<int, BatchResult>> pick;
            double pick_remain = 0.0;
            std::vector<Batch> batches;
            for (int m = lo; m <= hi; ++m) batches.push_back(_combo_batch(_catalogue, index, c, 0, BUDGET10_TRIALS, m));
            std::vector<BatchResult> results = _run_batches(batches, _jobs);
            for (int m = lo; m <= hi; ++m) {
                // The batches run from lo upwards without a gap, so m - lo is the position: with
                // lo = 6, budget 8 is results[2].
                const BatchResult& res = results[static_cast<size_t>(m - lo)];
                double remain = 100.0 * median(shares_of(res, m));
                std::printf("      moves=%2d -> win %5.1f%%  med_remain %4.1f%%\n", m, res.pct, remain);
                // Such a budget is still printed above, but cannot become the pick.
                if (res.pct < BUDGET10_MIN_WIN) continue;
                // The strict comparison keeps the earlier, smaller budget on a tie: 8 % and 12 %
                // are both 2 away from the aim. pick_remain means something only once pick is set.
                if (!pick || std::abs(remain - BUDGET10_AIM) < std::abs(pick_remain - BUDGET10_AIM)) {
                    pick = {m, res};
                    pick_remain = remain;
                }
            }
            if (pick) {
                std::printf("    PICK LV%d: moves=%d (win %.1f%%, med_remain %.1f%%)\n", index, pick->first,
                            pick->second.pct, pick_remain);
            } else {
                std::printf("    LV%d: no moves in band keeps win>=60%%\n", index);
            }
        }
    }

private:
    Levels _catalogue;

    // One batch per combination on one level, all played at once.
    std::vector<BatchResult> run_combos(int index, const std::vector<Combo>& combos, int t0, int n) const {
        std::vector<Batch> batches;
        // Without a budget argument the level keeps its own moves and the seeds depend only on
        // level and trial, so all combinations meet the same seeds.
        for (Combo c : combos) batches.push_back(_combo_batch(_catalogue, index, c, t0, n));
        return _run_batches(batches, _jobs);
    }

    // Both ends count. The band is wider than the win band because a short scan is coarse: at 60
    // games a single win moves the rate by about 1.7 points.
    static bool in_scan_band(const BatchResult& res) { return res.pct >= SCAN_KEEP_LO && res.pct <= SCAN_KEEP_HI; }
    static bool in_win_band(const BatchResult& res) { return res.pct >= WIN_LO && res.pct <= WIN_HI; }
    // A result without a win has med_left 0 and would meet any gate; the win band is what rejects
    // it.
    static bool passes(const BatchResult& res, double gate) { return in_win_band(res) && res.med_left <= gate; }

    // The PASS result nearest to 80 %; the earlier one stays on a tie.
    static void keep_nearest(std::optional<BatchResult>& pick, const BatchResult& res) {
        if (!pick || std::abs(res.pct - PICK_AIM) < std::abs(pick->pct - PICK_AIM)) pick = res;
    }

    // Follows the same level rules as the grids of the base class: no rainbow on level 0, sparkle
    // on level 6 alone. Level 5 gets 0.04, 0.06 and 0.
    static Combo global_for(int index) { return {index == 0 ? 0.0 : GLOBAL.r, GLOBAL.l, index == 6 ? GLOBAL.s : 0.0}; }

    // 3 moves left of 20 give 0.15. Without a win the list is empty and its median is 0, so a 0 %
    // share can also mean that nothing was won. The budget must not be 0.
    static std::vector<double> shares_of(const BatchResult& res, int budget) {
        std::vector<double> shares;
        for (int left : res.wins_left) shares.push_back(static_cast<double>(left) / budget);
        return shares;
    }

    // Lowest and highest budget to try, both included. The level's own budget matters only in the
    // default case, where 20 gives 16 to 24. The lower end has to stay above 0, as _combo_batch
    // takes 0 or less to mean no replacement.
    static std::pair<int, int> budget_band(int index, int own) {
        switch (index) {
            case 0: return {15, 22};
            case 1: return {6, 16};
            case 2: return {10, 20};
            case 3: return {6, 16};
            case 4: return {14, 24};
            case 5: return {10, 20};
            case 6: return {5, 16};
            default: return {own - 4, own + 4};
        }
    }

    // Searches budgets and chances together, on the coarse grid to limit the games: level 5 has 6
    // budgets times 9 combinations, 54 scans, and level 6 has 9 times 27, 243.
    void co_tune(int index, const std::vector<int>& budgets) {
        Level level = _catalogue.get_level(index);
        std::printf("\n=== LV%d budget co-tune (base moves=%d, chances r=%.2f l=%.2f s=%.2f) ===\n", index, level.moves,
                    level.rainbow_chance, level.line_clear_chance, level.sparkle_chance);
        // Every scan first, then the finals of the combinations in the band, in the same order.
        std::vector<Batch> scans;
        for (int m : budgets)
            for (Combo c : _combos_coarse(index))
                scans.push_back(_combo_batch(_catalogue, index, c, 0, _trials_scan, m));
        std::vector<BatchResult> scanned = _run_batches(scans, _jobs);
        std::vector<Batch> finals;
        for (size_t k = 0; k < scans.size(); ++k) {
            // scans and scanned share positions, so the scan batch supplies the combination and
            // budget to replay. The finals begin after the scan's trials and so use new seeds.
            if (in_scan_band(scanned[k]))
                finals.push_back(_combo_batch(_catalogue, index, scans[k].combo, _trials_scan, _trials_confirm,
                                              scans[k].level.moves));
        }
        std::optional<BatchResult> pick;
        for (const BatchResult& res : _run_batches(finals, _jobs)) {
            // The gate follows the budget played, not the level's own: 5.3 for 16 moves, 8.7 for
            // 26.
            double gate = res.moves / 3.0;
            bool pass = passes(res, gate);
            std::printf("  moves=%d r=%.2f l=%.2f s=%.2f -> win %5.1f%% med_left %4.1f (gate %.1f) %s\n", res.moves,
                        res.r, res.l, res.s, res.pct, res.med_left, gate, pass ? "PASS" : "");
            // Results come in the order of the budgets, so on equal distance from the aim the
            // budget listed first stays.
            if (pass) keep_nearest(pick, res);
        }
        if (pick) {
            std::printf("  LV%d PICK: moves=%d r=%.2f l=%.2f s=%.2f (win %.1f%%, med_left %.1f)\n", index, pick->moves,
                        pick->r, pick->l, pick->s, pick->pct, pick->med_left);
        } else {
            std::printf("  LV%d: NO (moves, combo) passes both gates\n", index);
        }
    }
};

// Compares whole arguments at any position, so "budget10" does not also switch on "budget".
bool has_switch(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Run from anywhere: packaged data comes from the source tree unless told otherwise.
    GameIdentity::install();
    if (!engine::OS::get_env(std::string(GameIdentity::ENV_PREFIX) + "_RESOURCES"))
        engine::OS::set_resource_dir(PROJECT_DATA_DIR);
    std::optional<int> jobs = SimBot::jobs_switch(argc, argv, "sim_tuning");
    if (!jobs) return 1;
    Locale::install();
    SimTuning sim;
    sim._jobs = *jobs;
    // Comes before the modes because they read the trial counts when they run.
    if (has_switch(argc, argv, "quick")) sim.quick();
    // The order here is the precedence: given both allscan and budget, only allscan runs. The
    // functions refer to sim itself and so see the settings made above.
    const std::pair<const char*, std::function<void()>> modes[] = {
        {"allscan", [&] { sim.allscan(); }},
        {"budget", [&] { sim.budget(); }},
        {"lv6probe", [&] { sim.lv6probe(); }},
        {"lv13probe",
         [&] {
             sim.level_probe(12, {20, 22, 24, 25, 26, 28, 30, 32, 34, 36});
         }},
        {"lv14probe",
         [&] {
             sim.level_probe(13, {12, 13, 14, 15, 16, 17, 18, 20, 22, 25});
         }},
        {"lv15probe",
         [&] {
             sim.level_probe(14, {18, 19, 20, 21, 22, 24, 27});
         }},
        {"confirm10", [&] { sim.confirm10(); }},
        {"budget10", [&] { sim.budget10(); }},
    };
    for (const auto& [name, run] : modes) {
        if (has_switch(argc, argv, name)) {
            run();
            return 0;
        }
    }
    // Also reached when no argument matches a mode, so a misspelt switch starts the full tuning.
    sim.tune();
    return 0;
}
