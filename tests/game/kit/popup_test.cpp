// The popup base and the confirmation popup: layout rules and lifecycle.
#include <gtest/gtest.h>

#include "tests/support/kit_fixture.h"
#include "tests/support/picture_checks.h"
#include "scripts/kit/confirm_popup.h"

namespace {

using kit_test::KitTest;

// A popup with a title, one content control and two pills; counts its builds.
class SamplePopup : public BasePopup {
public:
    // Both flags are handed to the base through the overrides below; the defaults give a popup
    // with no divider that ignores presses on the backdrop.
    SamplePopup(bool divider = false, bool backdrop_closes = false) : _divider(divider), _backdrop(backdrop_closes) {}
    int populated = 0;
    // Both pointers stay null until _populate has run. They do not own the buttons and are valid
    // only as long as the popup is.
    engine::Button* primary = nullptr;
    engine::Button* secondary = nullptr;
    // Lets a test build the popup before it is in the tree, so that content_box can be filled
    // first.
    void start_build() { build(); }

protected:
    std::string _popup_title() const override { return "Settings"; }
    bool _wants_divider() const override { return _divider; }
    bool _closes_on_backdrop() const override { return _backdrop; }
    // The base must have made content_box before it calls this hook, since it is used here
    // unchecked. The counter shows a second build, which would also add the content and the
    // buttons twice.
    void _populate() override {
        ++populated;
        content_box->add_child(std::make_unique<engine::Label>("Hello"));
        primary = &add_primary("OK");
        secondary = &add_secondary("Back");
    }

private:
    bool _divider, _backdrop;
};

class PopupTest : public KitTest {
protected:
    // Ownership goes to the root while the caller keeps a reference of the popup's own type. The
    // frames let the layout settle before a test reads any rect.
    template <class P>
    P& open(std::unique_ptr<P> popup) {
        P& shown = root->add_child(std::move(popup));
        frame(3);
        return shown;
    }
    // Counts at every depth but leaves out the node itself. Hidden children count too, so a
    // covered popup gives the same number as a visible one.
    static int images_below(const engine::Node& node) {
        int n = 0;
        for (const auto& child : node.children())
            n += (dynamic_cast<engine::TextureRect*>(child.get()) != nullptr) + images_below(*child);
        return n;
    }
    // band - t/2 and band - 32 for the panel where it is now.
    static void expect_overlays_on_band(BasePopup& popup) {
        // The title and the close button are children of the popup, not of the panel, so the
        // panel's position is first brought into the popup's space.
        engine::Vec2 p = popup.panel()->global_position() - popup.global_position();
        engine::Sides frame = popup.panel()->get_theme_stylebox("panel").content_margin();
        // With the panel at y 300 and a top margin of 100, the band is at 300 + 60 - 4 = 356, the
        // title starts at 306 and the close button at 324. The margins are read from the stylebox,
        // so new panel art moves the expected places with it.
        float band = p.y + 0.6f * frame.top - 4;
        EXPECT_NEAR(popup.title_label->rect().position.y, band - frame.top / 2, 1);
        EXPECT_NEAR(popup.close_button->rect().position.y, band - 32, 1);
        EXPECT_NEAR(popup.close_button->rect().position.x, p.x + popup.panel()->size().x - frame.right - 32 + 4, 1);
    }
};

TEST_F(PopupTest, OverlaysBelongToThePopupAndActionsStandApart) {
    SamplePopup& popup = open(std::make_unique<SamplePopup>());
    EXPECT_EQ(popup.close_button->parent(), &popup);
    ASSERT_TRUE(popup.title_label);
    EXPECT_EQ(popup.title_label->parent(), &popup);
    EXPECT_EQ(popup.title_label->text(), "Settings");
    EXPECT_EQ(popup.content_box->child_count(), 1);
    EXPECT_EQ(popup.primary->parent(), popup.secondary->parent());
    // The two pills share a parent outside content_box, so whatever a popup does to its content
    // leaves the actions alone.
    EXPECT_NE(popup.primary->parent(), popup.content_box);
    ASSERT_TRUE(popup.panel()->get_theme_stylebox("panel").texture());
    EXPECT_EQ(popup.panel()->get_theme_stylebox("panel").texture()->patch.texture->width(), 480);
    EXPECT_GE(popup.panel()->size().x, 480);
    EXPECT_EQ(popup.size(), tree->visible_size());
    expect_overlays_on_band(popup);
}

TEST_F(PopupTest, BuiltOnceEvenWhenStartedEarly) {
    auto made = std::make_unique<SamplePopup>();
    // The build is asked for twice by hand, and then the popup enters the tree twice. All of these
    // together must fill it once.
    made->start_build();
    made->start_build();
    ASSERT_NE(made->content_box, nullptr);  // controls exist before the owner adds it
    SamplePopup& popup = open(std::move(made));
    EXPECT_EQ(popup.populated, 1);
    // remove_child hands ownership back, so the same popup, not a new one, enters the tree again.
    auto moved = root->remove_child(popup);
    root->add_child(std::move(moved));
    frame();
    EXPECT_EQ(popup.populated, 1);
}

TEST_F(PopupTest, CloseButtonEmitsClosedAndTheOwnerFrees) {
    SamplePopup& popup = open(std::make_unique<SamplePopup>());
    int closed = 0;
    popup.closed.connect([&] { ++closed; });
    click(center_of(*popup.close_button));
    EXPECT_EQ(closed, 1);
    // Follows the popup without owning it. The two frames give a queued free time to run, so a
    // popup that freed itself on closing would be noticed here.
    engine::Ref<SamplePopup> ref{&popup};
    frame(2);
    EXPECT_TRUE(ref);  // never frees itself
}

TEST_F(PopupTest, DividerAddsOneImage) {
    SamplePopup& plain = open(std::make_unique<SamplePopup>(false));
    SamplePopup& with_divider = open(std::make_unique<SamplePopup>(true));
    // Comparing with a plain popup leaves out the images both share, so other art can change
    // without touching this test.
    EXPECT_EQ(images_below(with_divider), images_below(plain) + 1);
}

TEST_F(PopupTest, OverlaysFollowGrowingContent) {
    SamplePopup& popup = open(std::make_unique<SamplePopup>());
    float before = popup.panel()->global_position().y;
    auto& tall = popup.content_box->add_child(std::make_unique<engine::Control>());
    tall.set_custom_minimum_size({0, 120});
    frame(2);
    // The panel is centred, so 120 more units of content raise its top by about half of that, 60.
    // The limit of 50 leaves some slack.
    EXPECT_LT(popup.panel()->global_position().y, before - 50);
    expect_overlays_on_band(popup);
}

TEST_F(PopupTest, BackdropFollowsAGrowingWindow) {
    SamplePopup& popup = open(std::make_unique<SamplePopup>(false, true));
    int closed = 0;
    popup.closed.connect([&] { ++closed; });
    // The window grows after the popup was laid out, so the popup has to follow the new size by
    // itself; the panel's centre is then expected at half of it, 350 and 600.
    tree->set_visible_size({700, 1200});
    frame(2);
    EXPECT_EQ(popup.size(), (engine::Vec2{700, 1200}));
    EXPECT_NEAR(popup.panel()->global_rect().center().x, 350, 1);
    EXPECT_NEAR(popup.panel()->global_rect().center().y, 600, 1);
    click({690, 1190});  // beyond the old 540 x 960 viewport
    EXPECT_EQ(closed, 1);
    expect_overlays_on_band(popup);
}

TEST_F(PopupTest, BackdropPressesCloseOnlyWhenAsked) {
    SamplePopup& closing = open(std::make_unique<SamplePopup>(false, true));
    int closed = 0;
    closing.closed.connect([&] { ++closed; });
    // A press on the panel must not count as one on the backdrop, even in a popup that closes on
    // backdrop presses.
    click(center_of(*closing.panel()));
    EXPECT_EQ(closed, 0);
    press({10, 10}, 0, 3);  // any mouse button
    release({10, 10}, 0, 3);
    EXPECT_EQ(closed, 1);
    // The first popup has to go before the second opens, as both add to the same counter. The
    // count of 1 must then survive a backdrop click on the confirmation popup.
    closing.queue_free();
    frame();

    auto confirm = std::make_unique<ConfirmPopup>();
    confirm->configure("Reroll?", "Shuffle the board?", "Yes", "No");
    ConfirmPopup& popup = open(std::move(confirm));
    popup.closed.connect([&] { ++closed; });
    click({10, 10});
    EXPECT_EQ(closed, 1);
}

TEST_F(PopupTest, ConfirmPopupButtons) {
    auto made = std::make_unique<ConfirmPopup>();
    // There is no button before the popup is built, so callers have to open it before they connect
    // to or use one.
    EXPECT_EQ(made->confirm_button(), nullptr);
    made->configure("Rainbow", "Use a rainbow for 100 coins?", "Use it", "Not now");
    ConfirmPopup& popup = open(std::move(made));
    ASSERT_TRUE(popup.confirm_button() && popup.cancel_button());
    EXPECT_EQ(popup.title_label->text(), "Rainbow");
    EXPECT_EQ(popup.confirm_button()->get_node<engine::Label>("Label")->text(), "Use it");
    EXPECT_EQ(popup.confirm_button()->get_node("Paw"), nullptr);
    EXPECT_EQ(popup.cancel_button()->get_node<engine::Label>("Label")->text(), "Not now");
    int confirmed = 0, closed = 0;
    popup.confirmed.connect([&] { ++confirmed; });
    popup.closed.connect([&] { ++closed; });
    click(center_of(*popup.confirm_button()));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(closed, 0);
    // Confirming neither emits closed nor frees the popup, so it can still be clicked until its
    // owner acts. The second click must be ignored, or an owner that spends coins on confirmed
    // would do so twice.
    click(center_of(*popup.confirm_button()));  // a second click before the owner frees it
    EXPECT_EQ(confirmed, 1);
    // Cancelling still works after a confirmation and reports closed alone.
    click(center_of(*popup.cancel_button()));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(closed, 1);
}

// A popup opened over another, from another owner, as the root opens the player picker over
// the map's settings: the lower one is hidden while the upper one is open, however the two
// panels' sizes compare, and shows again once the upper one is gone.
TEST_F(PopupTest, APopupOverAnotherHidesItUntilItCloses) {
    // The lower popup gets a parent of its own, so the two are not siblings and covering has to
    // work across different branches of the tree.
    auto& screen = root->add_child(std::make_unique<engine::Control>());
    auto tall_made = std::make_unique<SamplePopup>();
    // Built early because content_box is null until then, and the 400-unit filler has to be in
    // place before the first layout.
    tall_made->start_build();
    tall_made->content_box->add_child(std::make_unique<engine::Control>()).set_custom_minimum_size({0, 400});
    SamplePopup& tall = screen.add_child(std::move(tall_made));
    frame(3);
    // Copied while the popup is still shown; the strip below is worked out from it after the popup
    // has been hidden.
    const engine::Rect2 tall_panel = tall.panel()->global_rect();
    SamplePopup& short_one = open(std::make_unique<SamplePopup>());
    const engine::Rect2 upper = short_one.panel()->global_rect();
    ASSERT_GT(upper.position.y, tall_panel.position.y + 100);  // the lower panel would stick out

    EXPECT_TRUE(BasePopup::is_covered(tall));
    EXPECT_FALSE(tall.is_visible_in_tree());
    EXPECT_TRUE(short_one.is_visible_in_tree());
    // Below the upper panel lies only the dimmed ground: no cream or wood of the lower panel.
    const engine::Image shot = shoot("popup_over_popup", tree->visible_size());
    // The strip keeps 4 units away from both panels' lower edges. If the upper one ends at 600 and
    // the lower at 760, it runs from 604 to 756.
    const engine::Rect2 strip{{tall_panel.position.x, upper.end().y + 4},
                              {tall_panel.size.x, tall_panel.end().y - upper.end().y - 8}};
    // The reference colour comes from the strip's own centre, so the check is that the strip is
    // one flat colour, whatever the dimming makes of it.
    const engine::Rgba8 dimmed = shot.pixel(int(strip.center().x * 2), int(strip.center().y * 2));
    EXPECT_TRUE(picture::is_nothing(picture::ink_box(shot, picture::pixels_of(strip), dimmed, 8)))
        << "the lower popup shows below the upper one";

    // A third on top; the middle one closing leaves the top one alone over a hidden first one.
    SamplePopup& third = open(std::make_unique<SamplePopup>());
    EXPECT_FALSE(short_one.is_visible_in_tree());
    // Closing the middle popup must not reveal the first one, because the third still covers it.
    // Uncovering only the popup directly below the closed one would fail here.
    short_one.queue_free();
    frame();
    EXPECT_TRUE(third.is_visible_in_tree());
    EXPECT_FALSE(tall.is_visible_in_tree());
    third.queue_free();
    frame();
    EXPECT_FALSE(BasePopup::is_covered(tall));
    EXPECT_TRUE(tall.is_visible_in_tree());
}

TEST_F(PopupTest, EmptyTitleMakesNoLabel) {
    auto popup = std::make_unique<ConfirmPopup>();
    popup->configure("", "Sure?", "Yes", "No");
    ConfirmPopup& shown = open(std::move(popup));
    // An empty title leaves title_label null, so code that uses it has to check first.
    EXPECT_EQ(shown.title_label, nullptr);
    EXPECT_EQ(shown.get_node("Title"), nullptr);
}

}  // namespace

namespace {

TEST_F(PopupTest, LongTitleShrinksClearOfTheCloseButton) {
    auto made = std::make_unique<ConfirmPopup>();
    made->configure("Herzen verwenden?", "?", "Ja", "Nein");
    ConfirmPopup& popup = open(std::move(made));
    engine::Label& title = *popup.title_label;
    int size = title.get_theme_font_size();
    EXPECT_LT(size, BasePopup::TITLE_FONT);
    EXPECT_GE(size, BasePopup::TITLE_MIN);
    float r = popup.panel()->get_theme_stylebox("panel").content_margin().right;
    // The close button's space is taken off on both sides although the button is only on the
    // right: the title is centred, so room lost on one side is lost on the other.
    float room = popup.panel()->size().x - 2 * (r + BasePopup::CLOSE_SIZE - 4);
    float text_w = title.get_theme_font()->measure(float(size), title.text()).x;
    // The text needs 10 units free on each side, and half a unit is allowed for rounding.
    EXPECT_LE(text_w + 2 * 10, room + 0.5f);
}

}  // namespace
