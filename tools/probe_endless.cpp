// probe_endless: plays every endless slot (or the one named by slot=N) with the simulator's
// bot at its baked budget and two moves either side, and reports whether the baked budget
// lands in the endless win band.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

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

    void _probe_slot(int slot) const {
        Level baked = EndlessLevels::get_level(slot);
        Combo own = own_combo(baked);
        std::printf("\n=== slot %d '%s' baked moves=%d (r=%.2f l=%.2f s=%.2f, %d trials/budget) ===\n", slot,
                    baked.name.c_str(), baked.moves, own.r, own.l, own.s, PACK_TRIALS);
        for (int m = baked.moves - SPREAD; m <= baked.moves + SPREAD; ++m) {
            if (m < 1) continue;
            Level level = EndlessLevels::get_level(slot);
            level.moves = m;
            uint64_t seed_base = 7100ull * static_cast<uint64_t>(slot) + 100000ull * static_cast<uint64_t>(m);
            BatchResult res = _run_games(level, own, seed_base, PACK_TRIALS);
            double share = res.med_left / m;
            char verdict[32] = "";
            if (m == baked.moves) {
                bool pass = res.pct >= PACK_WIN_LO && res.pct <= PACK_WIN_HI && res.stuck == 0 &&
                            share <= PACK_MED_LEFT_MAX;
                std::snprintf(verdict, sizeof verdict, "  <- baked: %s", pass ? "PASS" : "FAIL");
            }
            std::printf("  moves=%2d -> win %5.1f%%  med_left %4.1f (%4.1f%%)  stuck %d%s\n", m, res.pct,
                        res.med_left, 100.0 * share, res.stuck, verdict);
        }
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
    if (!engine::OS::get_env(std::string(GameIdentity::ENV_PREFIX) + "_RESOURCES")) engine::OS::set_resource_dir(PROJECT_DATA_DIR);
    Locale::install();
    EndlessProbe probe;
    std::optional<long long> slot = slot_switch(argc, argv);
    if (slot && *slot >= 0) {
        if (*slot < EndlessLevels::SIZE) probe._probe_slot(static_cast<int>(*slot));
        return 0;
    }
    for (int s = 0; s < EndlessLevels::SIZE; ++s) probe._probe_slot(s);
    return 0;
}
