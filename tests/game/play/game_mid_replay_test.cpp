// The play screen left in the middle of a replay: a seeded board where a move's sweep, beams,
// sparkle wave, single or double vortex, falls or refills are under way, then the settings
// popup's restart (the old view is freed at once) or its quit (the screen is freed the way
// the root frees it). The frames after must run on without the old replay touching
// anything it worked on.

#include <cmath>
#include <functional>
#include <string>

#include "scripts/play/effect_mark.h"
#include "scripts/play/settings_popup.h"
#include "scripts/play/tile.h"
#include "scripts/rules/specials.h"
#include "tests/game/play/game_fixture.h"
#include "tests/support/board_peer.h"
#include "tests/support/game_logic_peer.h"

namespace {

// A node of that name below `node`, depth first; nullptr when none.
engine::Node* find_named(engine::Node& node, const std::string& name) {
    for (int i = 0; i < node.child_count(); ++i) {
        engine::Node* child = node.get_child(i);
        if (child->name() == name) return child;
        if (engine::Node* found = find_named(*child, name)) return found;
    }
    return nullptr;
}

// Suits (x + 2y) mod 5: no run of three anywhere.
std::vector<Board::Row> no_run_rows() {
    std::vector<Board::Row> rows(Board::HEIGHT);
    for (int y = 0; y < Board::HEIGHT; ++y)
        for (int x = 0; x < Board::WIDTH; ++x) rows[size_t(y)][size_t(x)] = (x + 2 * y) % 5;
    return rows;
}

enum class Leave { RESTART, QUIT };

// What the view shows while a part of the replay runs.
int marks(const BoardView& view) {
    int n = 0;
    for (const auto& child : view.children()) n += dynamic_cast<EffectMark*>(child.get()) ? 1 : 0;
    return n;
}
bool popping(const BoardView& view) {
    for (const auto& child : view.children())
        if (auto* tile = dynamic_cast<Tile*>(child.get()); tile && std::abs(tile->scale().x - 1) > 0.01f) return true;
    return false;
}
bool moving(const BoardView& view) {
    for (int i = 0; i < Board::CELLS; ++i)
        if (const Tile* tile = view.tile_at(Board::cell_at(i));
            tile && std::abs(tile->position().y - view.cell_pos(tile->grid_pos).y) > 1)
            return true;
    return false;
}
constexpr int MATCHED = 3;  // cats of the row match

struct Moment {
    const char* name;
    // Lays out the board's special cats and names the swap that sets the replay off.
    std::function<std::pair<Cell, Cell>(Board&)> arrange;
    double after_swap;                                // s after the swap slide: the moment the player leaves
    int special;                                      // announced before that moment; Special::NONE for a plain match
    std::function<bool(const BoardView&)> under_way;  // the part named is what the view shows
};

// (0, 4) and (2, 3) hold suit 3 already: with (1, 4) made suit 3 too, dropping (2, 3) onto
// (2, 4) lines up (0, 4)-(2, 4). `kind` makes (1, 4) a special cat of that kind.
std::pair<Cell, Cell> row_match(Board& board, int kind) {
    board.set_cell({1, 4}, 3);
    if (kind != Board::NO_CLEARER) board.set_clearer({1, 4}, kind);
    return {{2, 3}, {2, 4}};
}

const Moment MOMENTS[] = {
    {"Sweep", [](Board& b) { return row_match(b, Board::NO_CLEARER); }, 0.06, Special::NONE, popping},
    {"Beams", [](Board& b) { return row_match(b, Board::SHAKE); }, 0.2, Special::LINE,
     [](const BoardView& v) { return marks(v) > 0 && popping(v); }},
    {"SparkleWave", [](Board& b) { return row_match(b, Board::SPARKLE); }, 0.3, Special::LINE,
     [](const BoardView& v) { return marks(v) > 0 && popping(v); }},
    {"SingleVortex",
     [](Board& b) {
         b.set_cell({4, 4}, Board::RAINBOW);
         return std::pair<Cell, Cell>{{4, 4}, {5, 4}};
     },
     0.3, Special::RAINBOW, [](const BoardView& v) { return marks(v) == 1; }},
    {"DoubleVortex",
     [](Board& b) {
         b.set_cell({4, 4}, Board::RAINBOW);
         b.set_cell({4, 5}, Board::RAINBOW);
         return std::pair<Cell, Cell>{{4, 4}, {4, 5}};
     },
     0.3, Special::RAINBOW, [](const BoardView& v) { return marks(v) == 2; }},
    // A plain match pops for 0.12 s, its cats above fall for 0.18 s, then the refills drop.
    {"Falls", [](Board& b) { return row_match(b, Board::NO_CLEARER); }, 0.21, Special::NONE,
     [](const BoardView& v) { return moving(v) && v.sprite_count() == Board::CELLS - MATCHED; }},
    {"Refills", [](Board& b) { return row_match(b, Board::NO_CLEARER); }, 0.45, Special::NONE,
     [](const BoardView& v) { return moving(v) && v.sprite_count() == Board::CELLS; }},
};

class GameMidReplay : public GameTest, public testing::WithParamInterface<std::tuple<Moment, Leave>> {
protected:
    // The screen on the seeded board, the move under way and at the moment's point.
    void start_move(const Moment& moment) {
        GameController& game = show_game();
        dismiss_intro();
        GameLogicPeer::rng(rules()).seed(11);
        Board& board = *rules().board;
        BoardPeer::rng(board).seed(7);
        board.setup_round({.start_grid = no_run_rows()});
        const auto [a, b] = moment.arrange(board);
        ASSERT_FALSE(board.has_match());
        ASSERT_TRUE(GameLogicPeer::is_legal_swap(rules(), a, b));
        rules().goal.kind = Goal::SCORE;  // the round goes on after the move
        rules().goal.target = 1000000;
        rules().goal2.target = 0;
        view().reconcile();
        view().special_fired.connect([this](int kind) {
            if (announced == Special::NONE) announced = kind;
        });
        drag_cells(a, b);
        frame(int((BoardView::SWAP_TIME + moment.after_swap) / STEP));
        ASSERT_TRUE(game.is_animating()) << "still replaying";
        EXPECT_EQ(announced, moment.special);
        EXPECT_TRUE(moment.under_way(view())) << moment.name << " under way";
    }
    void open_settings() {
        engine::Node* gear = find_named(*screen->hud(), "Gear");
        ASSERT_NE(gear, nullptr);
        click(center_of(*static_cast<engine::Control*>(gear)));
        ASSERT_NE(screen->settings_popup(), nullptr) << "the gear works during a replay";
        frame();
    }

