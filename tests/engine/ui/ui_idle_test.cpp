// An idle frame of a screen of controls allocates nothing: layout, theme lookups,
// translated texts and text layouts are all cached. Counted by this program's operator
// new (idle_frame_test.cpp).

#include <gtest/gtest.h>

#include "engine/base/translation_server.h"
#include "engine/ui/box_container.h"
#include "engine/ui/check_box.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/option_button.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/rich_text_label.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/spin_box.h"
#include "tests/support/allocation_counter.h"

namespace engine {
namespace {

// Builds one screen with many kinds of control, lets it settle, and then requires that sixty more
// updates leave the allocation count unchanged. The order matters: the screen is built and updated
// first, so that one-time work is over before the count is read. Only SceneTree::update is
// measured; nothing is drawn here.
TEST(UiIdleFrameTest, AnIdleScreenOfControlsDoesNotAllocate) {
    TranslationServer::add_catalogue("en", {{"TITLE", "Settings"}});
    SceneTree tree;
    auto& panel = tree.root().add_child(std::make_unique<PanelContainer>());
    panel.set_anchors_and_offsets_preset(Control::Preset::FullRect, 20);
    auto theme = std::make_shared<Theme>();
    theme->set_color("font_color", "Label", Color{0.4f, 0.3f, 0.2f, 1});
    // Title has no items of its own, so the colour lookup for the title label has to go on from
    // the variation to Label.
    theme->set_type_variation("Title", "Label");
    panel.set_theme(theme);
    auto& column = panel.add_child(std::make_unique<VBoxContainer>());
    auto& title = column.add_child(std::make_unique<Label>("TITLE"));
    title.set_theme_type_variation("Title");
    column.add_child(std::make_unique<Label>("A longer text that wraps over lines")).set_autowrap(true);
    auto& field = column.add_child(std::make_unique<LineEdit>());
    field.set_text("typed");
    field.set_secret(true);
    column.add_child(std::make_unique<CheckBox>("Music"));
    column.add_child(std::make_unique<OptionButton>()).add_item("One");
    column.add_child(std::make_unique<SpinBox>()).set_value(3);
    column.add_child(std::make_unique<RichTextLabel>()).set_text("See [url=a]this[/url] page");
    auto& grid = column.add_child(std::make_unique<GridContainer>());
    grid.set_columns(2);
    for (int i = 0; i < 4; ++i) grid.add_child(std::make_unique<Button>("B"));
    auto& scroll = column.add_child(std::make_unique<ScrollContainer>());
    scroll.set_custom_minimum_size({0, 100});
    auto& list = scroll.add_child(std::make_unique<VBoxContainer>());
    for (int i = 0; i < 10; ++i) list.add_child(std::make_unique<Button>("Row"));
    for (int i = 0; i < 5; ++i) tree.update(1.0 / 60);
    field.grab_focus();  // the caret blinks every frame
    // Taking the focus changes the field's state, so a few more frames pass before counting
    // starts.
    for (int i = 0; i < 3; ++i) tree.update(1.0 / 60);

    // Building the screen has allocated plenty already, so only the difference from this point
    // means anything.
    long before = allocation_counter::count();
    for (int i = 0; i < 60; ++i) tree.update(1.0 / 60);
    EXPECT_EQ(allocation_counter::count() - before, 0);
    // The catalogue is not owned by the tree and would stay for later tests. A failed EXPECT does
    // not leave the test, so this line is reached either way.
    TranslationServer::clear();
}

}  // namespace
}  // namespace engine
