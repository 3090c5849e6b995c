// The leaderboard's crown keeps off the texts of the row it crowns, and the viewer's own
// strip below the board is as wide as the ranked rows, in every language.

#include "tests/game/shell/leaders_fixture.h"

namespace {

// Opens popups with made-up rows in several languages and compares the rectangles of what was laid
// out. The language is set before each popup opens, so its texts are built in it. Each popup is
// removed at the end of its case, after which the references into it are no longer valid.
struct Board {
    const char* what;
    int rows;
    int me;  // -1: the viewer is not on the board
};

const Board BOARDS[] = {{"three, viewer first", 3, 0}, {"eight, viewer first", 8, 0}, {"eight, viewer below", 8, -1}};

TEST_F(LeadersTest, TheCrownKeepsOffTheFirstRowsTexts) {
    for (std::string_view code : Locale::LOCALES) {
        engine::TranslationServer::set_language(std::string(code));
        for (const Board& b : BOARDS) {
            SCOPED_TRACE(std::string(code) + ", " + b.what);
            LeaderboardPopup& board = open(board_of(b.rows, b.me), viewer);
            ASSERT_NE(board.leader_badge, nullptr);
            ASSERT_FALSE(board.row_banners.empty());
            const AccountBanner& first = *board.row_banners.front();
            const engine::Rect2 crown = board.leader_badge->global_rect();
            for (const engine::Label* text : {first.trailing_label, first.name_label}) {
                // The product is the area of overlap, so a crown that only touches a text's edge
                // still passes.
                const engine::Rect2 shared = crown.intersection(text->global_rect());
                EXPECT_EQ(shared.size.x * shared.size.y, 0) << text->text();
            }
            EXPECT_EQ(shared_ink(*board.leader_badge, *first.trailing_label, {540, 960}), 0) << tag(first);
            root->remove_child(board);
        }
    }
}

TEST_F(LeadersTest, TheViewersOwnStripIsAsWideAsTheRankedRows) {
    for (std::string_view code : {"en", "de", "ja"}) {
        engine::TranslationServer::set_language(std::string(code));
        for (int rows : {3, 8}) {
            SCOPED_TRACE(std::string(code) + " " + std::to_string(rows) + " rows");
            // board_of without a viewer index marks no row, so the popup has to show the viewer's
            // strip separately.
            LeaderboardPopup& board = open(board_of(rows), viewer);
            // open() already ran three frames; three more let the layout come to rest before it is
            // measured.
            frame(3);
            ASSERT_NE(board.you_banner, nullptr);
            const engine::Rect2 own = board.you_banner->global_rect();
            const engine::Rect2 ranked = board.row_banners.front()->global_rect();
            // Position is compared in x only, since the strip stands below the ranked rows and its
            // y must differ.
            EXPECT_NEAR(own.position.x, ranked.position.x, 0.5f);
            EXPECT_NEAR(own.size.x, ranked.size.x, 0.5f);
            EXPECT_NEAR(own.size.y, ranked.size.y, 0.5f);
            if (rows == 8) shoot_board(std::string("viewer_below_scrolled_") + std::string(code));
            root->remove_child(board);
        }
    }
}

}  // namespace
