// The program's first frames as a player sees them, through the root: the intro, the start
// menu and the map, in English, German and Japanese.

#include <filesystem>

#include "tests/game/shell/app_fixture.h"
#include "engine/render/canvas.h"
#include "engine/render/render_target.h"
#include "engine/core/src/tree_renderer.h"
#include "scripts/player/accounts.h"
#include "scripts/play/splash_screen.h"

namespace {

class AppScreenshotTest : public AppRootTest {
protected:
    engine::Image shoot(const std::string& name) {
        auto target = engine::RenderTarget::create({.width = 540, .height = 960, .samples = 4});
        EXPECT_TRUE(target);
        if (!target) return {};
        renderer.begin_frame(*target, {{1, 0}, {0, 1}, {0, 0}});
        engine::render_tree(tree.root(), renderer.canvas());
        renderer.end_frame();
        engine::Image image = target->read_pixels();
        std::filesystem::create_directories(SCREENSHOT_DIR);
        image.save_png(std::string(SCREENSHOT_DIR) + "/app_" + name + ".png");
        return image;
    }
    void restart() {
        tree.root().remove_child(*app);
        app = nullptr;
    }
};

TEST_F(AppScreenshotTest, FirstFramesInThreeLanguages) {
    auto guest = accounts->create_or_login(Account::GUEST_EMAIL);
    guest->current_level = 3;
    for (const char* language : {"en", "de", "ja"}) {
        SCOPED_TRACE(language);
        settings->locale = language;
        settings->splash_seen = false;
        accounts->clear_active();
        start(false);
        frames(30);  // half a second of the intro
        ASSERT_NE(shown<SplashScreen>(), nullptr);
        shoot(std::string("intro_") + language);
        click({270, 480});
        frames(3);
        ASSERT_NE(shown<StartMenu>(), nullptr);
        shoot(std::string("menu_") + language);
        restart();

        accounts->set_active(guest);
        start();
        ASSERT_NE(shown<LevelMap>(), nullptr);
        pump_for(0.5);  // the leaderboard answers; the frontier scrolls into view
        shoot(std::string("map_") + language);
        restart();
    }
}

}  // namespace
