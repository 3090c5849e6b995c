// The leaderboard popup: ranked strips, the crown, the viewer's own row or strip, the
// guest's sign-in offer, its own fetch with loading, error, retry and empty states, and
// the list that scrolls once the rows outgrow the view.

#include "tests/game/shell/leaders_fixture.h"

#include <algorithm>

#include "engine/ui/scroll_container.h"
#include "scripts/store/avatar_art.h"

namespace {

using engine::tr;

// Mean colour of the ring at the left of the strip's portrait, on a picture of the whole
// canvas drawn at 2x.
engine::Color portrait_colour(const engine::Image& shot, const AccountBanner& banner) {
    const engine::Rect2 r = banner.avatar_tex->global_rect();
    const float side = std::min(r.size.x, r.size.y);  // the portrait is drawn square and centred
    // Top left corner of the drawn square, not of the control: in a control 100 wide and 60 high
    // the side is 60 and the square starts 20 in from the left.
    const engine::Vec2 at = r.center() - engine::Vec2{side / 2, side / 2};
    double sum[3] = {0, 0, 0};
    int n = 0;
    // The patch is a tenth of the side high around the middle and lies 4 to 9 percent in from the
    // left, where it meets the ring and not the picture inside. The factor 2 turns canvas units
    // into pixels. With the corner at {100, 200} and a side of 80 it covers x 206 to 213 and y 472
    // to 487, which is 128 pixels.
    for (int y = int((at.y + side * 0.45f) * 2); y < int((at.y + side * 0.55f) * 2); ++y)
        for (int x = int((at.x + side * 0.04f) * 2); x < int((at.x + side * 0.09f) * 2); ++x) {
            const auto c = shot.pixel(x, y);
            sum[0] += c.r / 255.0, sum[1] += c.g / 255.0, sum[2] += c.b / 255.0;
            ++n;
        }
    // A very small portrait can leave the patch without a pixel, when both ends of a range
    // truncate to the same number; the check avoids dividing by zero.
    return n ? engine::Color{float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), 1} : engine::Color{};
}

// Green must lead blue by a clear margin but red by any amount. {0.4, 0.7, 0.6} passes, while a
// grey with three equal channels does not.
bool looks_green(const engine::Color& c) { return c.g > c.b + 0.05f && c.g > c.r; }

