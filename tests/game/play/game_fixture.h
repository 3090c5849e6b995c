#pragma once
// The play screen on the kit's off-screen fixture: real rules over a real board, the
// packaged art, the English texts and a profile store in a fresh folder that is also the
// user data folder. Moves are found with the rules' own test and played by the frame loop.

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "engine/base/os.h"
#include "engine/base/translation_server.h"
#include "scripts/locale/locale.h"
#include "scripts/net/coin_wallet.h"
#include "scripts/play/board_view.h"
#include "scripts/play/fish_flight.h"
#include "scripts/play/game_controller.h"
#include "scripts/play/hud.h"
#include "scripts/play/intro_card.h"
#include "scripts/play/result_panel.h"
#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/player/settings.h"
#include "tests/support/kit_fixture.h"
#include "tests/support/game_logic_peer.h"

// The first button under a node, depth first; nullptr when none.
inline engine::Button* first_button(engine::Node& node) {
    for (int i = 0; i < node.child_count(); ++i) {
        engine::Node* child = node.get_child(i);
        if (auto* button = dynamic_cast<engine::Button*>(child)) return button;
        if (engine::Button* found = first_button(*child)) return found;
    }
    return nullptr;
}

class GameTest : public kit_test::KitTest {
protected:
    static constexpr int FRAME_CAP = 3000;  // 50 s of frames: every wait is bounded
    static constexpr uint64_t SEED = 1;

    void SetUp() override {
        KitTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("game_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::OS::set_user_data_dir(dir.string());
        Locale::install();
        engine::TranslationServer::set_language("en");
        CoinWallet::reset();
        accounts = std::make_shared<Accounts>((dir / "accounts.cfg").string());
        settings = std::make_shared<Settings>((dir / "settings.cfg").string());
        account = accounts->create_or_login("player@example.com");
    }
    void TearDown() override {
        if (screen) root->remove_child(*screen);
        CoinWallet::reset();
        engine::TranslationServer::set_language("en");
        engine::OS::set_user_data_dir("");
        KitTest::TearDown();
        std::filesystem::remove_all(dir);
    }

    // Every screen deals the same boards: a picture or a flow sees the same moves each run.
    Services services() const {
        Services s(accounts, settings);
        s.round_seed = SEED;
        return s;
    }

    // The screen configured with the fixture's profile (or not at all) and added.
    GameController& show_game(int start_level = -1, std::optional<Services> with = std::nullopt,
                              bool configure = true) {
        auto made = std::make_unique<GameController>();
        if (configure) made->configure(account, with ? *with : services(), start_level);
        made->progress_saved.connect([this](std::shared_ptr<Account>) { ++saves; });
        screen = &root->add_child(std::move(made));
        frame(2);
        return *screen;
    }
    // Presses the intro card's start pill, as a player does.
    void dismiss_intro() {
        IntroCard* card = screen->intro_card();
        ASSERT_NE(card, nullptr);
        engine::Button* start = first_button(*card);
        ASSERT_NE(start, nullptr);
        click(center_of(*start));
        frame();
        ASSERT_EQ(screen->intro_card(), nullptr);
    }
    GameLogic& rules() { return *screen->logic; }
    BoardView& view() { return *screen->view(); }

    // The first legal swap in board order.
    std::pair<Cell, Cell> legal_move() {
        for (int y = 0; y < Board::HEIGHT; ++y)
            for (int x = 0; x < Board::WIDTH; ++x)
                for (Cell d : {Cell{1, 0}, Cell{0, 1}}) {
                    const Cell a{x, y}, b{x + d.x, y + d.y};
                    if (b.x < Board::WIDTH && b.y < Board::HEIGHT && GameLogicPeer::is_legal_swap(rules(), a, b))
                        return {a, b};
                }
        ADD_FAILURE() << "no legal move";
        return {{0, 0}, {1, 0}};
    }
    // A neighbouring pair whose swap the rules turn back.
    std::pair<Cell, Cell> refused_move() {
        for (int y = 0; y < Board::HEIGHT; ++y)
            for (int x = 0; x + 1 < Board::WIDTH; ++x) {
                const Cell a{x, y}, b{x + 1, y};
                if (view().tile_at(a) && view().tile_at(b) && !GameLogicPeer::is_legal_swap(rules(), a, b))
                    return {a, b};
            }
        ADD_FAILURE() << "every swap stands";
        return {{0, 0}, {1, 0}};
    }
    // The next move wins: a score goal of one point.
    void win_next_move() {
        rules().goal.kind = Goal::SCORE;
        rules().goal.target = 1;
        rules().goal2.target = 0;
    }
    // The next move loses: a goal out of reach and one move left.
    void lose_next_move() {
        rules().goal.kind = Goal::SCORE;
        rules().goal.target = 1000000;
        rules().goal2.target = 0;
        rules().moves_left = 1;
    }
    engine::Vec2 cell_point(Cell c) const { return screen->view()->cell_global_center(c); }
    // Drags the pointer from one cell to its neighbour through the view.
    void drag_cells(Cell a, Cell b) {
        const engine::Vec2 from = cell_point(a), to = cell_point(b);
        press(from);
        for (int i = 1; i <= 4; ++i) {
            const engine::Vec2 at = from + (to - from) * (float(i) / 4);
            tree->input(engine::PointerEvent{.type = engine::PointerEvent::Type::Drag,
                                             .position = at,
                                             .relative = (to - from) * 0.25f,
                                             .pointer = 0,
                                             .button = 1});
        }
        release(to);
        frame();
    }
    void tap_cell(Cell c) { click(cell_point(c)); }
    // Frames until the condition holds (bounded); whether it came true.
    template <class F>
    bool run_until(F done) {
        for (int i = 0; i < FRAME_CAP && !done(); ++i) frame();
        return done();
    }
    bool run_until_idle() {
        return run_until([this] { return !screen->is_animating(); });
    }
    // Plays a legal move by a drag and waits for the move to finish.
    void play_move() {
        auto [a, b] = legal_move();
        drag_cells(a, b);
        ASSERT_TRUE(run_until_idle());
    }
    // The profiles as the device holds them.
    Accounts stored() const {
        Accounts read(accounts->path());
        read.load();
        return read;
    }

    std::filesystem::path dir;
    std::shared_ptr<Accounts> accounts;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<Account> account;
    GameController* screen = nullptr;
    int saves = 0;
};
