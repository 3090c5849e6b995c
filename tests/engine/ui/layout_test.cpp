// Control layout: anchors and offsets, presets, growth past the minimum size, moves that
// stick, and the containers (boxes, margins, centring, panels, grid) with size flags.

#include <gtest/gtest.h>

#include "engine/ui/box_container.h"
#include "engine/ui/center_container.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "tests/support/ui_fixture.h"

namespace engine::test {
namespace {

using Preset = Control::Preset;

// A control of a fixed content minimum size.
struct Block : Control {
    explicit Block(Vec2 min) : min_size(min) {}
    Vec2 get_minimum_size() const override { return min_size; }
    // Tests assign this between frames and make no other call; the next frame is expected to pick
    // up the new minimum by itself.
    Vec2 min_size;
};

// Builds a Block with its size flags set, filling both axes unless told otherwise. The caller gets
// the ownership and normally passes it straight to add_child, keeping the returned reference.
std::unique_ptr<Block> block(Vec2 min, int h_flags = Control::SIZE_FILL, int v_flags = Control::SIZE_FILL) {
    auto b = std::make_unique<Block>(min);
    b->set_size_flags_horizontal(h_flags);
    b->set_size_flags_vertical(v_flags);
    return b;
}

using LayoutTest = UiTest;

TEST_F(LayoutTest, PresetsPlaceAControlOfItsSizeInTheViewport) {
    struct Case {
        Preset preset;
        float margin;
        Rect2 expected;
    };
    // The expected rectangles rest on a viewport of 540 by 960. TopRight with margin 10 gives x =
    // 540 - 100 - 10 = 430, Center gives (540 - 100) / 2 = 220 and (960 - 50) / 2 = 455, and
    // FullRect with margin 8 leaves 524 by 944.
    const Case cases[] = {
        {Preset::TopLeft, 0, {{0, 0}, {100, 50}}},      {Preset::TopRight, 10, {{430, 10}, {100, 50}}},
        {Preset::BottomLeft, 0, {{0, 910}, {100, 50}}}, {Preset::BottomRight, 0, {{440, 910}, {100, 50}}},
        {Preset::Center, 0, {{220, 455}, {100, 50}}},   {Preset::CenterBottom, 20, {{220, 890}, {100, 50}}},
        {Preset::TopWide, 0, {{0, 0}, {540, 50}}},      {Preset::FullRect, 8, {{8, 8}, {524, 944}}},
    };
    for (const Case& c : cases) {
        auto& control = tree.root().add_child(std::make_unique<Control>());
        // The size is set before the preset, which keeps it on the axes it does not stretch:
        // TopWide takes the full width but stays 50 high.
        control.set_size({100, 50});
        control.set_anchors_and_offsets_preset(c.preset, c.margin);
        frame();
        EXPECT_TRUE(near_rect(control.rect(), c.expected)) << "preset " << int(c.preset);
        control.queue_free();
    }
}

TEST_F(LayoutTest, AnchorsFollowTheParentsResize) {
    auto& parent = add(std::make_unique<Control>());
    parent.set_size({200, 100});
    auto& child = parent.add_child(std::make_unique<Control>());
    // The top anchor is left alone. The left edge is at 0.5 * 200 + 10 = 110 and the right edge at
    // 200 - 10 = 190, which makes the width 80.
    child.set_anchor(Control::Side::Left, 0.5f);
    child.set_anchor(Control::Side::Right, 1);
    child.set_anchor(Control::Side::Bottom, 1);
    child.set_offset(Control::Side::Left, 10);
    child.set_offset(Control::Side::Right, -10);
    frame();
    EXPECT_TRUE(near_rect(child.rect(), {{110, 0}, {80, 100}}));
    // The anchors scale and the offsets do not: left becomes 0.5 * 400 + 10 = 210 and right 390,
    // so the width is 180.
    parent.set_size({400, 300});
    frame();
    EXPECT_TRUE(near_rect(child.rect(), {{210, 0}, {180, 300}}));
}

TEST_F(LayoutTest, AControlBelowItsMinimumGrowsTheWayItIsTold) {
    struct Case {
        Control::Grow grow;
        float expected_x;
    };
    // The control is 20 wide and needs 60. End keeps the left edge at 100, Begin keeps the right
    // edge at 120 and so starts at 60, and Both adds 20 on each side and starts at 80.
    for (Case c : {Case{Control::Grow::End, 100}, Case{Control::Grow::Begin, 60}, Case{Control::Grow::Both, 80}}) {
        auto& control = tree.root().add_child(block({60, 10}));
        control.set_position({100, 0});
        control.set_size({20, 10});
        control.set_grow_horizontal(c.grow);
        frame();
        EXPECT_TRUE(near_rect(control.rect(), {{c.expected_x, 0}, {60, 10}})) << int(c.grow);
        control.queue_free();
    }
}

TEST_F(LayoutTest, MovesAndResizesStickThroughLayout) {
    auto& control = add(std::make_unique<Control>());
    control.set_anchors_and_offsets_preset(Preset::Center);
    // The preset was applied to a control without a size, at the centre (270, 480). Growing from
    // the top-left corner leaves it there, and the move up by 30 gives 450.
    control.set_size({40, 40});
    control.set_position(control.position() + Vec2{0, -30});  // as a tween would
    frame();
    EXPECT_TRUE(near_rect(control.rect(), {{270, 450}, {40, 40}})) << "set_size keeps the top-left corner";
    // The viewport's centre moves down by half of the 40 added, so y goes from 450 to 470 while
    // the earlier move is kept.
    tree.set_visible_size({540, 1000});
    frame();
    EXPECT_TRUE(near_rect(control.rect(), {{270, 470}, {40, 40}})) << "still anchored at the centre";
}

TEST_F(LayoutTest, RectChangesAreSignalledOncePerChange) {
    auto& box = add(std::make_unique<VBoxContainer>());
    // With no gap, the second child's y is simply the first child's height.
    box.add_theme_constant_override("separation", 0);
    auto& top = box.add_child(block({10, 10}));
    auto& second = box.add_child(block({10, 10}));
    frame();
    int moves = 0, resizes = 0;
    second.item_rect_changed.connect([&] { ++moves; });
    second.resized.connect([&] { ++resizes; });
    frame(3);
    EXPECT_EQ(moves, 0) << "a steady layout signals nothing";
    // The second child goes from y 10 to y 30 at the same size, so it reports a move but no
    // resize.
    top.min_size = {10, 30};  // pushes the second child down
    frame();
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(resizes, 0);
    EXPECT_FLOAT_EQ(second.position().y, 30);
}

TEST_F(LayoutTest, VBoxStacksChildrenWithSeparationAndAlignment) {
    auto& box = add(std::make_unique<VBoxContainer>());
    box.add_theme_constant_override("separation", 10);
    box.set_size({200, 300});
    auto& a = box.add_child(block({50, 40}));
    // Centred in a width of 200, 80 wide starts at 60; its y is 40 + 10 = 50.
    auto& b = box.add_child(block({80, 60}, Control::SIZE_SHRINK_CENTER));
    // Pushed to the right end at 200 - 30 = 170, below 50 + 60 + 10 = 120.
    auto& c = box.add_child(block({30, 5}, Control::SIZE_SHRINK_END));
    auto& hidden = box.add_child(block({10, 500}));
    hidden.hide();
    frame();
    EXPECT_TRUE(near_rect(a.rect(), {{0, 0}, {200, 40}}));
    EXPECT_TRUE(near_rect(b.rect(), {{60, 50}, {80, 60}}));
    EXPECT_TRUE(near_rect(c.rect(), {{170, 120}, {30, 5}}));
    // The width is that of the widest child, and the height is 40 + 60 + 5 plus two gaps of 10.
    // The hidden child adds neither its 500 nor a third gap.
    EXPECT_EQ(box.get_minimum_size(), (Vec2{80, 125})) << "hidden children take no room";
    // The box is 300 high and its content 125, so 175 is left over and goes above the first child.
    box.set_alignment(BoxContainer::Alignment::End);
    frame();
    EXPECT_TRUE(near_rect(a.rect(), {{0, 175}, {200, 40}}));
    // Half of the spare 175 is 87.5; the expected position is the whole unit below.
    box.set_alignment(BoxContainer::Alignment::Center);
    frame();
    EXPECT_TRUE(near_rect(a.rect(), {{0, 87}, {200, 40}}));
}

TEST_F(LayoutTest, HBoxSharesSpareWidthByStretchRatio) {
    auto& box = add(std::make_unique<HBoxContainer>());
    box.add_theme_constant_override("separation", 0);
    box.set_size({400, 50});
    auto& fixed = box.add_child(block({100, 20}));
    auto& one = box.add_child(block({0, 20}, Control::SIZE_EXPAND_FILL));
    auto& two = box.add_child(block({0, 20}, Control::SIZE_EXPAND_FILL));
    // The fixed child leaves 300 to share in the ratio 1 to 2, so 100 and 200. All three also fill
    // the box's height of 50, though they need only 20.
    two.set_size_flags_stretch_ratio(2);
    frame();
    EXPECT_TRUE(near_rect(fixed.rect(), {{0, 0}, {100, 50}}));
    EXPECT_TRUE(near_rect(one.rect(), {{100, 0}, {100, 50}}));
    EXPECT_TRUE(near_rect(two.rect(), {{200, 0}, {200, 50}}));
    // A share smaller than a child's minimum gives it the minimum; the rest share what is left.
    one.min_size = {180, 20};
    frame();
    EXPECT_TRUE(near_rect(one.rect(), {{100, 0}, {180, 50}}));
    EXPECT_TRUE(near_rect(two.rect(), {{280, 0}, {120, 50}}));
}

TEST_F(LayoutTest, BoxesReportTheirChildrensMinimumAndNestedBoxesFollow) {
    auto& outer = add(std::make_unique<VBoxContainer>());
    outer.add_theme_constant_override("separation", 4);
    auto& row = outer.add_child(std::make_unique<HBoxContainer>());
    row.add_theme_constant_override("separation", 6);
    row.add_child(block({30, 10}));
    row.add_child(block({40, 25}));
    outer.add_child(block({100, 5}));
    frame();
    // The widths and the gap add up to 30 + 6 + 40 = 76, and the taller child sets the height.
    EXPECT_EQ(row.get_minimum_size(), (Vec2{76, 25}));
    // The wider of 76 and 100, and 25 + 4 + 5 = 34. The row is then stretched to the full 100.
    EXPECT_EQ(outer.size(), (Vec2{100, 34})) << "a top-level box grows to its minimum";
    EXPECT_TRUE(near_rect(row.rect(), {{0, 0}, {100, 25}}));
}

TEST_F(LayoutTest, MarginCenterAndPanelContainersPlaceTheirChild) {
    auto& margin = add(std::make_unique<MarginContainer>());
    // The first entry spells out std::pair to give the list its element type; the entries in bare
    // braces are converted to it.
    for (auto [side, v] :
         {std::pair{"margin_left", 10}, {"margin_top", 20}, {"margin_right", 30}, {"margin_bottom", 40}})
        margin.add_theme_constant_override(side, v);
    margin.set_size({200, 200});
    auto& inner = margin.add_child(block({50, 50}));
    auto& center = add(std::make_unique<CenterContainer>());
    center.set_size({200, 100});
    auto& centered = center.add_child(block({50, 30}));
    auto& panel = add(std::make_unique<PanelContainer>());
    panel.add_theme_stylebox_override("panel", StyleBox::empty({5, 6, 7, 8}));
    auto& content = panel.add_child(block({20, 10}));
    frame();
    // The child fills what the margins leave: 200 - 10 - 30 = 160 by 200 - 20 - 40 = 140.
    EXPECT_TRUE(near_rect(inner.rect(), {{10, 20}, {160, 140}}));
    EXPECT_EQ(margin.get_minimum_size(), (Vec2{90, 110}));
    // The child keeps its minimum size, with (200 - 50) / 2 = 75 and (100 - 30) / 2 = 35 free on
    // each side.
    EXPECT_TRUE(near_rect(centered.rect(), {{75, 35}, {50, 30}}));
    // No size was set, so the panel is its content plus the box margins: 20 + 5 + 7 by 10 + 6 + 8.
    EXPECT_EQ(panel.size(), (Vec2{32, 24}));
    EXPECT_TRUE(near_rect(content.rect(), {{5, 6}, {20, 10}}));
}

TEST_F(LayoutTest, GridSizesColumnsAndRowsByTheirLargestCells) {
    auto& grid = add(std::make_unique<GridContainer>());
    grid.set_columns(2);
    grid.add_theme_constant_override("h_separation", 5);
    grid.add_theme_constant_override("v_separation", 3);
    auto& a = grid.add_child(block({40, 10}));
    auto& b = grid.add_child(block({20, 30}));
    auto& c = grid.add_child(block({60, 15}));
    frame();
    // The columns are 60 and 20 wide and the rows 30 and 15 high, so the grid needs 60 + 5 + 20 =
    // 85 by 30 + 3 + 15 = 48.
    EXPECT_EQ(grid.get_minimum_size(), (Vec2{85, 48}));
    EXPECT_TRUE(near_rect(a.rect(), {{0, 0}, {60, 30}}));
    EXPECT_TRUE(near_rect(b.rect(), {{65, 0}, {20, 30}}));
    EXPECT_TRUE(near_rect(c.rect(), {{0, 33}, {60, 15}}));
    // A column with an expanding child takes the spare width.
    b.set_size_flags_horizontal(Control::SIZE_EXPAND_FILL);
    // The first column stays at 60, so the second gets 200 - 60 - 5 = 135. The height of 48 leaves
    // the rows as they were.
    grid.set_size({200, 48});
    frame();
    EXPECT_TRUE(near_rect(b.rect(), {{65, 0}, {135, 30}}));
}

TEST_F(LayoutTest, AWrappingLabelTakesTheWidthItIsGivenAndGrowsInHeight) {
    auto& box = add(std::make_unique<VBoxContainer>());
    box.set_size({120, 0});
    auto& label = box.add_child(std::make_unique<Label>("one two three four five six seven eight"));
    label.set_auto_translate(false);
    label.set_autowrap(true);
    auto& below = box.add_child(block({10, 10}));
    // The wrapped height depends on the width the box gives the label, so two frames pass before
    // the sizes are checked.
    frame(2);
    const TextLayout* layout = label.text_layout();
    ASSERT_TRUE(layout);
    EXPECT_EQ(label.get_minimum_size().x, 0) << "no width of its own";
    EXPECT_GT(layout->lines.size(), 2u);
    EXPECT_FLOAT_EQ(label.size().x, 120);
    EXPECT_FLOAT_EQ(label.size().y, layout->size.y);
    // The separation is not overridden here, so it is read from the theme instead of being written
    // as a number.
    EXPECT_FLOAT_EQ(below.position().y, label.size().y + float(box.get_theme_constant("separation")));
    label.set_autowrap(false);
    frame();
    EXPECT_EQ(label.text_layout()->lines.size(), 1u);
    EXPECT_GT(box.size().x, 120) << "one line widens the box";
}

TEST_F(LayoutTest, StyleBoxesGiveTheirContentMarginsWhateverTheirKind) {
    // The three kinds share one set of content margins. The texture box also has a patch margin of
    // 20, which must not count: the minimum is 1 + 3 = 4 by 2 + 4 = 6 for each.
    const StyleBox boxes[] = {
        StyleBox::empty({1, 2, 3, 4}),
        StyleBoxFlat{.content_margin = {1, 2, 3, 4}},
        StyleBoxTexture{.patch = {.margin = Sides::all(20), .content_margin = {1, 2, 3, 4}}},
    };
    for (const StyleBox& box : boxes) {
        EXPECT_EQ(box.minimum_size(), (Vec2{4, 6}));
        EXPECT_EQ(box.content_rect({{10, 10}, {100, 50}}), (Rect2{{11, 12}, {96, 44}}));
        // A rectangle of 2 by 2 is smaller than the margins, so plain subtraction would give -2 by
        // -4.
        EXPECT_EQ(box.content_rect({{0, 0}, {2, 2}}).size, (Vec2{0, 0})) << "never negative";
    }
    EXPECT_TRUE(boxes[0].is_empty());
    EXPECT_TRUE(boxes[1].flat());
    EXPECT_TRUE(boxes[2].texture());
}

TEST_F(LayoutTest, ClipContentsKeepsChildrenInsideForDrawingAndHits) {
    auto& panel = add(std::make_unique<Control>());
    panel.set_size({100, 100});
    panel.set_clip_contents(true);
    auto& child = panel.add_child(std::make_unique<Control>());
    child.set_position({50, 50});
    child.set_size({100, 100});
    frame();
    ASSERT_TRUE(panel.clip_children());
    EXPECT_EQ(*panel.clip_children(), (Rect2{{0, 0}, {100, 100}}));
    // The child reaches to (150, 150), so this point is on it but outside the panel's 100 by 100
    // and must hit nothing.
    EXPECT_EQ(tree.input_router().item_at(tree.root(), {120, 120}), nullptr);
    EXPECT_EQ(tree.input_router().item_at(tree.root(), {60, 60}), &child);
    panel.set_size({200, 200});
    frame();
    EXPECT_EQ(*panel.clip_children(), (Rect2{{0, 0}, {200, 200}})) << "the clip follows the size";
}

TEST_F(LayoutTest, AClipOverhangLetsChildrenShowBeyondTheSides) {
    auto& panel = add(std::make_unique<Control>());
    panel.set_position({100, 100});
    panel.set_size({100, 100});
    panel.set_clip_contents(true);
    // The child covers (70, 70) to (230, 230) globally, and the overhang widens the clip to x 80
    // to 220. So 85 hits and 75 misses, while y 90 stays cut off above the panel's top at 100.
    panel.set_clip_overhang({20, 0});
    auto& child = panel.add_child(std::make_unique<Control>());
    child.set_position({-30, -30});
    child.set_size({160, 160});
    frame();
    EXPECT_EQ(tree.input_router().item_at(tree.root(), {85, 150}), &child) << "beside the panel, within the overhang";
    EXPECT_EQ(tree.input_router().item_at(tree.root(), {75, 150}), nullptr) << "beyond it";
    EXPECT_EQ(tree.input_router().item_at(tree.root(), {150, 90}), nullptr) << "no overhang above";
    panel.set_size({200, 200});
    frame();
    // The clip is in the panel's own coordinates: it starts 20 to the left and is 200 + 2 * 20 =
    // 240 wide.
    EXPECT_EQ(*panel.clip_children(), (Rect2{{-20, 0}, {240, 200}})) << "the clip follows the size";
    panel.set_clip_contents(false);
    EXPECT_FALSE(panel.clip_children());
}

}  // namespace
}  // namespace engine::test
