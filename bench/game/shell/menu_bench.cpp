// The start menu: opening it (its art, pills and carved text made and laid out), the
// rebuild that a window resize or a new language costs, and a steady frame afterwards.

#include <benchmark/benchmark.h>

#include "bench/support/ui_stage.h"

#include "scripts/player/accounts.h"
#include "scripts/net/services.h"
#include "scripts/shell/start_menu.h"

namespace {

// The stage with a menu on it.
struct Stage : UiStage {
    StartMenu& open() {
        auto menu = std::make_unique<StartMenu>();
        menu->configure(Services(std::make_shared<Accounts>(), nullptr));
        StartMenu& shown = screen->add_child(std::move(menu));
        tree->update(1.0 / 60);
        return shown;
    }
};

void BM_OpenMenu(benchmark::State& state) {
    Stage stage;
    if (!stage.ok) return state.SkipWithError("no GL context");
    for (auto _ : state) stage.screen->remove_child(stage.open());
}
BENCHMARK(BM_OpenMenu)->Unit(benchmark::kMillisecond);

void BM_RebuildOnResize(benchmark::State& state) {
    Stage stage;
    if (!stage.ok) return state.SkipWithError("no GL context");
    stage.open();
    bool tall = false;
    for (auto _ : state) {
        tall = !tall;
        stage.tree->set_visible_size(tall ? engine::Vec2{540, 1170} : engine::Vec2{540, 960});
        stage.tree->update(1.0 / 60);
    }
}
BENCHMARK(BM_RebuildOnResize)->Unit(benchmark::kMillisecond);

void BM_SteadyFrame(benchmark::State& state) {
    Stage stage;
    if (!stage.ok) return state.SkipWithError("no GL context");
    stage.open();
    for (auto _ : state) stage.tree->update(1.0 / 60);
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
