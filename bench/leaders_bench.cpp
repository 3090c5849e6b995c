// The leaderboard popup with a full board from the server (50 rows): opening it on
// prefetched rows (every strip built and laid out once), and a steady frame afterwards.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include "engine/backend.h"
#include "engine/renderer.h"
#include "engine/scene_tree.h"
#include "scripts/account.h"
#include "scripts/accounts.h"
#include "scripts/leaderboard_popup.h"
#include "scripts/locale.h"
#include "scripts/services.h"
#include "scripts/ui_theme.h"

namespace {

constexpr int BOARD_SIZE = 50;  // the rows the server sends

// An off-screen GL context (the strips make textures) and a themed screen.
struct Stage {
    std::unique_ptr<engine::Backend> backend = engine::make_sdl_backend();
    engine::Renderer renderer;
    std::unique_ptr<engine::SceneTree> tree;
    engine::Control* screen = nullptr;
    bool ok = false;

    Stage() {
        if (chdir(PROJECT_DATA_DIR) != 0) return;
        if (!backend->open({.width = 64, .height = 64, .offscreen = true, .vsync = false}) || !renderer.init()) return;
        Locale::install();
        tree = std::make_unique<engine::SceneTree>(engine::Vec2{540, 960});
        auto root = std::make_unique<engine::Control>();
        root->set_anchors_preset(engine::Control::Preset::FullRect);
        root->set_theme(UITheme::build());
        screen = &tree->root().add_child(std::move(root));
        ok = true;
    }
    ~Stage() { tree.reset(); }  // textures go before the GL context
};

std::vector<LeaderRow> full_board() {
    std::vector<LeaderRow> rows;
    for (int i = 0; i < BOARD_SIZE; ++i)
        rows.push_back({.name = "P" + std::to_string(i) + "***", .current_level = 80 - i,
                        .total_fish = 90000 - 1000 * int64_t(i), .is_me = i == 17});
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
