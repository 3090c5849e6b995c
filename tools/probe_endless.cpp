// probe_endless: plays every endless slot (or the one named by slot=N) with the simulator's
// bot at its baked budget and two moves either side, and reports whether the baked budget
// lands in the endless win band. --jobs=N plays N games at once (default: every core).

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/base/os.h"
#include "scripts/rules/endless_levels.h"
#include "scripts/locale/locale.h"
#include "scripts/player/game_identity.h"
#include "tools/sim_bot.h"

namespace {

class EndlessProbe : public SimBot {
public:
    static constexpr int PACK_TRIALS = 200;
    static constexpr double PACK_WIN_LO = 85.0;
    static constexpr double PACK_WIN_HI = 95.0;
    static constexpr double PACK_MED_LEFT_MAX = 0.45;
    static constexpr int SPREAD = 2;  // budgets probed either side of the baked one

    void _probe_slot(int slot) const { _probe_slots(slot, slot + 1); }

    // Slots first to last - 1, their games all played at once and reported in slot order.
    void _probe_slots(int first, int last) const {
        std::vector<Batch> batches;
        for (int slot = first; slot < last; ++slot) {
            std::vector<Batch> own = slot_batches(slot);
            batches.insert(batches.end(), own.begin(), own.end());
        }
        std::vector<BatchResult> results = _run_batches(batches, _jobs);
        size_t k = 0;
        for (int slot = first; slot < last; ++slot) {
            Level baked = EndlessLevels::get_level(slot);
            Combo own = own_combo(baked);
            std::printf("\n=== slot %d '%s' baked moves=%d (r=%.2f l=%.2f s=%.2f, %d trials/budget) ===\n", slot,
                        baked.name.c_str(), baked.moves, own.r, own.l, own.s, PACK_TRIALS);
            for (int m : budgets(baked)) report(m, baked.moves, results[k++]);
        }
    }

private:
    // The budgets probed: the baked one and SPREAD either side, none below 1.
    static std::vector<int> budgets(const Level& baked) {
        std::vector<int> out;
        for (int m = baked.moves - SPREAD; m <= baked.moves + SPREAD; ++m)
            if (m >= 1) out.push_back(m);
        return out;
    }

    static std::vector<Batch> slot_batches(int slot) {
        Level baked = EndlessLevels::get_level(slot);
        std::vector<Batch> batches;
        for (int m : budgets(baked)) {
            Level level = EndlessLevels::get_level(slot);
            level.moves = m;
            uint64_t seed_base = 7100ull * static_cast<uint64_t>(slot) + 100000ull * static_cast<uint64_t>(m);
            batches.push_back({level, own_combo(baked), seed_base, PACK_TRIALS});
        }
        return batches;
    }

    static void report(int m, int baked_moves, const BatchResult& res) {
        double share = res.med_left / m;
        char verdict[32] = "";
        if (m == baked_moves) {
            bool pass =
                res.pct >= PACK_WIN_LO && res.pct <= PACK_WIN_HI && res.stuck == 0 && share <= PACK_MED_LEFT_MAX;
            std::snprintf(verdict, sizeof verdict, "  <- baked: %s", pass ? "PASS" : "FAIL");
        }
        std::printf("  moves=%2d -> win %5.1f%%  med_left %4.1f (%4.1f%%)  stuck %d%s\n", m, res.pct, res.med_left,
                    100.0 * share, res.stuck, verdict);
    }
};

// The N of the last "slot=N" argument that holds a whole number.
std::optional<long long> slot_switch(int argc, char** argv) {
    std::optional<long long> slot;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strncmp(arg, "slot=", 5) != 0 || arg[5] == '\0') continue;
        char* end = nullptr;
        errno = 0;
        long long n = std::strtoll(arg + 5, &end, 10);
        if (*end != '\0') continue;
        slot = errno == ERANGE ? (n > 0 ? LLONG_MAX : -1) : n;
    }
    return slot;
}

}  // namespace

int main(int argc, char** argv) {
    // Run from anywhere: packaged data comes from the source tree unless told otherwise.
    GameIdentity::install();
    if (!engine::OS::get_env(std::string(GameIdentity::ENV_PREFIX) + "_RESOURCES"))
        engine::OS::set_resource_dir(PROJECT_DATA_DIR);
    std::optional<int> jobs = SimBot::jobs_switch(argc, argv, "probe_endless");
    if (!jobs) return 1;
    Locale::install();
    EndlessProbe probe;
    probe._jobs = *jobs;
    std::optional<long long> slot = slot_switch(argc, argv);
    if (slot && *slot >= 0) {
        if (*slot < EndlessLevels::SIZE) probe._probe_slot(static_cast<int>(*slot));
        return 0;
    }
    probe._probe_slots(0, EndlessLevels::SIZE);
    return 0;
}
