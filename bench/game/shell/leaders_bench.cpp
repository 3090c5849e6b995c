// The leaderboard popup with a full board from the server (50 rows): opening it on
// prefetched rows (every strip built and laid out once), and a steady frame afterwards.

#include <benchmark/benchmark.h>

#include "bench/support/ui_stage.h"

#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/shell/leaderboard_popup.h"
#include "scripts/net/services.h"

namespace {

// Times a popup filled with made-up rows in two ways. Both go through open, which configures the
// popup, hands it to the stage's screen and runs three tree updates. The first benchmark repeats
// that and the removal in every iteration; the second does it once before its loop and times
// single updates.
constexpr int BOARD_SIZE = 50;  // the rows the server sends

using Stage = UiStage;

std::vector<LeaderRow> full_board() {
    // Levels fall from 80 to 31 and fish from 90000 to 41000 down the list; the row at index 17 is
    // marked as the viewer's.
    std::vector<LeaderRow> rows;
    for (int i = 0; i < BOARD_SIZE; ++i)
        rows.push_back({.name = "P" + std::to_string(i) + "***",
                        .current_level = 80 - i,
                        .total_fish = 90000 - 1000 * int64_t(i),
                        .is_me = i == 17});
    return rows;
}

LeaderboardPopup& open(Stage& stage, const std::shared_ptr<Account>& viewer) {
    auto popup = std::make_unique<LeaderboardPopup>();
    popup->configure(full_board(), viewer, Services(std::make_shared<Accounts>(), nullptr));
    LeaderboardPopup& board = stage.screen->add_child(std::move(popup));
    for (int i = 0; i < 3; ++i) stage.tree->update(1.0 / 60);
    return board;
}

void BM_OpenFullBoard(benchmark::State& state) {
    Stage stage;
    if (!stage.ok) return state.SkipWithError("no GL context");
    auto viewer = std::make_shared<Account>("mia", 0, 6, "mia@example.com", 777, 20);
    for (auto _ : state) {
        LeaderboardPopup& board = open(stage, viewer);
        // Removed within the iteration, so popups do not pile up and the removal is timed too.
        stage.screen->remove_child(board);
    }
    state.SetItemsProcessed(state.iterations() * BOARD_SIZE);
}
BENCHMARK(BM_OpenFullBoard)->Unit(benchmark::kMillisecond);

void BM_SteadyFrameOfFullBoard(benchmark::State& state) {
    Stage stage;
    if (!stage.ok) return state.SkipWithError("no GL context");
    open(stage, std::make_shared<Account>("mia", 0, 6, "mia@example.com", 777, 20));
    for (auto _ : state) stage.tree->update(1.0 / 60);
}
BENCHMARK(BM_SteadyFrameOfFullBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