TEST_F(LeadersTest, ViewerOffTheBoardGetsAStripBelowTheRankedRows) {
    // board_of(3) flags no row as the viewer, which is what makes the popup add a strip of its own
    // below the list.
    LeaderboardPopup& board = open(board_of(3), viewer);
    EXPECT_TRUE(transport->sent.empty());  // prefetched rows show at once
    EXPECT_EQ(board.loading_spinner, nullptr);
    ASSERT_EQ(board.row_banners.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tag(*board.row_banners[i]), "#" + std::to_string(i + 1));
    EXPECT_EQ(name(*board.row_banners[0]), "P1***");
    EXPECT_EQ(level(*board.row_banners[0]), "42");  // index 41 shown + 1
    EXPECT_EQ(fish(*board.row_banners[0]), "5,000");

    ASSERT_NE(board.leader_badge, nullptr);
    // The crown is a child of the first row's host, so it moves along with that row when the list
    // scrolls.
    EXPECT_EQ(board.leader_badge->parent(), board.row_hosts[0]);
    const engine::Rect2 crown = board.leader_badge->global_rect();
    const engine::Rect2 row = board.row_hosts[0]->global_rect();
    EXPECT_FLOAT_EQ(crown.size.x, LeaderboardPopup::BADGE_PX);
    EXPECT_FLOAT_EQ(crown.size.y, LeaderboardPopup::BADGE_PX);
    // The crown hangs over the row's top right corner, past the right edge and above the top edge
    // by the same clearance.
    EXPECT_FLOAT_EQ(crown.position.x + crown.size.x, row.position.x + row.size.x + LeaderboardPopup::BADGE_CLEARANCE);
    EXPECT_FLOAT_EQ(crown.position.y, row.position.y - LeaderboardPopup::BADGE_CLEARANCE);
    // It covers part of the row, so it must let presses through.
    EXPECT_EQ(board.leader_badge->mouse_filter(), engine::CanvasItem::MouseFilter::Ignore);

    ASSERT_NE(board.you_banner, nullptr);
    // These values come from the local profile, as no row on this board belongs to the viewer.
    EXPECT_EQ(fish(*board.you_banner), "777");
    EXPECT_EQ(level(*board.you_banner), "7");
    EXPECT_EQ(name(*board.you_banner), "mia.cat");
    EXPECT_EQ(tag(*board.you_banner), tr("LEADERBOARD_YOU"));
    EXPECT_EQ(board.sign_in_button, nullptr);
    EXPECT_EQ(board.list_scroll, nullptr);

    // Rows stack in rank order, each strip as high as 0.35 of its width.
    for (size_t i = 0; i < 3; ++i) {
        const engine::Rect2 r = board.row_hosts[i]->global_rect();
        EXPECT_NEAR(r.size.y, r.size.x * AccountBanner::ASPECT, 0.5f);
        if (i > 0) {
            EXPECT_NEAR(r.position.y, board.row_hosts[i - 1]->global_rect().end().y + LeaderboardPopup::ROW_GAP, 0.5f);
        }
    }
    EXPECT_GT(board.you_banner->global_rect().position.y, board.row_hosts[2]->global_rect().end().y);

    // The strip of the viewer has a green ring. Sampling another row in the same picture shows
    // that the colour marks the viewer and is not common to all strips.
    const engine::Image shot = shoot_as("leaders_viewer_below", {540, 960});
    EXPECT_TRUE(looks_green(portrait_colour(shot, *board.you_banner)));
    EXPECT_FALSE(looks_green(portrait_colour(shot, *board.row_banners[0])));
}

TEST_F(LeadersTest, ViewerOnTheBoardIsMarkedInTheirOwnRow) {
    // The second argument is the index of the flagged row, counted from 0, so index 1 appears as
    // "#2".
    LeaderboardPopup& board = open(board_of(3, 1), viewer);
    ASSERT_EQ(board.row_banners.size(), 3u);
    EXPECT_EQ(board.you_banner, nullptr);
    const AccountBanner& mine = *board.row_banners[1];
    EXPECT_EQ(fish(mine), "777");  // the local profile's values, not the server's
    EXPECT_EQ(level(mine), "7");
    EXPECT_EQ(name(mine), "mia.cat");
    EXPECT_EQ(tag(mine), "#2 " + tr("LEADERBOARD_YOU"));
    EXPECT_EQ(tag(*board.row_banners[0]), "#1");
    EXPECT_EQ(name(*board.row_banners[0]), "P1***");
    EXPECT_EQ(board.body()->child_count(), 3);  // the rows and nothing below them

    const engine::Image shot = shoot_as("leaders_viewer_on_board", {540, 960});
    EXPECT_TRUE(looks_green(portrait_colour(shot, mine)));
    EXPECT_FALSE(looks_green(portrait_colour(shot, *board.row_banners[0])));
    EXPECT_FALSE(looks_green(portrait_colour(shot, *board.row_banners[2])));
}

