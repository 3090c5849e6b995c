// The wood card: width rule, centring, the content column and its one action.
#include <gtest/gtest.h>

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
    auto* wrapper = dynamic_cast<engine::MarginContainer*>(card.content_box->get_child(card.content_box->child_count() - 1));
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
