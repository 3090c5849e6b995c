// The cost of a frame of controls without drawing: a settings-like screen of themed
// labels, buttons, fields and a scrolled list of 100 rows, laid out every frame; and the
// first layout of such a list, which shapes every text once.

#include <benchmark/benchmark.h>

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel_container.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/scroll_container.h"

namespace {

void build_screen(engine::SceneTree& tree, int rows) {
    auto theme = std::make_shared<engine::Theme>();
    theme->set_color("font_color", "Label", engine::Color{0.4f, 0.3f, 0.2f, 1});
    auto& panel = tree.root().add_child(std::make_unique<engine::PanelContainer>());
    panel.set_theme(theme);
    panel.set_anchors_and_offsets_preset(engine::Control::Preset::FullRect, 20);
    auto& column = panel.add_child(std::make_unique<engine::VBoxContainer>());
    column.add_child(std::make_unique<engine::Label>("Settings"));
    column.add_child(std::make_unique<engine::LineEdit>()).set_text("player@example.com");
    auto& scroll = column.add_child(std::make_unique<engine::ScrollContainer>());
    // The scroll area takes the height that the title and the field leave, so more rows lengthen
    // the list inside it and not the column.
    scroll.set_size_flags_vertical(engine::Control::SIZE_EXPAND_FILL);
    auto& list = scroll.add_child(std::make_unique<engine::VBoxContainer>());
    for (int i = 0; i < rows; ++i) {
        auto& row = list.add_child(std::make_unique<engine::HBoxContainer>());
        // Each row costs three controls: the box, a label that takes the spare width and a button
        // after it. 100 rows therefore add 300 controls.
        row.add_child(std::make_unique<engine::Label>("Level " + std::to_string(i + 1)))
            .set_size_flags_horizontal(engine::Control::SIZE_EXPAND_FILL);
        row.add_child(std::make_unique<engine::Button>("Play"));
    }
}

void BM_SteadyFrameOfControls(benchmark::State& state) {
    engine::SceneTree tree;
    build_screen(tree, int(state.range(0)));
    // These updates get the first layout, which shapes the texts, out of the way before timing
    // starts; the loop then sees frames in which nothing has changed.
    for (int i = 0; i < 3; ++i) tree.update(1.0 / 60);
    for (auto _ : state) tree.update(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SteadyFrameOfControls)->Arg(10)->Arg(100);

void BM_FirstLayoutOfAList(benchmark::State& state) {
    for (auto _ : state) {
        // Each iteration needs a new tree, because a second update of the same one would find its
        // texts already shaped. Building the screen and destroying the tree at the end of the
        // block are timed along with the layout.
        engine::SceneTree tree;
        build_screen(tree, 100);
        tree.update(1.0 / 60);
    }
}
BENCHMARK(BM_FirstLayoutOfAList)->Unit(benchmark::kMillisecond);

}  // namespace
