// Controls ask for a redraw whenever what they show changes, and only then: a settled
// screen lays itself out every frame without asking; a text field blinks its caret at the
// blink's pace; a scroll list needs frames only while it moves; a picture that changes
// dirties only the part of the canvas it covers.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/texture_rect.h"
#include "tests/support/ui_fixture.h"

namespace engine::test {
namespace {

// Infinity is what next_update_in() gives when nothing is due. It equals itself exactly, so
// EXPECT_EQ needs no tolerance.
constexpr double NEVER = std::numeric_limits<double>::infinity();

class ControlRedrawTest : public UiTest {
protected:
    // Frames as the loop runs them: updated, then drawn if asked for. Returns the redraws.
    int drawn_frames(int count = 1) {
        int redraws = 0;
        for (int i = 0; i < count; ++i) {
            frame();
            redraws += tree.needs_redraw();
            // The request is cleared after each frame, asked for or not. Left standing, one change
            // would be counted again on every later frame.
            tree.redrawn();
        }
        return redraws;
    }
};

TEST_F(ControlRedrawTest, ASettledScreenOfContainersAsksForNoRedraw) {
    auto& column = add(std::make_unique<VBoxContainer>());
    column.set_anchors_and_offsets_preset(Control::Preset::FullRect, 20);
    for (int i = 0; i < 5; ++i) column.add_child(std::make_unique<Button>("ROW")).set_custom_minimum_size({0, 60});
    column.add_child(std::make_unique<Label>("TITLE"));
    // Building the screen asks for redraws of its own. Two frames let the layout settle and use
    // those up, so the count after them starts from rest.
    drawn_frames(2);
    EXPECT_EQ(drawn_frames(30), 0);
    EXPECT_EQ(tree.next_update_in(), NEVER);
}

TEST_F(ControlRedrawTest, AControlsChangeAsksOnceAndTheSameValueAgainNotAtAll) {
    auto& label = add(std::make_unique<Label>("A"));
    auto& button = add(std::make_unique<Button>("B"));
    button.set_position({0, 100});
    auto& field = add(std::make_unique<LineEdit>());
    field.set_position({0, 200});
    field.set_size({200, 40});
    auto theme = std::make_shared<Theme>();
    struct Case {
        const char* what;
        std::function<void()> change;
        // True where setting the same value again still counts as a change, as the theme and
        // override setters do.
        bool again_redraws;  // done a second time
    };
    // The cases run in this order on the same controls and nothing is reset between them. The last
    // one relies on the one before it having put the theme on the label, since a theme no control
    // uses would have nothing to redraw.
    const Case cases[] = {
        {"a label's text", [&] { label.set_text("A2"); }, false},
        {"a label's alignment", [&] { label.set_horizontal_alignment(Label::HAlign::Right); }, false},
        {"a button's text", [&] { button.set_text("B2"); }, false},
        {"a button disabled", [&] { button.set_disabled(true); }, false},
        {"a field's text", [&] { field.set_text("typed"); }, false},
        {"a field's placeholder", [&] { field.set_placeholder("HINT"); }, false},
        {"a colour override",
         [&] {
             label.add_theme_color_override("font_color", {1, 0, 0, 1});
         },
         true},
        {"a theme", [&] { label.set_theme(theme); }, true},
        {"an item of a theme in use",
         [&] {
             theme->set_color("font_color", "Label", {0, 0, 1, 1});
         },
         true},
    };
    drawn_frames(2);
    for (const Case& c : cases) {
        c.change();
        // Three frames tell a change that settles after one redraw from one that keeps asking: the
        // first gives 1, the second would give 3.
        EXPECT_EQ(drawn_frames(3), 1) << c.what;
        c.change();
        EXPECT_EQ(drawn_frames(3), c.again_redraws ? 1 : 0) << c.what << " again";
    }
}

TEST_F(ControlRedrawTest, AFocusedFieldRedrawsWhenItsCaretBlinksAndRestsWithoutTheFocus) {
    auto& field = add(std::make_unique<LineEdit>());
    field.set_size({200, 40});
    drawn_frames(2);
    EXPECT_EQ(tree.next_update_in(), NEVER);
    click({20, 20});
    EXPECT_TRUE(field.has_focus());
    // This frame uses up the redraw that taking the focus asks for, so the blinks below are
    // counted alone.
    drawn_frames(1);
    EXPECT_EQ(tree.next_update_in(), 0);  // counting the blink
    // Two seconds: the caret goes off at 0.55 s, on at 1.1 s, off at 1.65 s.
    EXPECT_EQ(drawn_frames(120), 3);
    field.release_focus();
    // Losing the focus changes the look once more, and after that frame the field has no blink
    // left to count.
    EXPECT_EQ(drawn_frames(1), 1);
    EXPECT_EQ(tree.next_update_in(), NEVER);
}

TEST_F(ControlRedrawTest, AScrollListNeedsFramesOnlyWhileItMoves) {
    auto& scroll = add(std::make_unique<ScrollContainer>());
    scroll.set_size({300, 400});
    auto& list = scroll.add_child(std::make_unique<VBoxContainer>());
    // Twenty rows of at least 100 make 2000 units of content in a view of 400, so there is plenty
    // of room to glide.
    for (int i = 0; i < 20; ++i) list.add_child(std::make_unique<Button>("ROW")).set_custom_minimum_size({0, 100});
    drawn_frames(2);
    EXPECT_EQ(tree.next_update_in(), NEVER);
    press({100, 350});
    // Eight steps of 20 units, each followed by a frame, so that the list has a speed when it is
    // let go.
    for (int y = 340; y >= 200; y -= 20) {
        drag({100, float(y)}, {0, -20});
        drawn_frames(1);
    }
    release({100, 200});
    EXPECT_EQ(tree.next_update_in(), 0);  // gliding
    EXPECT_GT(drawn_frames(10), 5);
    // Far more frames than the glide needs. What matters is the state it ends in, not when it
    // stops.
    drawn_frames(300);
    EXPECT_FALSE(scroll.is_gliding());
    EXPECT_EQ(tree.next_update_in(), NEVER);
    EXPECT_EQ(drawn_frames(10), 0);
}

TEST_F(ControlRedrawTest, AChangedPictureDirtiesOnlyWhereItWasAndWhereItIs) {
    auto& picture = add(std::make_unique<TextureRect>());
    picture.set_position({100, 200});
    picture.set_size({50, 40});
    drawn_frames(2);

    picture.set_modulate({1, 1, 1, 0.5f});
    // The area is read before a frame is run and the request cleared. A new tint moves nothing, so
    // the area is just the picture's own rectangle.
    EXPECT_EQ(tree.redraw_area(), (Rect2{{100, 200}, {50, 40}}));
    drawn_frames(1);

    picture.set_position({130, 210});
    frame();  // the layout keeps it there
    // The union of both places: x 100..150 and 130..180 give 100..180, y 200..240 and 210..250
    // give 200..250, hence 80 x 50.
    EXPECT_EQ(tree.redraw_area(), (Rect2{{100, 200}, {80, 50}}));
    tree.redrawn();

    // At scale 1 the pivot moves nothing; it only fixes the point the next line scales about.
    picture.set_pivot_offset({25, 20});
    picture.set_scale({2, 2});  // about its centre, (155, 230)
    // Doubled about (155, 230), 50 x 40 becomes 100 x 80 and starts at (105, 190). The old
    // rectangle lies inside it, so the union is the new one.
    EXPECT_EQ(tree.redraw_area(), (Rect2{{105, 190}, {100, 80}}));
    tree.redrawn();
}

TEST_F(ControlRedrawTest, AChangeThatCannotBeBoundedRedrawsEverything) {
    struct Case {
        const char* what;
        // The setup runs before the settling frames and the change after them, so only the change
        // is measured.
        std::function<void(TextureRect&)> setup, change;
    };
    const Case cases[] = {
        {"a picture that may reach past its rectangle",
         [](TextureRect& p) { p.set_stretch_mode(TextureRect::Stretch::KeepCentered); },
         [](TextureRect& p) {
             p.set_modulate({1, 0, 0, 1});
         }},
        {"a picture with something on it", [](TextureRect& p) { p.add_child(std::make_unique<Label>("ON IT")); },
         [](TextureRect& p) {
             p.set_modulate({1, 0, 0, 1});
         }},
        {"its parent moving", [](TextureRect&) {},
         [](TextureRect& p) {
             static_cast<Control*>(p.parent())->set_position({5, 5});
         }},
        {"a text beside it", [](TextureRect&) {},
         [](TextureRect& p) {
             p.get_node<Label>("../Beside")->set_modulate({1, 0, 0, 1});
         }},
    };
    for (const Case& c : cases) {
        auto& holder = add(std::make_unique<Control>());
        holder.add_child(std::make_unique<Label>("BESIDE")).set_name("Beside");
        auto& picture = holder.add_child(std::make_unique<TextureRect>());
        picture.set_size({50, 40});
        c.setup(picture);
        drawn_frames(2);
        c.change(picture);
        EXPECT_TRUE(tree.needs_redraw()) << c.what;
        // No area together with a pending redraw means the whole canvas. needs_redraw() is checked
        // first because a missing area alone could also mean that nothing was asked for.
        EXPECT_EQ(tree.redraw_area(), std::nullopt) << c.what;
        // The holder goes and one frame is drawn, so neither it nor the redraw its removal causes
        // reaches the next case.
        holder.queue_free();
        drawn_frames(1);
    }
}

}  // namespace
}  // namespace engine::test
