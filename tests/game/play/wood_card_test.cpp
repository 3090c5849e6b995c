// The wood card: width rule, centring, the content column and its one action.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/game/play/cards_fixture.h"
#include "engine/base/log.h"
#include "engine/ui/margin_container.h"
#include "engine/core/scene_tree.h"

namespace {

struct WidthCase {
    float viewport_w;
    float card_w;
};

class WoodCardWidth : public CardsTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(WoodCardWidth, TakesItsShareOfTheViewportWithinBounds) {
    tree->set_visible_size({GetParam().viewport_w, 960});
    frame();
    WoodCard& card = show_card<WoodCard>([](WoodCard&) {});
    EXPECT_FLOAT_EQ(card.custom_minimum_size().x, GetParam().card_w);
    EXPECT_FLOAT_EQ(card.size().x, GetParam().card_w);
    // Centred in its parent, whatever its height.
    EXPECT_NEAR(card.global_rect().center().x, GetParam().viewport_w / 2, 0.5);
    EXPECT_NEAR(card.global_rect().center().y, 480, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Viewports, WoodCardWidth,
                         ::testing::Values(WidthCase{720, 500}, WidthCase{400, 420}, WidthCase{300, 420},
                                           WidthCase{540, 540 * 0.92f}, WidthCase{1200, 500}));

TEST(WoodCardWidthRule, ClampsTheShare) {
    EXPECT_FLOAT_EQ(WoodCard::width_for(500), 460);
    EXPECT_FLOAT_EQ(WoodCard::width_for(0), WoodCard::MIN_W);
    EXPECT_FLOAT_EQ(WoodCard::width_for(1e6f), WoodCard::MAX_W);
}

class WoodCardTest : public CardsTest {};

TEST_F(WoodCardTest, ColumnIsTheOnlyChildAndTheActionSitsLastBelowItsMargin) {
    WoodCard& card = show_card<WoodCard>([](WoodCard&) {});
    ASSERT_NE(card.content_box, nullptr);
    EXPECT_EQ(card.child_count(), 1);
    EXPECT_EQ(card.get_child(0), card.content_box);
    EXPECT_EQ(card.content_box->get_theme_constant("separation"), 16);
    EXPECT_TRUE(card.get_theme_stylebox("panel").texture());  // the wood frame

    engine::Button& action = card.add_action("RESULT_NEXT");
    frame(2);
    auto* wrapper =
        dynamic_cast<engine::MarginContainer*>(card.content_box->get_child(card.content_box->child_count() - 1));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->get_theme_constant("margin_top"), 16);
    EXPECT_EQ(action.parent(), wrapper);
    EXPECT_EQ(pill_text(action), "Next level");
    EXPECT_TRUE(action.get_node("Paw"));  // the primary pill with its paw

    int dismissed = 0;
    card.dismissed.connect([&] { ++dismissed; });
    click(center_of(action));
    EXPECT_EQ(dismissed, 1);
}

// The longest run of dark pixels along a row of `shot`, from x0 to x1: a drawn rim, where
// the wood's grain and carvings break off after a short way.
int longest_dark_run(const engine::Image& shot, int y, int x0, int x1) {
    constexpr float DARK = 0.17f;  // luminance between the wood's rim (0.12) and its face (0.3)
    auto linear = [](uint8_t c) { return std::pow(c / 255.0f, 2.2f); };
    int longest = 0, run = 0;
    for (int x = x0; x < x1; ++x) {
        const engine::Rgba8 p = shot.pixel(x, y);
        const float lum = 0.2126f * linear(p.r) + 0.7152f * linear(p.g) + 0.0722f * linear(p.b);
        run = lum < DARK ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// A card's title stands in its body, so the frame's tall top band must not hold an empty
// plank, which a player reads as a missing text: no rim runs along the band.
TEST_F(WoodCardTest, TheTopBandHoldsNoEmptyPlank) {
    add_background("assets/bg.png");
    WoodCard& card = show_card<WoodCard>([](WoodCard&) {});
    const engine::Image shot = shoot_cards("empty_card");
    const engine::Rect2 rect = card.global_rect();
    const engine::Sides frame = card.get_theme_stylebox("panel").content_margin();
    // In picture pixels (2x): below the frame's outer rim, above the cream's edge.
    const int x0 = int(2 * (rect.position.x + frame.left)), x1 = int(2 * (rect.end().x - frame.right));
    for (int y = int(2 * (rect.position.y + 8)); y < int(2 * (rect.position.y + frame.top - 16)); ++y)
        EXPECT_LT(longest_dark_run(shot, y, x0, x1), (x1 - x0) / 3) << "a rim along row " << y;
}

TEST_F(WoodCardTest, BuildsOnceAndOnlyInTheTree) {
    WoodCard loose;
    engine::LogCapture log;
    loose.build();
    EXPECT_EQ(loose.content_box, nullptr);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "WoodCard.build: the card is not in the tree");

    WoodCard& card = show_card<WoodCard>([](WoodCard&) {});
    engine::VBoxContainer* column = card.content_box;
    card.build();
    EXPECT_EQ(card.content_box, column);
    EXPECT_EQ(card.child_count(), 1);
}

TEST_F(WoodCardTest, TakesPressesOverItselfOnlyAndDimsNothing) {
    int beside = 0, beneath = 0;
    auto& left = add(std::make_unique<engine::Button>("x"), {4, 60}, {12, 40});  // above the card
    left.pressed.connect([&] { ++beside; });
    auto& under = add(std::make_unique<engine::Button>("y"), {250, 470}, {40, 20});  // under the card's middle
    under.pressed.connect([&] { ++beneath; });
    WoodCard& card = show_card<WoodCard>([](WoodCard&) {});
    card.set_custom_minimum_size({card.custom_minimum_size().x, 200});
    frame(2);
    ASSERT_TRUE(card.global_rect().has_point(center_of(under)));
    click(center_of(left));
    click(center_of(under));
    EXPECT_EQ(beside, 1);
    EXPECT_EQ(beneath, 0);
    EXPECT_EQ(root->child_count(), 3);  // no backdrop was added
}

}  // namespace
