// The result panel: which rows show after a win or a loss, the continue offer and its signals.
#include <gtest/gtest.h>

#include "tests/game/play/cards_fixture.h"
#include "engine/ui/margin_container.h"
#include "scripts/play/result_panel.h"
#include "scripts/kit/ui_theme.h"

namespace {

// Drives a result panel through its real controls and checks which rows, colours, texts and
// signals a finished round gives. The fixture turns a round into a configured card, connects
// counters to its two signals and hands the panel to the test, which reads nodes or clicks at
// their centres. Parameterized suites repeat the same checks over round outcomes, languages and
// screenshot cases. The counters belong to the fixture, so they add up over every panel opened
// within one test.
struct Round {
    bool won;
    bool show_continue;
    bool continue_enabled;
};

class ResultPanelTest : public CardsTest {
protected:
    // Builds the panel through show_card, which gets the configuration as a callback, then
    // connects the counters. The price of 900 and the 5 moves are fixed here, and later tests
    // expect those very numbers in the offer. The fish defaults matter only to a win, since a loss
    // has no fish row.
    ResultPanel& result(Round r, int64_t fish_before = 1327, int64_t fish_gained = 640) {
        ResultPanel& panel = show_card<ResultPanel>([&](ResultPanel& p) {
            p.configure({.won = r.won,
                         .fish_before = fish_before,
                         .fish_gained = fish_gained,
                         .show_continue = r.show_continue,
                         .continue_enabled = r.continue_enabled,
                         .continue_cost = 900,
                         .continue_moves = 5});
        });
        panel.dismissed.connect([this] { ++dismissed; });
        panel.continue_requested.connect([this] { ++continues; });
        return panel;
    }
    // The pill that ends the card: the button in the column's last row.
    static engine::Button& action_of(ResultPanel& panel) {
        // Taking the last child rather than the first button found matters on a loss with an
        // offer: the continue button sits in an earlier row and would be found first.
        auto* last = panel.content_box->get_child(panel.content_box->child_count() - 1);
        auto* button = find_first<engine::Button>(*last);
        EXPECT_NE(button, nullptr);
        return *button;
    }
    static const engine::Label& title_of(const ResultPanel& panel) {
        return *panel.content_box->get_node<engine::Label>("TitleRow/Title");
    }
    int dismissed = 0;
    int continues = 0;
};

// One round and what the panel must show for it. The two row flags also feed the row count, so a
// case with a wrong flag fails in several expectations at once.
struct RowsCase {
    Round round;
    bool fish_row;
    bool continue_shown;
    const char* title;
    const char* action;
};

class ResultRows : public ResultPanelTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(ResultRows, ShowOnlyWhatTheRoundCallsFor) {
    const RowsCase& c = GetParam();
    ResultPanel& panel = result(c.round);
    // The accessor and the node tree are checked separately: a null label alone would not prove
    // that the row itself was left out.
    EXPECT_EQ(panel.fish_count_label() != nullptr, c.fish_row);
    EXPECT_EQ(panel.content_box->get_node("FishRow") != nullptr, c.fish_row);
    EXPECT_EQ(panel.continue_button() != nullptr, c.continue_shown);
    EXPECT_EQ(panel.shows_continue(), c.continue_shown);
    EXPECT_EQ(title_of(panel).shown_text(), c.title);
    EXPECT_EQ(pill_text(action_of(panel)), c.action);
    // Title row, the fish row or the continue, then the action.
    EXPECT_EQ(panel.content_box->child_count(), 2 + int(c.fish_row) + int(c.continue_shown));
}

// A win gives 2 + 1 + 0 = 3 rows, a loss without an offer 2 + 0 + 0 = 2, and a loss with one 2 + 0
// + 1 = 3. The last two cases differ only in whether the continue is enabled, which must not
// change the rows.
INSTANTIATE_TEST_SUITE_P(Rounds, ResultRows,
                         ::testing::Values(RowsCase{{true, false, false}, true, false, "Level complete!", "Next level"},
                                           // A win never offers a continue, even when asked to.
                                           RowsCase{{true, true, true}, true, false, "Level complete!", "Next level"},
                                           RowsCase{{false, false, false}, false, false, "Out of moves!", "Try again"},
                                           RowsCase{{false, true, true}, false, true, "Out of moves!", "Try again"},
                                           RowsCase{{false, true, false}, false, true, "Out of moves!", "Try again"}));

TEST_F(ResultPanelTest, WinShowsTheFishBeforeTheRoundGroupedInGold) {
    ResultPanel& panel = result({true, false, false}, 1327, 640);
    ASSERT_NE(panel.fish_count_label(), nullptr);
    // The label starts at the count before the round, not at the total of 1,327 + 640 = 1,967. The
    // gain is available through fish_gained() for whoever animates the label.
    EXPECT_EQ(panel.fish_count_label()->shown_text(), "1,327");
    EXPECT_EQ(font_size_of(*panel.fish_count_label()), 30);
    EXPECT_EQ(panel.fish_count_label()->get_theme_color("font_color"), UITheme::GOLD_DARK);
    EXPECT_EQ(panel.fish_gained(), 640);
    const engine::Label& title = title_of(panel);
    EXPECT_EQ(font_size_of(title), 40);
    EXPECT_EQ(title.get_theme_color("font_color"), UITheme::GOLD_DARK);
    // The burst counts the label up; the panel leaves it be.
    panel.fish_count_label()->set_text("1,967");
    // Three frames give the panel the chance to write its own number back, which would turn the
    // label into 1,327 again.
    frame(3);
    EXPECT_EQ(panel.fish_count_label()->shown_text(), "1,967");
}

TEST_F(ResultPanelTest, LossTitleIsCoral) {
    ResultPanel& panel = result({false, false, false});
    EXPECT_EQ(title_of(panel).get_theme_color("font_color"), UITheme::CORAL);
}

TEST_F(ResultPanelTest, AnAffordableContinueAsksForTheContinueAndNotTheNextStep) {
    ResultPanel& panel = result({false, true, true});
    engine::Button* cont = panel.continue_button();
    ASSERT_NE(cont, nullptr);
    EXPECT_FALSE(cont->is_disabled());
    EXPECT_EQ(cont->modulate(), (engine::Color{1, 1, 1, 1}));
    // The spacing comes from a container directly around the button, so the cast of the parent
    // fails if the button is placed in the column without it.
    auto* wrapper = dynamic_cast<engine::MarginContainer*>(cont->parent());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->get_theme_constant("margin_top"), 16);
    click(center_of(*cont));
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(dismissed, 0);
    // The second click shows that asking for a continue leaves the panel in place and its action
    // still working. Each click must move its own counter and leave the other alone.
    click(center_of(action_of(panel)));
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(ResultPanelTest, AnUnaffordableContinueIsDisabledAndDeaf) {
    ResultPanel& panel = result({false, true, false});
    ASSERT_NE(panel.continue_button(), nullptr);
    EXPECT_TRUE(panel.continue_button()->is_disabled());
    EXPECT_LT(panel.continue_button()->modulate().a, 1);  // it looks out of reach too
    // Both counters are checked because a click on the disabled pill must neither ask for the
    // continue nor end the card.
    click(center_of(*panel.continue_button()));
    EXPECT_EQ(continues, 0);
    EXPECT_EQ(dismissed, 0);
}

TEST_F(ResultPanelTest, TheOfferFillsThePillWithMovesCoinAndPrice) {
    ResultPanel& panel = result({false, true, true});
    engine::Button& cont = *panel.continue_button();
    // The pill's own text stays empty because the words come from the row laid over it; text in
    // both places would be drawn twice.
    EXPECT_EQ(pill_text(cont), "");
    auto* offer = cont.get_node<engine::HBoxContainer>("Offer");
    ASSERT_NE(offer, nullptr);
    // The row is as large as the button it covers, so it has to ignore the mouse for clicks to
    // reach the button.
    EXPECT_EQ(offer->mouse_filter(), engine::CanvasItem::MouseFilter::Ignore);
    EXPECT_EQ(offer->size(), cont.size());
    std::vector<const engine::Label*> texts = labels_in(*offer);
    // A fatal check, since the lines below index both labels.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->shown_text(), "+5 moves");
    EXPECT_EQ(texts[1]->shown_text(), "900");
    for (const engine::Label* text : texts) EXPECT_EQ(font_size_of(*text), 26);
    EXPECT_EQ(count_of<engine::TextureRect>(*offer), 1);  // the coin, between the two
    EXPECT_TRUE(dynamic_cast<engine::TextureRect*>(offer->get_child(1)));
    // The offer is centred on the pill.
    float left = texts[0]->global_rect().position.x - cont.global_rect().position.x;
    // The gaps are measured from the pill's edges to the outer edges of the first and last label.
    // With a pill from 100 to 400 and texts from 140 to 360, both gaps would be 40; up to 2 units
    // of difference is accepted.
    float right = cont.global_rect().end().x - texts[1]->global_rect().end().x;
    EXPECT_NEAR(left, right, 2);
}

TEST_F(ResultPanelTest, KeysFollowTheLanguageButTheOfferKeepsItsOwn) {
    ResultPanel& panel = result({false, true, true});
    // The language changes only after the panel is built, and retranslate() is deliberately not
    // called: the title and action must follow by themselves, while the offer, filled with a
    // number, must not.
    engine::TranslationServer::set_language("fr");
    frame();
    EXPECT_EQ(title_of(panel).shown_text(), "Plus de coups\u00A0!");
    EXPECT_EQ(pill_text(action_of(panel)), "Réessayer");
    auto* offer = panel.continue_button()->get_node<engine::HBoxContainer>("Offer");
    EXPECT_EQ(labels_in(*offer)[0]->shown_text(), "+5 moves");  // translated once, when built
}

class ResultInEveryLanguage : public ResultPanelTest, public ::testing::WithParamInterface<std::string_view> {};

TEST_P(ResultInEveryLanguage, TextsFitTheCardWithoutWideningIt) {
    engine::TranslationServer::set_language(std::string(GetParam()));
    for (Round round : {Round{true, false, false}, Round{false, true, true}}) {
        // A seven-digit count makes the fish row of a win as demanding as the texts around it.
        ResultPanel& panel = result(round, 1234567);
        EXPECT_FLOAT_EQ(panel.size().x, WoodCard::width_for(540)) << (round.won ? "win" : "loss");
        // A key without a translation would be shown as the key itself, so this catches a language
        // that lacks the title.
        EXPECT_NE(title_of(panel).shown_text(), round.won ? "RESULT_WIN" : "RESULT_LOSE");
        // The old panel has to be gone before the next round opens its own; the frame lets the
        // queued removal happen.
        panel.queue_free();
        frame();
    }
}

// Built in English, then shown in another language (a choice in the settings over the
// panel): the offer speaks it too, and the card keeps its width.
TEST_P(ResultInEveryLanguage, RetranslatedTextsSpeakTheNewLanguageAndFit) {
    for (Round round : {Round{true, false, false}, Round{false, true, true}}) {
        // Needed on each pass, because the previous one leaves the tested language active and the
        // next panel would not be built in English.
        engine::TranslationServer::set_language("en");
        ResultPanel& panel = result(round, 1234567);
        engine::TranslationServer::set_language(std::string(GetParam()));
        // The call comes after the language switch, since it rebuilds the offer from the language
        // then current.
        panel.retranslate();
        frame(2);
        EXPECT_FLOAT_EQ(panel.size().x, WoodCard::width_for(540)) << (round.won ? "win" : "loss");
        if (!round.won) {
            auto* offer = panel.continue_button()->get_node<engine::HBoxContainer>("Offer");
            // The expected text is filled with the same 5 moves the fixture configures, so it
            // holds in any language without a table of translations.
            EXPECT_EQ(labels_in(*offer)[0]->shown_text(), engine::fill(engine::tr("CONTINUE_MOVES_LABEL"), {5}));
        }
        panel.queue_free();
        frame();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ResultInEveryLanguage, ::testing::ValuesIn(Locale::LOCALES));

// One picture to take. The file name also serves as the test's name suffix, so it must be unique
// and made of letters, digits and underscores.
struct ResultShot {
    const char* file;
    const char* language;
    Round round;
};

class ResultShots : public ResultPanelTest, public ::testing::WithParamInterface<ResultShot> {};

TEST_P(ResultShots, OverThePlayScreen) {
    engine::TranslationServer::set_language(GetParam().language);
    add_background("assets/bg.png");
    ResultPanel& panel = result(GetParam().round, 12840);
    const engine::Image image = shoot_cards(GetParam().file);
    EXPECT_TRUE(shows_in_window(panel));
    expect_texts_inside(*panel.content_box);
    // A win's title in gold, a loss's in coral.
    auto* title = panel.content_box->get_node<engine::Label>("TitleRow/Title");
    ASSERT_TRUE(title);
    const engine::PixelRect ink = ink_box_of(*title);
    // The equality works both ways: a win must be gold and a loss must not be. The warm check
    // after it holds for both, so a loss title that was not painted at all cannot pass just by
    // lacking gold.
    EXPECT_EQ(picture::mostly(image, ink, picture::is_gold, 0.15f), GetParam().round.won);
    EXPECT_TRUE(picture::mostly(image, ink, picture::is_warm, 0.15f));
}

INSTANTIATE_TEST_SUITE_P(Screens, ResultShots,
                         ::testing::Values(ResultShot{"result_win", "en", {true, false, false}},
                                           ResultShot{"result_loss", "en", {false, false, false}},
                                           ResultShot{"result_loss_continue", "en", {false, true, true}},
                                           ResultShot{"result_loss_continue_disabled", "en", {false, true, false}},
                                           ResultShot{"result_win_ja", "ja", {true, false, false}},
                                           ResultShot{"result_loss_continue_ru", "ru", {false, true, true}}),
                         [](const auto& info) { return std::string(info.param.file); });

}  // namespace
