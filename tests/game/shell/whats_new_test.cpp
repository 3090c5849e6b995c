// The release notes and the recent-updates popup that lists them.
#include <gtest/gtest.h>

#include <regex>

#include "tests/support/kit_fixture.h"
#include "engine/base/translation_server.h"
#include "scripts/shell/changelog.h"
#include "scripts/locale/locale.h"
#include "scripts/shell/whats_new_popup.h"

namespace {

TEST(Changelog, EntriesAreDatedSentencesNewestFirst) {
    const auto& entries = Changelog::entries();
    // The count and the two end dates are fixed here, so adding a note means updating these three
    // lines as well.
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries.front().date, "2026-07-16");
    EXPECT_EQ(entries.back().date, "2026-07-08");
    // Checks the form and the ranges, 01 to 12 and 01 to 31, but not the calendar: 2026-02-31
    // would match.
    const std::regex day(R"((\d{4})-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01]))");
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].text);
        EXPECT_TRUE(std::regex_match(entries[i].date, day)) << entries[i].date;
        EXPECT_FALSE(entries[i].text.empty());
        // The size is in bytes, so an accented letter or a typographic dash in UTF-8 counts more
        // than once.
        EXPECT_LE(entries[i].text.size(), Changelog::MAX_TEXT);
        EXPECT_EQ(entries[i].text.back(), '.') << "one sentence";
        // Only a full stop followed by a space counts as a second sentence; one inside a number,
        // as in 1.5, passes.
        EXPECT_EQ(entries[i].text.find(". "), std::string::npos) << "one sentence";
        // Fixed-width dates compare as text.
        if (i > 0) {
            // Several notes may share a day, so equal dates pass. As text, "2026-07-08" sorts
            // before "2026-07-16" because 0 comes before 1 in the day.
            EXPECT_LE(entries[i].date, entries[i - 1].date) << "dates never increase";
        }
    }
}

class WhatsNewTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        Locale::install();
        engine::TranslationServer::set_language("en");
    }
    WhatsNewPopup& open() {
        WhatsNewPopup& popup = root->add_child(std::make_unique<WhatsNewPopup>());
        // The handler only counts: it does not remove the popup, so a test can go on clicking it
        // after it has reported a close.
        popup.closed.connect([this] { ++closed; });
        frame(3);
        return popup;
    }
    // A block is one entry; its row 0 is the date and row 1 the text. The cast is unchecked, so
    // both indexes must exist and the node must be a label.
    static const engine::Label& line(const WhatsNewPopup& popup, int block, int row) {
        return *static_cast<const engine::Label*>(popup.content_box->get_child(block)->get_child(row));
    }
    int closed = 0;
};

TEST_F(WhatsNewTest, ListsEveryEntryInOrderAsDateAndText) {
    WhatsNewPopup& popup = open();
    const auto& entries = Changelog::entries();
    // An assertion, because the loop below uses the same index for the entries and for the blocks.
    ASSERT_EQ(popup.content_box->child_count(), int(entries.size()));
    for (int i = 0; i < int(entries.size()); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(popup.content_box->get_child(i)->child_count(), 2);
        const engine::Label& date = line(popup, i, 0);
        const engine::Label& text = line(popup, i, 1);
        EXPECT_EQ(date.text(), entries[i].date);
        EXPECT_EQ(text.text(), entries[i].text);
        EXPECT_EQ(date.get_theme_font_size("font_size"), 16);
        EXPECT_EQ(date.get_theme_color("font_color"), UITheme::TEXT_SECONDARY);
        EXPECT_EQ(text.get_theme_font_size("font_size"), 22);
        EXPECT_EQ(text.get_theme_color("font_color"), UITheme::TEXT_BROWN);
        EXPECT_TRUE(text.has_autowrap());
    }
    // With no action buttons, the close button and the backdrop are the ways out that the tests
    // exercise.
    EXPECT_EQ(popup.actions()->child_count(), 0);
}

TEST_F(WhatsNewTest, TitleStaysEnglishInEveryLanguage) {
    for (const char* language : {"en", "ja", "ru"}) {
        engine::TranslationServer::set_language(language);
        WhatsNewPopup& popup = open();
        ASSERT_TRUE(popup.title_label);
        EXPECT_EQ(popup.title_label->text(), "Recent Updates");
        // shown_text is what the label displays after any translation, so this holds the note to
        // its English wording in every language tried.
        EXPECT_EQ(line(popup, 0, 1).shown_text(), Changelog::entries()[0].text);
        // Each round takes its popup down, so that the next one opens alone under its own
        // language.
        auto gone = root->remove_child(popup);
    }
}

TEST_F(WhatsNewTest, BlocksFillTheWidthAndWrapInsideThePanel) {
    WhatsNewPopup& popup = open();
    const engine::Control& content = *popup.content_box;
    engine::Rect2 panel = popup.panel()->global_rect();
    EXPECT_GE(panel.position.x, 0);
    EXPECT_LE(panel.end().x, 540);
    EXPECT_GE(panel.position.y, 0);
    EXPECT_LE(panel.end().y, 960);
    // A negative value means there is no block above yet, so the first block skips the gap check.
    float previous_bottom = -1;
    bool some_wrap = false;
    for (int i = 0; i < content.child_count(); ++i) {
        SCOPED_TRACE(i);
        const auto& block = *static_cast<const engine::Control*>(content.get_child(i));
        EXPECT_NEAR(block.size().x, content.size().x, 0.5f);
        const engine::Label& date = line(popup, i, 0);
        const engine::Label& text = line(popup, i, 1);
        EXPECT_NEAR(text.size().x, content.size().x, 0.5f);
        EXPECT_NEAR(text.global_position().y - date.global_rect().end().y, 2, 0.5f);
        if (previous_bottom >= 0) {
            EXPECT_NEAR(block.global_position().y - previous_bottom, 14, 0.5f);
        }
        previous_bottom = block.global_rect().end().y;
        // The date is set at 16 and the text at 22, so one line of text is about 22 / 16 = 1.4
        // times the date's height and two lines about 2.75 times. The factor 1.8 lies between
        // them.
        some_wrap = some_wrap || text.size().y > 1.8f * date.size().y;
    }
    EXPECT_TRUE(some_wrap) << "long notes wrap onto a second line";
    shoot_as("picker_whats_new", {540, 960});
    expect_popup_whole(popup);
}

TEST_F(WhatsNewTest, CloseButtonAndBackdropClosePanelDoesNot) {
    WhatsNewPopup& popup = open();
    // A click on a note lands inside the panel and must not count as one on the backdrop.
    click(center_of(line(popup, 0, 1)));
    EXPECT_EQ(closed, 0);
    click(center_of(*popup.close_button));
    EXPECT_EQ(closed, 1);
    // This corner of the window lies outside the panel. The same popup is still open, so the count
    // goes from 1 to 2.
    click({6, 6});
    EXPECT_EQ(closed, 2);
}

}  // namespace
