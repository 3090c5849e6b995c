// The scroll container: content sized to its minimum, bars where it overflows, clipping,
// wheel, dragging on the content (also from a button, which then is not pressed),
// dragging the bar, and scrolling a child into view.

#include <gtest/gtest.h>

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/scroll_container.h"
#include "tests/support/ui_fixture.h"

namespace engine::test {
namespace {

class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        scroll = &add(std::make_unique<ScrollContainer>());
        scroll->set_position({20, 100});
        scroll->set_size({300, 400});
        scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::Disabled);
        list = &scroll->add_child(std::make_unique<VBoxContainer>());
        // With no gaps row i covers exactly 100 i to 100 i + 100 of the content, and the twenty
        // rows make 2000. The positions in the tests are worked out from this.
        list->add_theme_constant_override("separation", 0);
        for (int i = 0; i < 20; ++i) {
            auto& row = list->add_child(std::make_unique<Button>("row"));
            row.set_auto_translate(false);
            row.set_custom_minimum_size({0, 100});
            // Keeps the row numbers in the order of the presses, so a test can tell which row was
            // pressed and how often.
            row.pressed.connect([this, i] { pressed.push_back(i); });
            rows.push_back(&row);
        }
        // The bar's presence and the list's width depend on each other, so the layout is given two
        // frames to settle before a test begins.
        frame(2);
    }
    // Read from the bar itself, so that the tests do not depend on one fixed width.
    float thickness() const { return scroll->v_scroll_bar().size().x; }

    // These pointers do not own anything: the controls were handed over to the tree and stay valid
    // only while they are in it.
    ScrollContainer* scroll = nullptr;
    VBoxContainer* list = nullptr;
    std::vector<Button*> rows;
    std::vector<int> pressed;
};

TEST_F(ScrollTest, ContentTakesItsMinimumHeightAndTheViewWidthBesideTheBar) {
    EXPECT_TRUE(scroll->v_scroll_bar().is_visible());
    EXPECT_FALSE(scroll->h_scroll_bar().is_visible());
    EXPECT_EQ(list->size(), (Vec2{300 - thickness(), 2000}));
    // The two bars are the container's last children, the vertical one first.
    EXPECT_EQ(scroll->v_scroll_bar().index(), scroll->child_count() - 2) << "the bars draw above the content";
    ASSERT_TRUE(scroll->clip_children());
    // The view ends at y 500. Row 4 would lie at 500..600 on the screen, so without clipping it
    // would be found here.
    EXPECT_EQ(tree.input_router().item_at(tree.root(), {100, 550}), nullptr) << "rows below the view are clipped";
}

TEST_F(ScrollTest, WheelScrollsWithinTheContent) {
    // Button 5 turns the wheel down and button 4 turns it up; the release that follows does not
    // scroll again.
    press({100, 200}, 0, 5);
    release({100, 200}, 0, 5);
    frame();
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), ScrollContainer::WHEEL_STEP);
    EXPECT_FLOAT_EQ(list->position().y, -ScrollContainer::WHEEL_STEP);
    // No frame runs in between, so the limit of 2000 - 400 = 1600 has to hold at each step and not
    // only after a layout.
    for (int i = 0; i < 100; ++i) press({100, 200}, 0, 5);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 1600) << "clamped at content - view";
    press({100, 200}, 0, 4);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 1600 - ScrollContainer::WHEEL_STEP);
    press({600, 600}, 0, 4);  // not over the container
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 1600 - ScrollContainer::WHEEL_STEP);
}

TEST_F(ScrollTest, TheWheelNeitherTakesTheFocusNorBreaksAHeldPress) {
    auto& field = add(std::make_unique<LineEdit>());
    field.set_position({400, 10});
    field.set_size({100, 40});
    frame();
    field.grab_focus();
    press({100, 150}, 0, 5);
    release({100, 150}, 0, 5);
    EXPECT_TRUE(field.has_focus()) << "wheeling is not a click";
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), ScrollContainer::WHEEL_STEP);
    press({100, 150});  // a press on row 0, held while the wheel turns
    press({100, 150}, 0, 5);
    release({100, 150}, 0, 5);
    release({100, 150});
    EXPECT_EQ(pressed, std::vector<int>{0}) << "the held press still ends normally";
}

TEST_F(ScrollTest, ADragThatBeginsOnAButtonScrollsAndDoesNotPressIt) {
    press({100, 350});
    drag({100, 346}, {0, -4});  // inside the dead zone: still a press
    EXPECT_FALSE(scroll->is_dragging());
    drag({100, 300}, {0, -46});
    drag({100, 250}, {0, -50});
    EXPECT_TRUE(scroll->is_dragging());
    EXPECT_FALSE(rows[2]->is_held_inside());
    release({100, 250});
    frame();
    // The 4 units inside the dead zone are not made up for: only 46 + 50 = 96 are scrolled.
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 96);
    EXPECT_TRUE(pressed.empty());
    click({100, 350});  // a plain tap still presses the row under it
    EXPECT_EQ(pressed, (std::vector<int>{3})) << "y 350 is 346 of the content: row 3 (300..400)";
}

