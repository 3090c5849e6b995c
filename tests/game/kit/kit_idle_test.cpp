// An idle frame of a screen built from the kit allocates nothing: a confirmation popup
// over a busy pill, a toggle, a picker and a loading spinner, with their tweens, layout
// and overlay placement. Counted through the sanitizer's allocation hook (every new and
// malloc), so only sanitized builds run it; without a window (the textures stay empty),
// as drawing has the engine's own idle tests.

#include <gtest/gtest.h>

#include "engine/ui/box_container.h"
#include "engine/core/scene_tree.h"
#include "scripts/kit/candy_toggle.h"
#include "scripts/kit/confirm_popup.h"
#include "scripts/kit/segmented_picker.h"
#include "scripts/kit/ui_theme.h"
#include "tests/support/allocation_counter.h"

namespace {

TEST(KitIdleFrame, AnIdleKitScreenDoesNotAllocate) {
    {
        engine::SceneTree tree;
        auto& screen = tree.root().add_child(std::make_unique<engine::Control>());
        screen.set_anchors_preset(engine::Control::Preset::FullRect);
        screen.set_theme(UITheme::build());
        auto& column = screen.add_child(std::make_unique<engine::VBoxContainer>());
        column.set_size({460, 600});
        column.set_position({40, 40});
        auto& busy = column.add_child(UITheme::primary_button("INTRO_START"));
        column.add_child(std::make_unique<CandyToggle>()).set_on(true);
        column.add_child(std::make_unique<SegmentedPicker>()).setup({"Classic", "Wood", "Retro"});
        column.add_child(UITheme::paw_spinner());
        UITheme::begin_busy(&busy);
        auto popup = std::make_unique<ConfirmPopup>();
        popup->configure("Shuffle?", "Shuffle the board for 50 coins?", "Shuffle", "Not now");
        screen.add_child(std::move(popup));

        auto frame = [&] { tree.update(1.0 / 60); };
        for (int i = 0; i < 10; ++i) frame();
        long before = allocation_counter::count();
        ASSERT_GT(before, 0);
        for (int i = 0; i < 60; ++i) frame();
        EXPECT_EQ(allocation_counter::count() - before, 0);
    }
}

}  // namespace
