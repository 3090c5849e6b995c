// The program's first frames as a player sees them, through the root and as the players'
// build: the intro, the start menu and the map, in English, German and Japanese.

#include <filesystem>

#include "tests/game/shell/app_fixture.h"
#include "engine/render/canvas.h"
#include "engine/render/render_target.h"
#include "engine/core/tree_renderer.h"
#include "scripts/player/accounts.h"
#include "scripts/play/settings_popup.h"
#include "scripts/play/splash_screen.h"
#include "scripts/shell/level_map.h"
#include "scripts/shell/player_picker.h"
#include "scripts/store/account_banner.h"
#include "tests/support/build_features.h"
#include "tests/support/picture_checks.h"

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

    BuildFeatures as_players{BuildFeatures::PLAYERS};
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
        const engine::Image intro = shoot(std::string("intro_") + language);
        // The video fills the screen: hardly a pixel of the clear colour shows.
        EXPECT_TRUE(picture::mostly(
            intro, picture::window(intro), [](engine::Rgba8 p) { return p.a == 255 && p.r + p.g + p.b > 24; }, 0.95f));
        click({270, 480});
        frames(3);
        StartMenu* menu = shown<StartMenu>();
        ASSERT_NE(menu, nullptr);
        const engine::Image menu_shot = shoot(std::string("menu_") + language);
        // The sign-in pill red and the new-player pill green, both whole inside the window.
        for (engine::Button* pill : {menu->login_button, menu->create_button}) {
            const engine::PixelRect box = picture::pixels_of(pill->global_rect(), 1);
            EXPECT_TRUE(picture::lies_inside(box, picture::window(menu_shot)));
            const engine::PixelRect top_band{box.x + box.width / 8, box.y + box.height / 6, box.width * 3 / 4,
                                             box.height / 8};
            EXPECT_TRUE(
                picture::mostly(menu_shot, top_band, pill == menu->login_button ? picture::is_red : picture::is_green));
        }
        restart();

        accounts->set_active(guest);
        start();
        ASSERT_NE(shown<LevelMap>(), nullptr);
        EXPECT_EQ(shown<LevelMap>()->whats_new_button(), nullptr);
        pump_for(0.5);  // the leaderboard answers; the frontier scrolls into view
        const engine::Image map = shoot(std::string("map_") + language);
        // The player's strip hangs whole inside the window, in its warm wood.
        AccountBanner* banner = shown<LevelMap>()->top_panel();
        ASSERT_NE(banner, nullptr);
        const engine::PixelRect strip = picture::pixels_of(banner->global_rect(), 1);
        EXPECT_TRUE(picture::lies_inside(strip, picture::window(map)));
        EXPECT_TRUE(picture::mostly(map, strip, picture::is_warm, 0.4f));
        restart();
    }
}

// The player picker the root opens over the map's settings hides them: below the picker's
// panel the picture is the same as with the picker over the bare map, in any language; closing
// the picker shows the settings again.
TEST_F(AppScreenshotTest, PickerOverTheMapSettingsHidesThem) {
    auto guest = accounts->create_or_login(Account::GUEST_EMAIL);
    guest->current_level = 3;  // past the first level: the map
    for (const char* language : {"en", "de", "ja"}) {
        SCOPED_TRACE(language);
        settings->locale = language;
        accounts->set_active(guest);
        start();
        LevelMap* map = shown<LevelMap>();
        ASSERT_NE(map, nullptr);
        map->open_settings();
        frames(3);
        SettingsPopup* popup = map->settings_popup();
        ASSERT_NE(popup, nullptr);
        const engine::Rect2 settings_panel = popup->panel()->global_rect();
        click(popup->switch_user_button->global_rect().center());
        frames(3);
        PlayerPicker* picker = app->switch_picker();
        ASSERT_NE(picker, nullptr);
        const engine::Image over_settings = shoot(std::string("picker_over_settings_") + language);
        EXPECT_FALSE(popup->is_visible_in_tree());
        const engine::Rect2 upper = picker->panel()->global_rect();
        ASSERT_GT(settings_panel.end().y, upper.end().y + 20);  // the settings' pills would show there
        click(picker->close_button->global_rect().center());
        frames(3);
        EXPECT_TRUE(popup->is_visible_in_tree());

        popup->closed.emit();
        frames(2);
        map->switch_user_requested.emit();
        frames(3);
        const engine::Image over_map = shoot(std::string("picker_over_map_") + language);
        const engine::PixelRect below =
            picture::clipped(picture::pixels_of({{settings_panel.position.x, upper.end().y + 6},
                                                 {settings_panel.size.x, settings_panel.end().y - upper.end().y - 12}},
                                                1),
                             over_map);
        int differ = 0;
        for (int y = below.y; y < below.y + below.height; ++y)
            for (int x = below.x; x < below.x + below.width; ++x)
                differ += picture::differs(over_settings.pixel(x, y), over_map.pixel(x, y), 12);
        EXPECT_LT(differ, below.width * below.height / 50) << "the settings show below the picker";
        restart();
    }
}

}  // namespace