TEST_F(LeadersTest, WhatShowsBelowTheListDependsOnTheViewer) {
    // Each case pairs an account, or none, with a flagged row, or none (-1), and names what may
    // appear below the list.
    struct Case {
        const char* what;
        std::shared_ptr<Account> account;
        int me;
        bool own_strip, sign_in;
        int body_children;  // rows, then a divider and the strip or the pill
        std::string second_tag;
    };
    // A flag alone marks nobody: without an account the second row keeps its plain "#2". Where
    // something follows the rows the body holds 5 children, the 3 rows, a divider and the strip or
    // pill.
    const Case cases[] = {
        {"nobody", nullptr, -1, false, false, 3, "#2"},
        {"nobody, a row flagged", nullptr, 1, false, false, 3, "#2"},
        {"signed in, off the board", viewer, -1, true, false, 5, "#2"},
        {"signed in, on the board", viewer, 1, false, false, 3, "#2 You"},
        {"guest", guest, -1, false, true, 5, "#2"},
    };
    for (const Case& c : cases) {
        LeaderboardPopup& board = open(board_of(3, c.me), c.account);
        EXPECT_EQ(board.you_banner != nullptr, c.own_strip) << c.what;
        EXPECT_EQ(board.sign_in_button != nullptr, c.sign_in) << c.what;
        EXPECT_EQ(board.body()->child_count(), c.body_children) << c.what;
        ASSERT_EQ(board.row_banners.size(), 3u) << c.what;
        EXPECT_EQ(tag(*board.row_banners[1]), c.second_tag) << c.what;
        // The board is taken out after its checks, so the next case opens on its own.
        root->remove_child(board);
    }
}

TEST_F(LeadersTest, GuestIsOfferedToSignIn) {
    LeaderboardPopup& board = open(board_of(4), guest);
    // Both signals are counted because the offer must only ask for the login. Whether the popup
    // then closes is left to its owner, so closed stays 0.
    int asked = 0, closed = 0;
    board.login_requested.connect([&] { ++asked; });
    board.closed.connect([&] { ++closed; });
    EXPECT_EQ(board.row_banners.size(), 4u);
    EXPECT_EQ(board.you_banner, nullptr);
    ASSERT_NE(board.sign_in_button, nullptr);
    EXPECT_EQ(pill_text(*board.sign_in_button), "LEADERBOARD_SIGN_IN");
    shoot_board("guest");
    click(center_of(*board.sign_in_button));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(closed, 0);
}

TEST_F(LeadersTest, BackdropPressClosesAndAPressOnTheBoardDoesNot) {
    LeaderboardPopup& board = open(board_of(2), viewer);
    int closed = 0;
    board.closed.connect([&] { ++closed; });
    // A press on a row lands inside the board and must not fall through to the backdrop behind it.
    click(center_of(*board.row_hosts[0]));
    EXPECT_EQ(closed, 0);
    click({10, 10});
    EXPECT_EQ(closed, 1);
}

TEST_F(LeadersTest, WithoutRowsItFetchesThemShowingASpinnerMeanwhile) {
    // The answer is queued first because opening without rows sends the request at once; it is
    // already in sent when open() returns.
    transport->answer(200, entries_json(3, 0));
    LeaderboardPopup& board = open({}, viewer);
    ASSERT_EQ(transport->sent.size(), 1u);
    EXPECT_EQ(transport->sent[0].method, "GET");
    EXPECT_EQ(transport->sent[0].url, "http://game.test/api/game/leaderboard");
    settle(board);
    EXPECT_EQ(board.loading_spinner, nullptr);
    ASSERT_EQ(board.row_banners.size(), 3u);
    EXPECT_EQ(board.rows.size(), 3u);
    EXPECT_EQ(tag(*board.row_banners[0]), "#1 You");
    // The flagged row shows the 777 of the local profile even though the rows were fetched, while
    // the next one keeps the server's 4,900.
    EXPECT_EQ(fish(*board.row_banners[0]), "777");
    EXPECT_EQ(fish(*board.row_banners[1]), "4,900");
    EXPECT_EQ(board.retry_button, nullptr);
}

TEST_F(LeadersTest, LoadingShowsOnlyTheSpinnerAndASecondLoadWaitsForTheFirst) {
    transport->frames_per_answer = 1000;  // the answer stays out for this test
    transport->answer(200, entries_json(3));
    LeaderboardPopup& board = open({}, viewer);
    ASSERT_TRUE(board.is_loading());
    ASSERT_NE(board.loading_spinner, nullptr);
    EXPECT_EQ(board.body()->child_count(), 1);
    EXPECT_TRUE(board.row_banners.empty());
    // Calls made while a request is out do nothing. If they started another one, sent would grow
    // to 3 and late answers could render the board repeatedly.
    board.load();
    board.load();
    frame(2);
    EXPECT_EQ(transport->sent.size(), 1u);
    shoot_board("loading");
}

