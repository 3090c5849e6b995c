// The whole game end to end: the root on the real frame loop and SDL backend off-screen, a
// fresh user data folder and the real game server on loopback, driven only by SDL mouse,
// text and key events pushed through the backend's own event path. "Closing" the program
// destroys the loop and everything on it; "starting again" builds a new one over the same
// folder, as a new process would find it.

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/base/os.h"
#include "engine/core/main_loop.h"
#include "engine/platform/sdl_backend.h"
#include "engine/render/renderer.h"
#include "engine/ui/check_box.h"
#include "engine/ui/line_edit.h"
#include "scripts/net/app_store_listing.h"
#include "scripts/play/board_view.h"
#include "scripts/play/game_controller.h"
#include "scripts/play/intro_card.h"
#include "scripts/play/result_panel.h"
#include "scripts/play/settings_popup.h"
#include "scripts/play/splash_screen.h"
#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/player/game_identity.h"
#include "scripts/player/settings.h"
#include "scripts/shell/app.h"
#include "scripts/shell/auth_screen.h"
#include "scripts/shell/level_map.h"
#include "scripts/shell/start_menu.h"
#include "tests/game/play/game_fixture.h"
#include "tests/support/build_features.h"
#include "tests/support/server_process.h"
#include "tests/support/wait_bound.h"
#include "tests/support/game_logic_peer.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* EMAIL = "runner@example.com";
constexpr const char* PASSWORD = "correct horse";

class AppRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cats_run_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        server = std::make_unique<ServerProcess>((dir / "game.db").string());
        ASSERT_TRUE(server->start());
        GameIdentity::install();
        as_players.emplace(BuildFeatures::PLAYERS);  // the run is shown as players get it
        AppStoreListing::install();
        engine::OS::set_cmdline_args({"--server=" + server->base_url()});
        engine::OS::set_user_data_dir((dir / "data").string());
        fs::create_directories(SCREENSHOT_DIR);
    }
    void TearDown() override {
        close();
        server.reset();
        engine::OS::set_user_data_dir("");
        fs::remove_all(dir);
    }

    // A start of the program: a window, the root as its first screen, one frame.
    void start() {
        loop = std::make_unique<engine::MainLoop>(engine::make_sdl_backend());
        ASSERT_TRUE(
            loop->open({.window = {.title = GameIdentity::TITLE, .fit_screen = true, .offscreen = true, .vsync = false},
                        .clock = engine::MainLoop::Clock::Fixed,
                        .audio = false}));
        auto made = std::make_unique<App>();
        // Every run deals the same boards.
        made->game_screen_factory = [deal = made->game_screen_factory](App& root, std::shared_ptr<Account> account,
                                                                       const Services& services, int level) {
            Services seeded = services;
            seeded.round_seed = 1;
            return deal(root, std::move(account), seeded, level);
        };
        app = &loop->tree().root().add_child(std::move(made));
        loop->step();
    }
    void close() {
        app = nullptr;
        loop.reset();
    }

    // Frames until `done` (bounded); the server answers meanwhile.
    bool pump(const std::function<bool()>& done) {
        for (WaitBound bound; !done() && bound.more();) loop->step();
        return done();
    }
    template <class T>
    T* shown() const {
        return dynamic_cast<T*>(app->screen());
    }

    // --- Events, as the platform delivers them
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void mouse(Uint32 type, engine::Vec2 canvas) {
        const engine::Vec2 px = canvas * loop->scale();
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = int(px.x);
            e.motion.y = int(px.y);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = int(px.x);
            e.button.y = int(px.y);
        }
        push(e);
    }
    void tap(engine::Vec2 canvas) {
        mouse(SDL_MOUSEBUTTONDOWN, canvas);
        mouse(SDL_MOUSEBUTTONUP, canvas);
        loop->step();
        loop->step();
    }
    void tap(const engine::Control* control) {
        ASSERT_NE(control, nullptr);
        tap(control->global_rect().center());
    }
    void drag(engine::Vec2 from, engine::Vec2 to) {
        mouse(SDL_MOUSEBUTTONDOWN, from);
        for (int i = 1; i <= 4; ++i) mouse(SDL_MOUSEMOTION, from + (to - from) * (float(i) / 4));
        mouse(SDL_MOUSEBUTTONUP, to);
        loop->step();
    }
    void type(const std::string& text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        ASSERT_LT(text.size(), sizeof e.text.text);
        std::memcpy(e.text.text, text.c_str(), text.size() + 1);
        push(e);
        loop->step();
    }
    void key(SDL_Keycode code) {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = code;
            push(e);
        }
        loop->step();
    }
    void type_into(engine::LineEdit* field, const std::string& text) {
        tap(field);  // focus: the loop turns text input on for the next frame
        type(text);
        EXPECT_EQ(field->text(), text);
    }

    // A picture of the screen shown, which a player's build shows without developer controls.
    void screenshot(const std::string& name) {
        if (auto* game = shown<GameController>()) {
            EXPECT_EQ(game->test_button(), nullptr) << name;
        }
        if (auto* map = shown<LevelMap>()) {
            EXPECT_EQ(map->whats_new_button(), nullptr) << name;
        }
        loop->step();
        engine::Backend& b = loop->backend();
        loop->renderer()
            ->capture_framebuffer(b.drawable_width(), b.drawable_height())
            .save_png(std::string(SCREENSHOT_DIR) + "/app_run_" + name + ".png");
    }

    // A legal swap found by the rules' own test, dragged through the view.
    void drag_a_legal_move(GameController& game) {
        GameLogic& rules = *game.logic;
        for (int y = 0; y < Board::HEIGHT; ++y)
            for (int x = 0; x < Board::WIDTH; ++x)
                for (Cell d : {Cell{1, 0}, Cell{0, 1}}) {
                    const Cell a{x, y}, b{x + d.x, y + d.y};
                    if (b.x >= Board::WIDTH || b.y >= Board::HEIGHT || !GameLogicPeer::is_legal_swap(rules, a, b))
                        continue;
                    drag(game.view()->cell_global_center(a), game.view()->cell_global_center(b));
                    return;
                }
        ADD_FAILURE() << "no legal move";
    }
    // Plays the level shown until it is won, retrying a lost round; the won panel stays up.
    void win_the_level(GameController& game) {
        constexpr int ROUNDS = 6, MOVE_CAP = 60;
        ASSERT_TRUE(pump([&] { return game.intro_card() != nullptr; }));
        screenshot("game_intro_card");
        tap(first_button(*game.intro_card()));
        bool shot = false;
        for (int round = 0; round < ROUNDS && game.logic->status != GameLogic::Status::WON; ++round) {
            for (int move = 0; move < MOVE_CAP && game.logic->status == GameLogic::Status::PLAYING; ++move) {
                drag_a_legal_move(game);
                ASSERT_TRUE(pump([&] { return !game.is_animating(); }));
                if (!shot) screenshot("game_after_a_move");
                shot = true;
            }
            ASSERT_TRUE(pump([&] { return game.result_panel() != nullptr; }));
            if (game.logic->status == GameLogic::Status::WON) break;
            tap(first_button(*game.result_panel()));  // retry
            ASSERT_TRUE(pump([&] { return game.intro_card() != nullptr; }));
            tap(first_button(*game.intro_card()));
        }
        ASSERT_EQ(game.logic->status, GameLogic::Status::WON);
    }

    std::shared_ptr<Account> stored_active() const {
        Accounts stored;
        stored.load();
        return stored.get_active();
    }

    // The map resumed for the account at level 2, with no sign-in asked for on the way.
    void expect_resumed_to_the_map(const std::string& shot, int64_t fish) {
        bool asked = false, intro = false;
        ASSERT_TRUE(pump([&] {
            intro = intro || shown<SplashScreen>();
            asked = asked || app->sign_in_overlay() || (shown<StartMenu>() && shown<StartMenu>()->auth_popup());
            return shown<LevelMap>() != nullptr;
        }));
        EXPECT_FALSE(intro);
        EXPECT_FALSE(asked);
        LevelMap* map = shown<LevelMap>();
        EXPECT_EQ(map->account()->email, EMAIL);
        EXPECT_EQ(map->account()->current_level, 1);
        EXPECT_EQ(map->account()->total_fish, fish);
        EXPECT_EQ(map->node_state(0), "completed");
        EXPECT_EQ(map->node_state(1), "current");
        loop->run_frames(30);
        screenshot(shot);
    }

    fs::path dir;
    std::optional<BuildFeatures> as_players;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<engine::MainLoop> loop;
    App* app = nullptr;
};