TEST_F(ScrollTest, AFlungListGlidesOnSlowsDownAndAPressStopsIt) {
    press({100, 450}, 1);
    for (int y = 440; y >= 300; y -= 20) {
        drag({100, float(y)}, {0, -20}, 1);
        frame();  // 20 units a frame: 1200 units a second
    }
    // Taken before the release, so that the difference below is purely what the glide adds.
    float at_release = scroll->scroll_vertical();
    release({100, 300}, 1);
    frame();
    float one_frame = scroll->scroll_vertical() - at_release;
    EXPECT_NEAR(one_frame, 20, 1) << "keeps the drag's speed at first";
    frame(30);
    float later = scroll->scroll_vertical();
    EXPECT_GT(later, at_release + 100);
    frame();
    EXPECT_LT(scroll->scroll_vertical() - later, one_frame) << "slower";
    // The press lands on a row but serves to stop the glide, so its release must not count as
    // pressing that row.
    press({100, 300}, 1);
    float stopped = scroll->scroll_vertical();
    frame(5);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), stopped);
    release({100, 300}, 1);
    frame(5);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), stopped) << "a tap after a glide stays put";
    EXPECT_TRUE(pressed.empty()) << "the tap that stopped the glide pressed no row";
    click({100, 300});
    EXPECT_EQ(pressed.size(), 1u) << "the next tap does";
}

TEST_F(ScrollTest, TouchDragsScrollToo) {
    press({100, 450}, 1);
    // A single step that leaves the dead zone at once counts in full, hence 150 below.
    drag({100, 300}, {0, -150}, 1);
    release({100, 300}, 1);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 150);
}

TEST_F(ScrollTest, DraggingTheBarsGrabberScrollsProportionally) {
    ScrollBar& bar = scroll->v_scroll_bar();
    Rect2 grab = bar.grabber_rect();
    // The grabber takes the share of the track that the view takes of the content: 400 x 400 /
    // 2000 = 80.
    EXPECT_NEAR(grab.size.y, 400 * 400 / 2000.f, 0.5f);
    Vec2 at = bar.to_global(grab.center());
    press(at);
    drag(at + Vec2{0, 32}, {0, 32});
    release(at + Vec2{0, 32});
    // The grabber can travel 400 - 80 = 320 for 1600 of scrolling, so 32 units of drag scroll by
    // 160.
    EXPECT_NEAR(scroll->scroll_vertical(), 32 * 1600 / (400 - grab.size.y), 0.5f);
    EXPECT_TRUE(pressed.empty());
    bar.add_theme_stylebox_override("scroll", StyleBox::empty({3, 0, 2, 0}));
    EXPECT_FLOAT_EQ(bar.grabber_rect().position.x, 3) << "inside the track's margins across the bar";
    // The margins of 3 and 2 across the bar take 5 off the grabber's width.
    EXPECT_FLOAT_EQ(bar.grabber_rect().size.x, bar.size().x - 5);
}

TEST_F(ScrollTest, EnsureControlVisibleScrollsTheLeastNeeded) {
    scroll->ensure_control_visible(*rows[7]);  // 700..800: its bottom at the view's bottom
    // The row ends at 800 and the view is 400 high, so 400 is the smallest scroll that shows all
    // of it.
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 400);
    scroll->ensure_control_visible(*rows[5]);  // already visible: no move
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 400);
    scroll->ensure_control_visible(*rows[1]);
    // The row at 100..200 lies above the view, so here the top edges are lined up instead.
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 100);
    frame();
    EXPECT_FLOAT_EQ(rows[1]->global_rect().position.y, 100) << "the row's top at the view's top";
}

TEST_F(ScrollTest, ContentThatFitsShowsNoBarAndDoesNotScroll) {
    // Hidden rows take no room: the three left make 300 units, less than the view's 400.
    for (size_t i = 3; i < rows.size(); ++i) rows[i]->hide();
    frame();
    EXPECT_FALSE(scroll->v_scroll_bar().is_visible());
    EXPECT_EQ(list->size(), (Vec2{300, 400})) << "fills the view";
    press({100, 200}, 0, 5);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 0);
}

TEST_F(ScrollTest, AnInnerScrollContainerTakesTheWheelFirst) {
    auto& inner = rows[0]->add_child(std::make_unique<ScrollContainer>());
    // The inner view covers 20..220 by 100..150 on the screen, so the wheel at (50, 120) is over
    // both containers. Its content is 500 high against 50, which leaves it room to scroll.
    inner.set_size({200, 50});
    auto& tall = inner.add_child(std::make_unique<Control>());
    tall.set_custom_minimum_size({10, 500});
    frame(2);
    press({50, 120}, 0, 5);
    EXPECT_FLOAT_EQ(inner.scroll_vertical(), ScrollContainer::WHEEL_STEP);
    EXPECT_FLOAT_EQ(scroll->scroll_vertical(), 0);
}

}  // namespace
}  // namespace engine::test