    int announced = Special::NONE;  // the first special the old move fired
};

TEST_P(GameMidReplay, LeavingThroughTheSettingsStopsTheReplayForGood) {
    const auto& [moment, leave] = GetParam();
    start_move(moment);
    open_settings();
    SettingsPopup& popup = *screen->settings_popup();
    if (leave == Leave::RESTART) {
        const BoardView* old_view = screen->view();
        click(center_of(*popup.restart_button));
        EXPECT_NE(screen->view(), old_view);
        EXPECT_FALSE(screen->is_animating());
    } else {
        GameController* game = screen;
        game->exit_to_map.connect([this, game] {  // as the root leaves a screen
            game->queue_free();
            screen = nullptr;
        });
        click(center_of(*popup.quit_button));
        EXPECT_EQ(screen, nullptr);
    }
    frame(int(3.0 / STEP));  // longer than any step of the old move
    if (leave == Leave::RESTART) {
        EXPECT_FALSE(screen->is_animating());
        dismiss_intro();
        play_move();  // and it plays on
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, GameMidReplay,
                         testing::Combine(testing::ValuesIn(MOMENTS), testing::Values(Leave::RESTART, Leave::QUIT)),
                         [](const testing::TestParamInfo<std::tuple<Moment, Leave>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Leave::RESTART ? "Restart" : "Quit");
                         });

}  // namespace
