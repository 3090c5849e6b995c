// The level intro card: title, goal row, moves line and the start pill that frees it.
#include <gtest/gtest.h>

#include "tests/game/play/cards_fixture.h"
#include "engine/base/log.h"
#include "engine/core/ref.h"
#include "scripts/play/cat_art.h"
#include "scripts/play/intro_card.h"
#include "scripts/kit/ui_theme.h"
#include "scripts/locale/locale.h"
#include "scripts/play/game_controller.h"
#include "scripts/play/wood_card.h"
#include "scripts/rules/levels.h"

namespace {

// Builds intro cards with ready defaults, so that a test names only the goals it is about, and
// reads the goal row back as a short list that can be compared in one go.
class IntroCardTest : public CardsTest {
protected:
    IntroCard& intro(std::vector<std::string> texts, std::vector<std::string> icons,
                     std::string title = "Level 7 · Frosty Paws", std::string moves = "25 moves") {
        // The lambda moves the texts and icons out of the parameters, so it can configure one card
        // only. A second call would find both lists empty.
        return show_card<IntroCard>(
            [&](IntroCard& card) { card.configure(title, std::move(texts), std::move(icons), moves); });
    }
    // The goal row's children as "T:<text>" and "I" (an icon), in order.
    static std::vector<std::string> goal_sequence(const IntroCard& card) {
        // An image node without a texture is left out of the list, so an icon that failed to load
        // shows up as a missing "I" and does not pass for a picture.
        std::vector<std::string> seq;
        for (const auto& child : card.goal_row()->children()) {
            if (auto* label = dynamic_cast<const engine::Label*>(child.get()))
                seq.push_back("T:" + label->shown_text());
            else if (auto* icon = dynamic_cast<const engine::TextureRect*>(child.get()); icon && icon->texture())
                seq.push_back("I");
        }
        return seq;
    }
};

// Goal texts and icons, paired by position, and the row they should produce: two texts with two
// icons give text, icon, text, icon.
struct GoalCase {
    std::vector<std::string> texts;
    std::vector<std::string> icons;
    std::vector<std::string> sequence;
};

class IntroGoals : public IntroCardTest, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(IntroGoals, EachGoalTextIsFollowedByItsIcon) {
    IntroCard& card = intro(GetParam().texts, GetParam().icons);
    EXPECT_EQ(goal_sequence(card), GetParam().sequence);
    EXPECT_EQ(card.goal_row()->get_theme_constant("separation"), 7);
    // The text size must be the same with one goal and with two, so the second goal may not shrink
    // the row.
    for (const engine::Label* label : labels_in(*card.goal_row())) EXPECT_EQ(font_size_of(*label), 30);
    // The row mixes labels and icons, so the cast picks out the icons. Each must be 38 by 38,
    // whatever the size of its image file.
    for (const auto& child : card.goal_row()->children()) {
        if (auto* icon = dynamic_cast<const engine::TextureRect*>(child.get())) {
            EXPECT_EQ(icon->size(), (engine::Vec2{38, 38}));
        }
    }
    // Centred in the card.
    EXPECT_NEAR(card.goal_row()->global_rect().center().x, card.global_rect().center().x, 1);
}

INSTANTIATE_TEST_SUITE_P(Goals, IntroGoals,
                         ::testing::Values(GoalCase{{"Score 3,000"}, {"assets/fish.png"}, {"T:Score 3,000", "I"}},
                                           GoalCase{{"Break 12", "Clear 4"},
                                                    {"assets/cats/ice.png", "assets/cats/ice_cube.png"},
                                                    {"T:Break 12", "I", "T:Clear 4", "I"}}));

TEST_F(IntroCardTest, TitleMovesAndStartInOrder) {
    IntroCard& card = intro({"Collect 20"}, {"assets/cats/cat_2.png"});
    std::vector<const engine::Label*> lines = labels_in(*card.content_box);
    // Only the title and the moves line are counted. The goal's text is a label as well, but it
    // sits one level deeper, inside the goal row.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->shown_text(), "Level 7 · Frosty Paws");
    EXPECT_EQ(font_size_of(*lines[0]), 34);
    EXPECT_EQ(lines[0]->get_theme_color("font_color"), UITheme::CORAL);
    EXPECT_EQ(lines[1]->shown_text(), "25 moves");
    EXPECT_EQ(font_size_of(*lines[1]), 24);
    // The three are children of the same box, so their indices give the order from top to bottom:
    // title, goals, moves.
    EXPECT_LT(lines[0]->index(), card.goal_row()->index());
    EXPECT_LT(card.goal_row()->index(), lines[1]->index());
    for (const engine::Label* line : lines) EXPECT_EQ(line->horizontal_alignment(), engine::Label::HAlign::Center);
}

// A key among the caller's texts shows its translation from the moment the card is built,
// and keeps that language afterwards; a finished text shows as given.
TEST_F(IntroCardTest, CallerTextsAreTranslatedOnceWhenBuilt) {
    const std::string title = engine::tr("SETTINGS_TITLE"), goal = engine::tr("RESULT_WIN");
    // A key without a translation would come back unchanged, and the comparisons below would then
    // pass without anything having been translated.
    ASSERT_NE(title, "SETTINGS_TITLE");
    IntroCard& card = intro({"RESULT_WIN"}, {"assets/fish.png"}, "SETTINGS_TITLE", "25 moves");
    // Collects the labels again on each call, so the second comparison reads what the card shows
    // after the language change and not an earlier copy.
    auto shown = [&] {
        auto lines = labels_in(*card.content_box);
        return std::vector<std::string>{lines[0]->shown_text(), goal_sequence(card)[0], lines[1]->shown_text()};
    };
    const std::vector<std::string> built = {title, "T:" + goal, "25 moves"};
    EXPECT_EQ(shown(), built);
    engine::TranslationServer::set_language("de");
    // Gives the language change a frame to reach the card, so that texts which did follow it would
    // be caught.
    frame();
    // Confirms that German really words this key differently. If both languages had the same text,
    // an unchanged card would prove nothing.
    ASSERT_NE(engine::tr("SETTINGS_TITLE"), title);
    EXPECT_EQ(shown(), built);
}

TEST_F(IntroCardTest, StartFreesTheCardAndFollowsTheLanguage) {
    IntroCard& card = intro({"Score 500"}, {"assets/fish.png"});
    auto* start = find_first<engine::Button>(*card.content_box);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(pill_text(*start), "Play!");
    // Unlike the caller's texts, the pill's caption is expected to change with the language while
    // the card is open.
    engine::TranslationServer::set_language("de");
    frame();
    EXPECT_EQ(pill_text(*start), "Los!");

    int dismissed = 0;
    card.dismissed.connect([&] { ++dismissed; });
    // Watches the card without keeping it alive, so it turns empty once the card is gone. The
    // plain reference must not be used after that.
    engine::Ref<IntroCard> ref(&card);
    click(center_of(*start));
    // The click asks for the card to be freed, and the frame lets that happen before the reference
    // is checked.
    frame();
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(ref);
}

TEST_F(IntroCardTest, AGoalWithoutItsIconStillShowsAndIsLogged) {
    // Capturing has to start before the card is built, because the mismatch is logged while it is
    // being configured.
    engine::LogCapture log;
    IntroCard& card = intro({"Break 12", "Clear 4"}, {"assets/cats/ice.png"});
    EXPECT_EQ(goal_sequence(card), (std::vector<std::string>{"T:Break 12", "I", "T:Clear 4"}));
    // Exactly one entry: the mismatch is reported once for the card and not for each goal. The
    // assertion also protects the read of the first entry below.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "IntroCard.configure: 2 goal texts but 1 icons");
}

// One picture of the card. The file name also names the test case, so it has to be unique and made
// of letters, digits and underscores, as GoogleTest demands.
struct IntroShot {
    const char* file;
    const char* language;
    std::vector<std::string> texts;
    std::vector<std::string> icons;
    const char* title;
    const char* moves;
};

class IntroShots : public IntroCardTest, public ::testing::WithParamInterface<IntroShot> {};

TEST_P(IntroShots, OverThePlayScreen) {
    const IntroShot& shot = GetParam();
    // The language comes first, since the card fixes the caller's texts when it is built. The
    // texts here are already written in that language.
    engine::TranslationServer::set_language(shot.language);
    add_background("assets/bg.png");
    IntroCard& card = intro(shot.texts, shot.icons, shot.title, shot.moves);
    const engine::Image image = shoot_cards(shot.file);
    EXPECT_TRUE(shows_in_window(card));
    expect_texts_inside(*card.content_box);
    // The title in coral, the goals and moves in brown: the title's ink is the reddest.
    auto* title = card.content_box->get_node<engine::Label>("Title");
    ASSERT_TRUE(title);
    // Title and moves are measured with the same limit of 0.15, and only the title may pass. A
    // card with all its text in one colour would fail one of the two checks.
    EXPECT_TRUE(picture::mostly(image, ink_box_of(*title), picture::is_red, 0.15f));
    auto* moves = card.content_box->get_node<engine::Label>("Moves");
    ASSERT_TRUE(moves);
    EXPECT_FALSE(picture::mostly(image, ink_box_of(*moves), picture::is_red, 0.15f));
}

// One goal, two goals, and two goals in Russian, whose longer words put the width of the card to
// the test.
INSTANTIATE_TEST_SUITE_P(
    Screens, IntroShots,
    ::testing::Values(
        IntroShot{"intro_one_goal", "en", {"Score 3,000"}, {"assets/fish.png"}, "Level 3 · Fish Feast", "20 moves"},
        IntroShot{"intro_two_goals",
                  "en",
                  {"Break 12", "Collect 15"},
                  {"assets/cats/ice.png", "assets/cats/cat_1.png"},
                  "Level 9 · Frosty Paws",
                  "25 moves"},
        IntroShot{"intro_two_goals_ru",
                  "ru",
                  {"Разбей 12", "Собери 15"},
                  {"assets/cats/ice.png", "assets/cats/cat_1.png"},
                  "Уровень 9 · Ледяные лапки",
                  "25 ходов"}),
    [](const auto& info) { return std::string(info.param.file); });

// The card keeps its width, and so its margin to the screen's edges, in every language and
// for the campaign's two-goal texts as the play screen composes them: long lines break or shrink.
TEST_F(IntroCardTest, TheCardKeepsItsMarginInEveryLanguage) {
    // The space left on each side when the card is centred on the 540 wide screen. It comes from
    // WoodCard's own width rule, so the test follows if that rule changes.
    const float margin = (540 - WoodCard::width_for(540)) / 2;
    for (std::string_view code : Locale::LOCALES) {
        engine::TranslationServer::set_language(std::string(code));
        for (int index = 0; index < Levels::CAMPAIGN_SIZE; ++index) {
            const Level level = Levels().get_level(index);
            // Level index 0 is checked in any case, so that a card of the first level is covered
            // in each language along with the two-goal ones.
            if (!level.has_second() && index != 0) continue;  // two goals make the widest lines
            SCOPED_TRACE(std::string(code) + " level " + std::to_string(index));
            // Uses the game's own composition of title, goals and moves instead of texts made up
            // here, so the widths tested are those a player meets.
            IntroCard& card = show_card<IntroCard>(
                [&](IntroCard& c) { GameController::configure_intro(c, level, CatArt::VARIANT_CLASSIC); });
            const engine::Rect2 r = card.global_rect();
            // Both sides are checked, because a card that grew in one direction or lost its
            // centring could still have one margin right.
            EXPECT_NEAR(r.position.x, margin, 0.5f);
            EXPECT_NEAR(540 - r.end().x, margin, 0.5f);
            // Every goal is shown, each text before its icon.
            int texts = 0;
            // Counts the labels inside the box's horizontal rows, each adding 1. The title and
            // moves line are direct children of the box and so are not counted.
            for (const auto& line : card.content_box->children())
                if (dynamic_cast<const engine::HBoxContainer*>(line.get()))
                    for (const auto& item : line->children())
                        texts += dynamic_cast<const engine::Label*>(item.get()) != nullptr;
            EXPECT_EQ(texts, level.has_second() ? 2 : 1);
            // Pictures of every level in every language would be too many, so one two-goal level
            // is taken in four languages.
            if (index == 8 && (code == "en" || code == "de" || code == "ja" || code == "ru"))
                shoot_cards("intro_fit_" + std::string(code));
            // Takes the card off the screen, so that the next one is laid out and photographed
            // alone.
            root->remove_child(card);
        }
    }
}

}  // namespace
