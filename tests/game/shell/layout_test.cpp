// Where the chrome sits over the path: the player strip, the gear, the crown stack and the
// recent-updates stack, against the view's size and the device's safe area.

#include "tests/game/shell/chrome_fixture.h"
#include "engine/ui/texture_button.h"
#include "tests/support/pretend_notch.h"

using engine::Vec2;

namespace {

// One device to lay out for. The insets are in the same units as the view, since the expected
// positions add them directly.
struct Frame {
    Vec2 view;
    int top, bottom;  // safe-area insets
};

}  // namespace

TEST_F(ChromeTest, TheCentredStripShowsTheProfileAndTheGearSitsInTheBottomLeftCorner) {
    // No insets, insets at both ends, and a top inset alone, so a layout that mixes up the two or
    // applies one twice fails in some round.
    for (Frame f : {Frame{{540, 960}, 0, 0}, Frame{{540, 1170}, 47, 34}, Frame{{720, 1280}, 20, 0}}) {
        SCOPED_TRACE(testing::Message() << f.view.x << "x" << f.view.y << " insets " << f.top << "/" << f.bottom);
        // The insets are in place before the map opens, so its first layout already has to respect
        // them.
        PretendNotch phone(f.view, f.top, f.bottom);
        LevelMap& map = open_map(player, f.view);
        ASSERT_TRUE(map.top_panel());
        EXPECT_EQ(map.name_label()->text(), "Mia");
        EXPECT_EQ(map.fish_label()->text(), "1,327");
        EXPECT_EQ(map.coin_label()->text(), "250");

        // For a 540 wide view this is 442.8 + 32 = 474.8, which puts the strip's left edge at 32.6
        // and makes it about 166.2 high.
        const float width = 0.82f * f.view.x + 32;
        const engine::Rect2 strip = map.top_panel()->global_rect();
        EXPECT_NEAR(strip.position.x, (f.view.x - width) / 2, 1e-3) << "centred";
        EXPECT_NEAR(strip.position.x, f.view.x - strip.end().x, 1e-3);
        EXPECT_NEAR(strip.position.y, 12 + f.top, 1e-3);
        EXPECT_NEAR(strip.size.x, width, 1e-3);
        // The wider tolerance accepts a height rounded to a whole unit.
        EXPECT_NEAR(strip.size.y, width * 0.35f, 0.5);

        const engine::Rect2 gear = map.gear_button()->global_rect();
        EXPECT_NEAR(gear.size.x, 48, 1e-3);
        EXPECT_NEAR(gear.size.y, 48, 1e-3);
        EXPECT_NEAR(gear.position.x, 20, 1e-3);
        // The gear keeps 20 clear of the bottom inset: its lower edge is at 940 in the first frame
        // and at 1170 - 20 - 34 = 1116 in the second.
        EXPECT_NEAR(gear.position.y + 48, f.view.y - 20 - f.bottom, 1e-3);
        // Each round takes its map out again, so the next one opens on a root without the previous
        // chrome.
        root->remove_child(map);
    }
}

TEST_F(ChromeTest, AResizeLaysTheChromeOutAgain) {
    services->settings->leaderboard_seen = true;
    LevelMap& map = open_map(player);
    // The size changes after the map is open, so these positions hold only if the chrome follows
    // the resize. The strip, for example, must become 622.4 wide.
    tree->set_visible_size({720, 1280});
    frame(2);
    EXPECT_NEAR(map.top_panel()->size().x, 0.82f * 720 + 32, 1e-3);
    EXPECT_NEAR(map.gear_button()->global_rect().end().y, 1280 - 20, 1e-3);
    EXPECT_NEAR(map.leader_caption()->global_rect().end().y, 1280 - 20, 1e-3);
    EXPECT_LE(map.leader_button()->global_rect().end().x, 720 - 6);
}

