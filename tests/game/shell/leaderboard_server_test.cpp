// The leaderboard popup against the real game server on loopback: players with progress
// reach the board in order of their fish, names masked, and the viewer's row is marked.

#include "tests/support/client_server_fixture.h"
#include "engine/core/backend.h"
#include "engine/base/translation_server.h"
#include "engine/render/renderer.h"
#include "engine/platform/sdl_backend.h"
#include "scripts/shell/leaderboard_popup.h"
#include "scripts/locale/locale.h"
#include "scripts/net/services.h"

namespace {

// Signs players in one after another through the shared api, pushes each one's progress, then
// opens a popup with no rows of its own and reads what it shows once its fetch has ended. Which
// account signed in last matters, because the popup fetches over that same api. The guest test
// clears the token first, so its fetch carries none. The backend and renderer come up before any
// popup, and the popup leaves the tree before they go.
struct Player {
    const char* email;
    const char* name;
    int level;
    int64_t fish;
};

class LeaderboardServerTest : public ClientServerTest {
protected:
    // Order matters: the renderer can only initialise once the backend has opened a GL context,
    // and both must be ready before a popup loads its art.
    void SetUp() override {
        backend = engine::make_sdl_backend();  // the strips' art goes into GL textures
        ASSERT_TRUE(backend->open({.width = 64, .height = 64, .offscreen = true, .vsync = false}));
        ASSERT_TRUE(renderer.init());
        Locale::install();
        engine::TranslationServer::set_language("en");
        ClientServerTest::SetUp();
    }
    void TearDown() override {
        // gtest runs TearDown even when SetUp or the test stopped early, so board may still be
        // null. The tree is inherited and outlives the backend declared here, so the popup can't
        // be left for the tree to destroy.
        if (board) tree.root().remove_child(*board);  // its textures go before the GL context
        ClientServerTest::TearDown();
    }

    // Registers the player, reports the progress and keeps the local profile in step.
    std::shared_ptr<Account> play(const Player& p) {
        std::shared_ptr<Account> account = sign_in(p.email, "correct horse");
        // ASSERT macros need a function returning void, so this one records the failure and
        // returns null for the caller to check.
        EXPECT_TRUE(account);
        if (!account) return nullptr;
        account->current_level = p.level;
        account->total_fish = p.fish;
        ApiResult r = run(api->push_progress(
            {{"currentLevel", p.level}, {"totalFish", p.fish}, {"name", p.name}, {"avatarIndex", 0}}));
        EXPECT_TRUE(r.ok) << r.code;
        return account;
    }

    LeaderboardPopup& open(const std::shared_ptr<Account>& viewer) {
        Services services(accounts, nullptr);
        services.api = api;
        auto popup = std::make_unique<LeaderboardPopup>();
        // The row list is empty, so the rows checked later can only come from the fetch.
        popup->configure({}, viewer, services);
        board = &tree.root().add_child(std::move(popup));
        EXPECT_TRUE(pump([&] { return !board->is_loading(); }));
        tree.update(1.0 / 60);
        return *board;
    }

    // Declared before the renderer, so it is destroyed after it: members go in reverse order.
    std::unique_ptr<engine::Backend> backend;
    engine::Renderer renderer;
    LeaderboardPopup* board = nullptr;
};

const Player PLAYERS[] = {
    {"alice@example.com", "alice", 12, 3400},
    {"bob@example.com", "bobcat", 41, 12830},
    {"dmitri@example.com", "dmitri", 20, 5100},
    {"carla@example.com", "carla", 3, 150},  // the last one stays signed in
};

TEST_F(LeaderboardServerTest, PlayersShowInOrderOfTheirFishWithTheViewerMarked) {
    std::shared_ptr<Account> viewer;
    // Each pass overwrites viewer, so it ends as carla, the last in the table.
    for (const Player& p : PLAYERS) viewer = play(p);
    ASSERT_TRUE(viewer);

    LeaderboardPopup& shown = open(viewer);
    ASSERT_EQ(shown.row_banners.size(), 4u) << (shown.status_label ? shown.status_label->text() : "");
    // By fish the table order becomes bobcat, dmitri, alice, carla. A masked name keeps two
    // letters and gets three asterisks, whatever its length.
    const char* names[] = {"bo***", "dm***", "al***"};
    const char* fish[] = {"12,830", "5,100", "3,400"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown.row_banners[i]->name_label->text(), names[i]);
        EXPECT_EQ(shown.row_banners[i]->fish_label->text(), fish[i]);
        EXPECT_EQ(shown.row_banners[i]->trailing_label->text(), "#" + std::to_string(i + 1));
    }
    // Levels are stored from zero and shown from one: 41 reads 42 here, and carla's 3 reads 4
    // below.
    EXPECT_EQ(shown.row_banners[0]->level_label->text(), "42");
    const AccountBanner& mine = *shown.row_banners[3];
    EXPECT_EQ(mine.trailing_label->text(), "#4 " + engine::tr("LEADERBOARD_YOU"));
    EXPECT_EQ(mine.name_label->text(), "carla");  // the local name, not the masked one
    EXPECT_EQ(mine.fish_label->text(), "150");
    EXPECT_EQ(mine.level_label->text(), "4");
    // The viewer already has a ranked row, so no separate strip is made.
    EXPECT_EQ(shown.you_banner, nullptr);
    EXPECT_EQ(shown.sign_in_button, nullptr);
}

TEST_F(LeaderboardServerTest, AGuestWithoutABearerSeesTheBoardAndTheSignInOffer) {
    for (const Player& p : PLAYERS) play(p);
    api->use_token("");
    // The guest pushes no progress, so the board still has just the four players.
    auto guest = accounts->add({{"email", Account::GUEST_EMAIL}});
    LeaderboardPopup& shown = open(guest);
    ASSERT_EQ(shown.row_banners.size(), 4u);
    // Carla signed in last, yet without the token her row is neither marked nor unmasked.
    for (const LeaderRow& row : shown.rows) EXPECT_FALSE(row.is_me) << row.name;
    EXPECT_EQ(shown.rows.front().name, "bo***");
    EXPECT_EQ(shown.rows.back().name, "ca***");
    EXPECT_NE(shown.sign_in_button, nullptr);
    EXPECT_EQ(shown.you_banner, nullptr);
}

}  // namespace