TEST_F(LeadersTest, FailedFetchOffersARetryThatRendersTheBoard) {
    // The message is picked by the code in the body, "unavailable" giving ERR_unavailable.
    transport->answer(503, R"({"code": "unavailable"})");
    LeaderboardPopup& board = open({}, viewer);
    settle(board);
    ASSERT_NE(board.status_label, nullptr);
    EXPECT_EQ(board.status_label->text(), tr("ERR_unavailable"));
    ASSERT_NE(board.retry_button, nullptr);
    EXPECT_EQ(pill_text(*board.retry_button), "RESULT_RETRY");
    EXPECT_TRUE(board.row_banners.empty());
    EXPECT_EQ(board.loading_spinner, nullptr);
    shoot_board("error");

    // The second answer has to wait in the queue before the click, since the retry sends its
    // request right away.
    transport->answer(200, entries_json(2));
    click(center_of(*board.retry_button));
    EXPECT_EQ(transport->sent.size(), 2u);
    settle(board);
    EXPECT_EQ(board.row_banners.size(), 2u);
    // A null member stands for a control that is not shown, so both must be cleared when the rows
    // replace the error.
    EXPECT_EQ(board.retry_button, nullptr);
    EXPECT_EQ(board.status_label, nullptr);
    EXPECT_NE(board.you_banner, nullptr);
}

TEST_F(LeadersTest, FailuresShowTheirMessage) {
    struct Case {
        const char* what;
        int status;
        const char* body;  // nullptr: no answer at all
        std::string message;
        bool retry;
    };
    // A 401 gets its message without a code in the body. An unknown code and a body that is no
    // JSON share ERR_unknown. A 200 without usable entries counts as an empty board, not as a
    // failure, and so offers no retry.
    const Case cases[] = {
        {"no answer", 0, nullptr, tr("ERR_network"), true},
        {"session ended", 401, "{}", tr("ERR_unauthorized"), true},
        {"unknown code", 500, R"({"code": "no_such_code"})", tr("ERR_unknown"), true},
        {"body no JSON", 502, "<html>", tr("ERR_unknown"), true},
        {"empty board", 200, R"({"entries": []})", tr("LEADERBOARD_EMPTY"), false},
        {"no board at all", 200, R"({"entries": "soon"})", tr("LEADERBOARD_EMPTY"), false},
    };
    for (const Case& c : cases) {
        // For the null body nothing is queued, so the request finds no answer and ends as a
        // network error.
        if (c.body) transport->answer(c.status, c.body);
        LeaderboardPopup& board = open({}, guest);
        settle(board);
        ASSERT_NE(board.status_label, nullptr) << c.what;
        EXPECT_EQ(board.status_label->text(), c.message) << c.what;
        // Without this check a missing translation could pass, two empty strings being equal.
        EXPECT_FALSE(board.status_label->text().empty()) << c.what;
        EXPECT_EQ(board.retry_button != nullptr, c.retry) << c.what;
        EXPECT_TRUE(board.row_banners.empty()) << c.what;
        EXPECT_EQ(board.sign_in_button, nullptr) << c.what;  // the offer comes with the board
        root->remove_child(board);
    }
}

TEST_F(LeadersTest, EmptyBoard) {
    transport->answer(200, R"({"entries": []})");
    LeaderboardPopup& board = open({}, viewer);
    settle(board);
    // The empty board must not bring up the viewer's strip either, although the viewer is signed
    // in and off the board.
    EXPECT_EQ(board.status_label->text(), tr("LEADERBOARD_EMPTY"));
    EXPECT_EQ(board.retry_button, nullptr);
    EXPECT_EQ(board.you_banner, nullptr);
    shoot_board("empty");
}