TEST_F(AppRunTest, FirstStartSignUpWinLevelOneThenResumeOnlineAndOffline) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driver_allocations;  // the GL driver's blocks outlive SDL's unload of it
#endif
    // First start: the intro plays until a tap.
    start();
    ASSERT_NE(shown<SplashScreen>(), nullptr);
    loop->run_frames(20);
    ASSERT_NE(shown<SplashScreen>(), nullptr);
    screenshot("intro");
    tap(engine::Vec2{270, 480});
    ASSERT_TRUE(pump([&] { return shown<StartMenu>() != nullptr; }));
    Settings stored_settings(engine::OS::user_data_path("settings.cfg"));
    stored_settings.load();
    EXPECT_TRUE(stored_settings.splash_seen);
    loop->run_frames(30);
    screenshot("start_menu");

    // A new account typed into the sign-in popup; Enter in the password field sends it.
    StartMenu* menu = shown<StartMenu>();
    tap(menu->create_button);
    AuthScreen* auth = menu->auth_popup();
    ASSERT_NE(auth, nullptr);
    loop->run_frames(30);
    tap(auth->consent_check);
    ASSERT_TRUE(auth->consent_check->is_pressed());
    type_into(auth->email_field, EMAIL);
    type_into(auth->password_field, PASSWORD);
    screenshot("sign_up");
    key(SDLK_RETURN);

    // A new profile starts at level 1 in the game.
    engine::Ref<AuthScreen> popup(auth);
    ASSERT_TRUE(pump([&] { return shown<GameController>() != nullptr; }))
        << (popup ? popup->error_label->text() : "the popup closed");
    GameController& game = *shown<GameController>();
    EXPECT_EQ(game.current_level().index, 0);
    win_the_level(game);
    const int64_t fish = game.logic->score;
    loop->run_frames(120);
    screenshot("game_won");
    tap(first_button(*game.result_panel()));  // next
    EXPECT_EQ(game.current_level().index, 1);

    // Home through the game's settings: the map shows level 2 as the one to play.
    ASSERT_TRUE(pump([&] { return game.intro_card() != nullptr; }));
    tap(first_button(*game.intro_card()));
    tap(game.hud()->get_node<engine::Control>("GearRow/Gear"));
    ASSERT_NE(game.settings_popup(), nullptr);
    loop->run_frames(30);
    tap(game.settings_popup()->quit_button);
    ASSERT_TRUE(pump([&] { return shown<LevelMap>() != nullptr; }));
    EXPECT_EQ(shown<LevelMap>()->node_state(1), "current");
    loop->run_frames(30);
    screenshot("map_after_the_win");
    ASSERT_NE(stored_active(), nullptr);
    EXPECT_EQ(stored_active()->email, EMAIL);
    EXPECT_EQ(stored_active()->current_level, 1);
    close();

    // Started again: no intro, the stored session resumes to the map without a password.
    start();
    expect_resumed_to_the_map("map_resumed", fish);
    close();

    // And with the server gone, the same start reaches the same map offline.
    server->stop();
    start();
    expect_resumed_to_the_map("map_offline", fish);
    close();
}

}  // namespace
