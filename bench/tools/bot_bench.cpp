// Whole bot games as the difficulty tools play them: each iteration is one game of an
// endless slot (slots in turn, seeds as the probe draws them) at its baked budget and
// chances. Items per second is games per second.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/log.h"
#include "scripts/rules/endless_levels.h"
#include "scripts/rules/levels.h"
#include "tools/sim_bot.h"

namespace {

void BM_PlayOneEndless(benchmark::State& state) {
    std::vector<Level> slots;
    for (int s = 0; s < EndlessLevels::SIZE; ++s) slots.push_back(EndlessLevels::get_level(s));
    engine::LogCapture quiet;  // the rules' repair warnings are not part of the measure
    uint64_t game = 0;
    int wins = 0;
    for (auto _ : state) {
        int s = static_cast<int>(game % slots.size());
        const Level& level = slots[static_cast<size_t>(s)];
        uint64_t seed =
            7100ull * static_cast<uint64_t>(s) + 100000ull * static_cast<uint64_t>(level.moves) + game / slots.size();
        SimBot::GameResult res =
            SimBot::_play_one(level, level.rainbow_chance, level.line_clear_chance, level.sparkle_chance, seed);
        wins += res.win;
        benchmark::DoNotOptimize(res);
        ++game;
        if (quiet.entries().size() > 1024) quiet.clear();
    }
    state.SetItemsProcessed(static_cast<int64_t>(game));
    state.counters["win_pct"] = game ? 100.0 * wins / static_cast<double>(game) : 0.0;
}
BENCHMARK(BM_PlayOneEndless)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlayOneCampaign(benchmark::State& state) {
    Levels levels;
    std::vector<Level> campaign;
    for (int i : SimBot::LEVELS) campaign.push_back(levels.get_level(i));
    engine::LogCapture quiet;
    uint64_t game = 0;
    for (auto _ : state) {
        size_t k = game % campaign.size();
        const Level& level = campaign[k];
        uint64_t seed = 1000ull * static_cast<uint64_t>(level.index) + game / campaign.size();
        benchmark::DoNotOptimize(
            SimBot::_play_one(level, level.rainbow_chance, level.line_clear_chance, level.sparkle_chance, seed));
        ++game;
        if (quiet.entries().size() > 1024) quiet.clear();
    }
    state.SetItemsProcessed(static_cast<int64_t>(game));
}
BENCHMARK(BM_PlayOneCampaign)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
