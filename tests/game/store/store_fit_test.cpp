// How the store's rows line up: one card width, one left edge, one price width and size,
// and a busy price whose paw keeps off its text, in the currencies and languages shown.

#include <string>

#include "scripts/kit/busy_spinner.h"
#include "scripts/kit/confirm_popup.h"
#include "scripts/kit/ui_theme.h"
#include "scripts/store/pack_row.h"
#include "tests/support/store_ui_fixture.h"

namespace {

// One currency's set of rows. Each pair is a pack's coins and its price in minor units, so {100,
// 199} shows as $1.99. The market also decides how the store is opened, and any_amount adds the
// row with the typing field.
struct RowsCase {
    const char* what;
    Market::Kind market;
    const char* currency;
    std::initializer_list<std::pair<int, int>> packs;
    bool any_amount;
};

// The prices differ in length within each case, from $1.99 to $39.99 and from ₽99 to ₽1990, so
// widths or text sizes that follow the text would show up. PicturesOfTheLinedUpRows picks its case
// by index, so a new one belongs at the end.
const RowsCase ROWS_CASES[] = {
    {"dollars", Market::Kind::GLOBAL, "USD", {{100, 199}, {550, 999}, {1200, 1999}, {2500, 3999}}, false},
    {"roubles", Market::Kind::RU, "RUB", {{100, 9900}, {550, 49000}, {1200, 99000}}, true},
    {"four roubles", Market::Kind::RU, "RUB", {{100, 9900}, {550, 49000}, {1200, 99000}, {2500, 199000}}, true},
};

// Opens the store with given rows and finds the card around a control, for tests that compare the
// laid-out positions.
class StoreFitTest : public StoreUiTest {
protected:
    // The market and the any-amount switch are set while the store is being opened, and the answer
    // is ready before the load asks for it. The extra frames let the layout settle before anything
    // is measured. Callers remove the store from the root before opening the next. The load is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    StorePopup& open_rows(const RowsCase& c) {
        StorePopup& store = open_store([&](StorePopup& s) {
            s.market = c.market;
            s.custom_amount_enabled = c.any_amount;
        });
        answer_packs(c.currency, c.packs);
        EXPECT_TRUE(load(store));
        frame(4);
        return store;
    }
    // The card of the row that holds `item`.
    static engine::Control* card_of(const engine::Node* item) {
        // Climbs from the item through its parents to the nearest PackRow. An item outside any row
        // gives null, so tests check the result before using it.
        for (const engine::Node* n = item; n; n = n->parent())
            if (const auto* row = dynamic_cast<const PackRow*>(n)) return row->card();
        return nullptr;
    }
};

TEST_F(StoreFitTest, EveryRowHasOneWidthOneLeftEdgeAndOnePriceSize) {
    // The rows' own texts are numbers and prices; the languages change the title and the field.
    for (std::string_view code : {"en", "de", "ja", "ru", "zh"}) {
        engine::TranslationServer::set_language(std::string(code));
        for (const RowsCase& c : ROWS_CASES) {
            SCOPED_TRACE(std::string(code) + " " + c.what);
            StorePopup& store = open_rows(c);
            ASSERT_EQ(store.pack_buttons.size(), c.packs.size());
            std::vector<const engine::Control*> rows;
            for (const engine::Button* buy : store.pack_buttons) rows.push_back(card_of(buy));
            // The any-amount row has its own button outside pack_buttons, so its card is added by
            // hand to be held to the same edge and width.
            if (c.any_amount) rows.push_back(card_of(store.custom_amount_button));
            for (const engine::Control* card : rows) ASSERT_NE(card, nullptr);
            const engine::Rect2 first = rows.front()->global_rect();
            const engine::Rect2 panel = store.panel()->global_rect();
            EXPECT_GE(panel.position.x, 0) << "the popup fits the screen";
            // Checked against the 540 pixel wide screen, since rows could line up with one another
            // and still run off it.
            EXPECT_LE(panel.end().x, 540);
            for (const engine::Control* card : rows) {
                EXPECT_NEAR(card->global_rect().position.x, first.position.x, 0.5f);
                EXPECT_NEAR(card->global_rect().size.x, first.size.x, 0.5f);
            }
            const engine::Button& first_buy = *store.pack_buttons.front();
            // The first price sets the size for all: a long price may not be shrunk by itself, so
            // if one has to be smaller, they all are.
            const int size = first_buy.get_node<engine::Label>("Label")->get_theme_font_size();
            for (const engine::Button* buy : store.pack_buttons) {
                EXPECT_NEAR(buy->global_rect().end().x, first_buy.global_rect().end().x, 0.5f) << label_of(*buy);
                EXPECT_NEAR(buy->size().x, first_buy.size().x, 0.5f) << label_of(*buy);
                EXPECT_EQ(buy->get_node<engine::Label>("Label")->get_theme_font_size(), size) << label_of(*buy);
                EXPECT_LE(buy->global_rect().end().x, first.end().x) << "inside its card";
            }
            root->remove_child(store);
        }
    }
    // The language is shared by the whole process, so it is put back for the tests that follow.
    engine::TranslationServer::set_language("en");
}

