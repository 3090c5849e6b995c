// The per-frame costs of the core: a tree update over many nodes, a signal emit to many
// handlers, and tweens advancing.

#include <benchmark/benchmark.h>

#include "engine/ui/control.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"

namespace {

// A board-sized screen: `count` items under a few panels.
void fill(engine::Node& root, int count) {
    auto& screen = root.add_child(std::make_unique<engine::Control>());
    for (int p = 0; p < 10; ++p) {
        auto& panel = screen.add_child(std::make_unique<engine::Control>());
        // Integer division spreads the items: 100 gives ten to a panel and 1000 gives a hundred,
        // while a count that is not a multiple of ten loses its remainder. The screen and its ten
        // panels come on top of `count`.
        for (int i = 0; i < count / 10; ++i) panel.add_child(std::make_unique<engine::Node2D>());
    }
}

void BM_IdleTreeUpdate(benchmark::State& state) {
    engine::SceneTree tree;
    fill(tree.root(), static_cast<int>(state.range(0)));
    for (auto _ : state) tree.update(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IdleTreeUpdate)->Arg(100)->Arg(1000);

void BM_SignalEmit(benchmark::State& state) {
    engine::Signal<int> signal;
    engine::Node receiver;
    int sum = 0;
    for (int i = 0; i < state.range(0); ++i) signal.connect(&receiver, [&sum](int v) { sum += v; });
    for (auto _ : state) signal.emit(1);
    // The handlers write through a reference to `sum`; using it here keeps their additions from
    // being optimised away.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SignalEmit)->Arg(1)->Arg(16);

void BM_TweensAdvancing(benchmark::State& state) {
    engine::SceneTree tree;
    auto& item = tree.root().add_child(std::make_unique<engine::Node2D>());
    // Every tween drives the same node's position, so the argument scales the tweens and not the
    // nodes. One pass lasts 1.0 s, about 60 updates of 1/60 s; looping keeps them running beyond
    // that.
    for (int i = 0; i < state.range(0); ++i)
        item.create_tween()
            .tween_property(item, &engine::Node2D::set_position, engine::Vec2{}, engine::Vec2{100, 100}, 1.0,
                            engine::Ease::OutBack)
            .set_loops();
    for (auto _ : state) tree.update(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweensAdvancing)->Arg(100);

}  // namespace