// "Lv" reads on its strip's groove, in English, German and Japanese (leaders_ranks_<lang>.png,
// leaders_empty_<lang>.png); ranks and the empty text keep the theme's secondary colour.
TEST_F(LeadersTest, LevelWordReadsOnItsGroove) {
    for (const char* lang : {"en", "de", "ja"}) {
        // Set before the popup opens, so that its texts are laid out in this language from the
        // start.
        engine::TranslationServer::set_language(lang);
        LeaderboardPopup& board = open(board_of(3, 1), viewer);
        shoot_board(std::string("ranks_") + lang);
        for (AccountBanner* strip : board.row_banners) {
            // The word is found by its text among the siblings of the level number. It starts as
            // null, so a strip without "Lv" fails the assert and is not silently passed over.
            engine::Label* word = nullptr;  // the "Lv" before the level number
            for (const auto& child : strip->level_label->parent()->children())
                if (auto* l = dynamic_cast<engine::Label*>(child.get()); l && l->text() == "Lv") word = l;
            ASSERT_TRUE(word);
            EXPECT_GE(contrast_of(*word), contrast::LARGE_TEXT) << lang << " Lv";  // 22 bold
        }
        root->remove_child(board);

        // The second popup of each round opens without rows and needs an answer of its own.
        transport->answer(200, R"({"entries": []})");
        LeaderboardPopup& empty = open({}, viewer);
        settle(empty);
        shoot_board(std::string("empty_") + lang);
        ASSERT_TRUE(empty.status_label);
        root->remove_child(empty);
    }
}