TEST_F(ChromeTest, ARememberedBoardShowsTheCrownStackAtOnceInEveryLanguage) {
    // With the flag set the crown has to be there as soon as the map opens; nothing in the loop
    // waits for an answer.
    services->settings->leaderboard_seen = true;
    PretendNotch home_bar({540, 960}, 0, 34);
    for (std::string_view code : Locale::LOCALES) {
        SCOPED_TRACE(code);
        // The language is set before the map opens because the caption's width, and with it the
        // crown's place, depends on the translated text.
        engine::TranslationServer::set_language(std::string(code));
        LevelMap& map = open_map(player);
        ASSERT_TRUE(map.leader_button()) << "no wait for the prefetch";
        const engine::Rect2 crown = map.leader_button()->global_rect();
        const engine::Rect2 caption = map.leader_caption()->global_rect();
        EXPECT_NEAR(crown.size.x, 56, 1e-3);
        EXPECT_NEAR(crown.size.y, 56, 1e-3);
        EXPECT_EQ(map.leader_button()->focus_mode(), engine::Control::FocusMode::None);
        EXPECT_EQ(map.leader_caption()->mouse_filter(), engine::CanvasItem::MouseFilter::Ignore);
        // The stack is built upwards from here: caption bottom at 906, its top at 883, the crown
        // from 881 up to 825.
        EXPECT_NEAR(caption.end().y, 960 - 20 - 34, 1e-3);
        EXPECT_NEAR(caption.size.y, 23, 1e-3);
        EXPECT_NEAR(crown.end().y, caption.position.y - 2, 1e-3) << "the caption is below the crown";
        EXPECT_NEAR(crown.center().x, caption.center().x, 1e-3) << "one vertical line";
        EXPECT_LE(caption.end().x, 540 - 6 + 1e-3);
        // These limits bind the longest translation. A caption at the full 130 that ends 6 from
        // the edge has its centre at 469, and the crown must move left with it.
        EXPECT_LE(caption.size.x, 130 + 1e-3);
        EXPECT_LE(crown.center().x, 540 - 48 + 1e-3);
        // text() gives the translation key in every language, not the words drawn.
        EXPECT_EQ(map.leader_caption()->text(), "LEADERBOARD_TITLE");
        root->remove_child(map);
    }
}

TEST_F(ChromeTest, TheRecentUpdatesStackSitsAboveTheCrownStack) {
    services->settings->leaderboard_seen = true;
    PretendNotch home_bar({540, 960}, 0, 34);
    LevelMap& map = open_map(player);
    ASSERT_TRUE(map.whats_new_button());
    const engine::Rect2 icon = map.whats_new_button()->global_rect();
    const engine::Rect2 caption = map.whats_new_caption()->global_rect();
    EXPECT_EQ(map.whats_new_caption()->text(), "New");
    EXPECT_NEAR(icon.size.x, 52, 1e-3);
    EXPECT_NEAR(icon.size.y, 52, 1e-3);
    EXPECT_NEAR(icon.position.x, 540 - 72, 1e-3);
    EXPECT_NEAR(caption.position.x, 540 - 72, 1e-3);
    EXPECT_NEAR(caption.end().x, 540 - 20, 1e-3);
    // The bottom margin, the home bar inset, the crown stack (23 + 2 + 56 = 81) and a gap of 10
    // make 145. The caption thus ends at 815 and the icon at 790.
    const float wn = 20 + 34 + 81 + 10;
    EXPECT_NEAR(caption.end().y, 960 - wn, 1e-3);
    EXPECT_NEAR(icon.end().y, 960 - wn - 23 - 2, 1e-3);
    EXPECT_LT(caption.end().y, map.leader_button()->global_rect().position.y);
    shoot_as("chrome_developer_recent_updates", tree->visible_size());
}

TEST_F(ChromeTest, TheRecentUpdatesButtonExistsOnlyInDeveloperBuilds) {
    struct Case {
        std::vector<std::string> features;
        bool shown;
    };
    // An empty feature list counts as a developer build. "release" alone hides the button, and
    // "beta" next to it brings the button back.
    for (const Case& c : {Case{{}, true}, Case{{"release"}, false}, Case{{"release", "beta"}, true}}) {
        SCOPED_TRACE(testing::Message() << c.features.size() << " features, shown " << c.shown);
        engine::OS::set_features(c.features);
        LevelMap& map = open_map(player);
        EXPECT_EQ(map.whats_new_button() != nullptr, c.shown);
        EXPECT_EQ(map.whats_new_caption() != nullptr, c.shown);
        // Looking the node up as well shows that the stack is absent from the tree, not just
        // hidden.
        EXPECT_EQ(map.get_node("Chrome/WhatsNew") != nullptr, c.shown);
        root->remove_child(map);
    }
}

// ---- Screenshots

TEST_F(ChromeTest, ScreenshotSignedInPlayerWithTheCrown) {
    BuildFeatures as_players(BuildFeatures::PLAYERS);
    PretendNotch phone({540, 1170}, 47, 34);
    answer_one_pack();
    // leaderboard_seen is not set here, so the crown asserted below comes from this answer, which
    // is queued before the map opens and taken in by settle().
    answer_board(3);
    LevelMap& map = open_map(player, {540, 1170});
    settle();
    ASSERT_TRUE(map.leader_button());
    shoot_chrome(map, "signed_in");
}

TEST_F(ChromeTest, ScreenshotGuestInGerman) {
    BuildFeatures as_players(BuildFeatures::PLAYERS);
    engine::TranslationServer::set_language("de");
    services->settings->leaderboard_seen = true;
    LevelMap& map = open_map(guest);
    settle();
    EXPECT_EQ(map.name_label()->text(), "Gast");
    shoot_chrome(map, "guest_de");
}