// The ink box of a price's text, against the spinner's rectangle and ink: the text steps
// aside at its own size while the paw turns, and comes back to the centre after.
TEST_F(StoreFitTest, ABusyPawKeepsOffThePriceText) {
    for (const char* code : {"en", "de", "ja", "ru"}) {
        engine::TranslationServer::set_language(code);
        for (const RowsCase& c : ROWS_CASES) {
            SCOPED_TRACE(std::string(code) + " " + c.what);
            StorePopup& store = open_rows(c);
            for (engine::Button* buy : store.pack_buttons) {
                auto* label = buy->get_node<engine::Label>("Label");
                ASSERT_NE(label, nullptr);
                // Size and centre are taken before the button turns busy, as they are what the
                // busy and the restored state are compared with.
                const int idle_size = label->get_theme_font_size();
                const float idle_centre = label->global_rect().center().x;
                EXPECT_NEAR(idle_centre, buy->global_rect().center().x, 0.5f) << "centred while idle";
                ASSERT_TRUE(UITheme::begin_busy(buy));
                frame(2);
                auto* spinner = BusySpinner::of(*buy);
                ASSERT_NE(spinner, nullptr);
                EXPECT_EQ(label->get_theme_font_size(), idle_size) << "the same size while busy";
                const float text_w = label->get_minimum_size().x;
                // The label's rectangle can be wider than its text, so the right edge is worked
                // out from the centre: a centre at 400 and a text 60 wide end at 430.
                const float text_right = label->global_rect().center().x + text_w / 2;
                EXPECT_LE(text_right, spinner->global_rect().position.x) << label_of(*buy);
                // The rectangles alone do not show what is painted, so the drawn pixels are
                // compared as well, and not one may belong to both.
                EXPECT_EQ(shared_ink(*spinner, *label, {540, 960}), 0) << label_of(*buy);
                UITheme::end_busy(buy);
                frame();
                EXPECT_NEAR(label->global_rect().center().x, idle_centre, 0.5f) << "back in place";
            }
            root->remove_child(store);
        }
    }
    engine::TranslationServer::set_language("en");
}

// The store beside a confirmation at the same screen size: one popup width, and rows as far
// from the panel's left edge as from its right, with a busy price still clear of its paw.
TEST_F(StoreFitTest, TheStoreIsAsWideAsOtherPopupsWithItsRowsCentred) {
    auto confirm = std::make_unique<ConfirmPopup>();
    confirm->configure("Title", "Message", "Yes", "No");
    ConfirmPopup& other = root->add_child(std::move(confirm));
    frame(3);
    // Measured from what is drawn, frame and all, and kept as plain numbers because the
    // confirmation is removed before the store opens.
    const engine::PixelRect other_panel = ink_box_of(*other.panel());
    root->remove_child(other);
    for (const char* code : {"en", "de", "ja"}) {
        engine::TranslationServer::set_language(code);
        for (const RowsCase& c : ROWS_CASES) {
            SCOPED_TRACE(std::string(code) + " " + c.what);
            StorePopup& store = open_rows(c);
            const engine::PixelRect panel = ink_box_of(*store.panel());
            EXPECT_EQ(panel.width, other_panel.width) << picture::describe(panel);
            EXPECT_EQ(panel.x, other_panel.x);
            for (engine::Button* buy : store.pack_buttons) {
                const engine::PixelRect card = ink_box_of(*card_of(buy));
                // The gaps on both sides of the card. With a panel at 20 that is 500 wide and a
                // card at 45 that is 450 wide, left is 25 and right is 520 - 495 = 25. Two pixels
                // of difference are allowed for rounding and soft edges.
                const int left = card.x - panel.x, right = panel.x + panel.width - (card.x + card.width);
                EXPECT_NEAR(left, right, 2) << label_of(*buy) << " " << picture::describe(card);
                ASSERT_TRUE(UITheme::begin_busy(buy));
                frame(2);
                auto* paw = BusySpinner::of(*buy);
                ASSERT_NE(paw, nullptr);
                auto* label = buy->get_node<engine::Label>("Label");
                EXPECT_TRUE(picture::keeps_clear(ink_box_of(*paw), ink_box_of(*label))) << label_of(*buy);
                UITheme::end_busy(buy);
                frame();
            }
            // Only the dollar case is pictured, which gives one file per language; the other cases
            // would write to the same name.
            if (c.market == Market::Kind::GLOBAL) shoot_store(std::string("width_") + code);
            root->remove_child(store);
        }
    }
    engine::TranslationServer::set_language("en");
}

// Makes pictures for the eye and compares nothing itself. It uses the three rouble packs because
// that case has the any-amount row, and shows a typed amount and a busy price together.
TEST_F(StoreFitTest, PicturesOfTheLinedUpRows) {
    for (const char* code : {"en", "de", "ja"}) {
        engine::TranslationServer::set_language(code);
        StorePopup& store = open_rows(ROWS_CASES[1]);
        store.custom_amount_input->insert_text_at_caret("250");
        ASSERT_TRUE(UITheme::begin_busy(store.pack_buttons[1]));
        frame(4);
        shoot_store(std::string("rows_") + code);
        root->remove_child(store);
    }
    engine::TranslationServer::set_language("en");
}

}  // namespace