TEST_F(LeadersTest, WithoutAnApiTheNetworkMessageShowsWithoutARetry) {
    // Without an API no request can go out, so the popup must not enter its loading state. The
    // message is the one for a request that got no answer, but here a retry could not help and is
    // not offered.
    services.api = nullptr;
    LeaderboardPopup& board = open({}, viewer);
    EXPECT_FALSE(board.is_loading());
    ASSERT_NE(board.status_label, nullptr);
    EXPECT_EQ(board.status_label->text(), tr("ERR_network"));
    EXPECT_EQ(board.retry_button, nullptr);
    EXPECT_EQ(board.loading_spinner, nullptr);
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(LeadersTest, PopupFreedWhileItsFetchIsOutIsLeftAlone) {
    // The answer is held back for 5 frames, which leaves time to free the popup while the request
    // is still out.
    transport->frames_per_answer = 5;
    transport->answer(200, entries_json(3));
    LeaderboardPopup& board = open({}, viewer);
    ASSERT_TRUE(board.is_loading());
    root->remove_child(board);  // freed now, the request still out
    // 20 frames are well past the 5 the answer takes, so it does arrive after the popup is gone.
    // board refers to a freed object from here on and must not be read.
    frame(20);
    EXPECT_TRUE(transport->answers.empty());  // the answer came and found nobody
}

TEST_F(LeadersTest, PopupFreedWithItsApiGoneIsLeftAlone) {
    transport->frames_per_answer = 5;
    transport->answer(200, entries_json(3));
    LeaderboardPopup& board = open({}, viewer);
    ASSERT_TRUE(board.is_loading());
    tree->root().remove_child(*api);  // the API goes first, then the popup
    // services.api turns null by itself when the API goes, as the next line checks, but this
    // pointer of the fixture has to be cleared by hand.
    api = nullptr;
    EXPECT_FALSE(services.api);
    frame(2);
    // The popup still has a load running when it goes, and must not reach for the API that went
    // before it.
    root->remove_child(board);
    frame(20);
}

// The cap stays at 3 up to a height of 1373, rises to 4 at 1374 and to 5 at 1724, and is still 5
// at 4000. Both sides of each step are listed to catch an error of one.
TEST(LeaderboardCap, RowsShownBeforeTheListScrolls) {
    const std::pair<float, int> cases[] = {{0, 3},    {960, 3},  {1280, 3}, {1373, 3}, {1374, 4},
                                           {1600, 4}, {1723, 4}, {1724, 5}, {1920, 5}, {4000, 5}};
    for (auto [view_h, cap] : cases) EXPECT_EQ(LeaderboardPopup::visible_cap(view_h), cap) << view_h;
}

TEST_F(LeadersTest, MoreRowsThanTheCapScrollInAListOfCapRows) {
    struct Case {
        float view_h;
        int rows;
        bool scrolls;
        int cap;
    };
    // Exactly as many rows as the cap still fit without scrolling: at 960 three rows stand free
    // and the fourth makes the list scroll; at 1600 it is the fifth.
    for (const Case& c : {Case{960, 3, false, 3}, Case{960, 4, true, 3}, Case{1600, 4, false, 4},
                          Case{1600, 5, true, 4}, Case{1920, 12, true, 5}}) {
        // The height is set before the popup opens because the cap is worked out from it.
        tree->set_visible_size({540, c.view_h});
        LeaderboardPopup& board = open(board_of(c.rows), viewer);
        ASSERT_EQ(board.row_banners.size(), size_t(c.rows));
        EXPECT_EQ(board.list_scroll != nullptr, c.scrolls) << c.view_h << " " << c.rows;
        if (board.list_scroll) {
            // The list is as high as the cap's rows with the gaps between them, plus one clearance
            // for the crown above the first row. With rows of 150, a gap of 10 and a clearance of
            // 8, a cap of 3 would give 450 + 20 + 8 = 478.
            const float row_h = board.row_hosts[0]->size().y;
            const float want =
                c.cap * row_h + (c.cap - 1) * LeaderboardPopup::ROW_GAP + LeaderboardPopup::BADGE_CLEARANCE;
            EXPECT_NEAR(board.list_scroll->size().y, want, 1.0f) << c.view_h;
            // The crown stays inside the clipped list.
            EXPECT_GE(board.leader_badge->global_rect().position.y, board.list_scroll->global_rect().position.y - 0.5f);
            // The list clips what leaves it, so the crown's overhang on the right needs room
            // inside it too.
            EXPECT_LE(board.leader_badge->global_rect().end().x, board.list_scroll->global_rect().end().x + 0.5f);
        }
        root->remove_child(board);
    }
}

TEST_F(LeadersTest, FullBoardWithTheViewerInEnglishAndRussian) {
    // Eight rows are more than the highest cap of 5 tested above, so the list scrolls whatever the
    // view's height. Index 2 is the viewer and appears as "#3".
    std::vector<LeaderRow> rows = board_of(8, 2);
    rows[0].name = "Ка***";
    for (const char* language : {"en", "ru"}) {
        engine::TranslationServer::set_language(language);
        LeaderboardPopup& board = open(rows, viewer);
        EXPECT_EQ(tag(*board.row_banners[2]), "#3 " + tr("LEADERBOARD_YOU"));
        ASSERT_NE(board.list_scroll, nullptr);
        shoot_board(std::string("full_") + language);
        // Brings the last row into view; the frames after it let the scroll take effect before the
        // second picture.
        board.list_scroll->ensure_control_visible(*board.row_hosts[7]);
        frame(2);
        shoot_board(std::string("full_end_") + language);
        root->remove_child(board);
    }
}

TEST_F(LeadersTest, GuestAndErrorInChinese) {
    engine::TranslationServer::set_language("zh");
    LeaderboardPopup& board = open(board_of(2), guest);
    EXPECT_EQ(pill_text(*board.sign_in_button), "LEADERBOARD_SIGN_IN");
    shoot_board("guest_zh");
    root->remove_child(board);

    // Status 0 stands for a request that never got a reply and leads to the network message.
    transport->answer(0, "");
    LeaderboardPopup& failed = open({}, viewer);
    settle(failed);
    EXPECT_EQ(failed.status_label->text(), tr("ERR_network"));
    shoot_board("error_zh");
}

TEST_F(LeadersTest, AFullBoardLoadsEachPieceOfArtOnce) {
    LeaderboardPopup& board = open(board_of(12, 4), viewer);
    ASSERT_EQ(board.row_banners.size(), 12u);
    const AccountBanner& first = *board.row_banners[0];
    // Checked first because the comparisons below would also hold if no strip had any texture at
    // all.
    ASSERT_TRUE(first.texture() && first.avatar_tex->texture());
    // Equal textures mean that the strips share one loaded copy. Row 4 is the viewer's and left
    // out of the portrait check, but its background must still be the shared one.
    for (const AccountBanner* strip : board.row_banners) {
        EXPECT_EQ(strip->texture(), first.texture());
        if (strip != board.row_banners[4]) {
            EXPECT_EQ(strip->avatar_tex->texture(), first.avatar_tex->texture());
        }
    }
    EXPECT_NE(board.row_banners[4]->avatar_tex->texture(), first.avatar_tex->texture());  // the green one
    EXPECT_EQ(board.row_banners[4]->avatar_tex->texture(), AvatarArt::portrait_green());
}

TEST_F(LeadersTest, ALongOwnNameIsFittedBesideItsTag) {
    // A long name is fitted in two steps: first the font shrinks, and only if that is not enough
    // is the text cut and ended with an ellipsis. Hence every case with cut also has smaller.
    struct Case {
        std::string local_part;
        bool smaller, cut;
    };
    const Case cases[] = {
        {"mia", false, false},
        {"christopher.whiskers", true, false},  // a smaller font is enough
        {std::string(60, 'w'), true, true},
        {"александра.константинопольская.кошкина", true, true},
        {"猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫", true, true},
    };
    for (const Case& c : cases) {
        // The strip shows the part of the address before the @, so each case changes the viewer's
        // email before the popup opens.
        viewer->email = c.local_part + "@example.com";
        LeaderboardPopup& board = open(board_of(3, 2), viewer);
        const AccountBanner* strip = board.row_banners[2];
        const engine::Label& name = *strip->name_label;
        const std::string& shown = name.text();
        EXPECT_EQ(shown == c.local_part, !c.cut) << c.local_part;
        EXPECT_EQ(name.get_theme_font_size() < AccountBanner::NAME_FONT, c.smaller) << c.local_part;
        if (c.cut) {
            // The ellipsis takes three bytes in UTF-8. This check keeps size() - 3 from wrapping
            // around on a shorter text.
            ASSERT_GE(shown.size(), 3u);
            EXPECT_EQ(shown.substr(shown.size() - 3), "…") << c.local_part;
            const size_t kept = shown.size() - 3;
            // rfind() with position 0 looks only at the start, so this asks whether the kept text
            // is an unchanged beginning of the name.
            EXPECT_EQ(c.local_part.rfind(shown.substr(0, kept), 0), 0u) << shown;
            // Continuation bytes in UTF-8 have the form 10xxxxxx. The first byte dropped must not
            // be one: 猫 is E7 8C AB, and a cut after E7 would leave 8C here, whose top bits give
            // 0x80.
            EXPECT_NE(static_cast<unsigned char>(c.local_part[kept]) & 0xC0, 0x80) << "cut inside a character";
        }
        // The width is measured with the font and size in use, because the label's own rectangle
        // need not end where its text does.
        const float width = name.get_theme_font()->measure(float(name.get_theme_font_size()), shown).x;
        EXPECT_LE(name.global_rect().position.x + width, strip->trailing_label->global_rect().position.x + 0.5f)
            << c.local_part;
        // The name must not win its room by pushing the tag out of the strip.
        EXPECT_LE(strip->trailing_label->global_rect().end().x, strip->global_rect().end().x) << c.local_part;
        // Of the cases that are cut only the one of sixty letters w starts with that letter, so a
        // single picture is taken.
        if (c.cut && c.local_part[0] == 'w') shoot_board("long_name");
        root->remove_child(board);
    }
}

}  // namespace
