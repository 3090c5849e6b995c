// The intro video screen: it finishes exactly once (end, skip, or no file), covers the
// window with the video cut evenly on one axis, and keeps its hint clear of the home bar.
#include "scripts/play/splash_screen.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/button.h"
#include "engine/base/log.h"
#include "scripts/locale/locale.h"
#include "tests/support/pretend_notch.h"
#include "tests/support/video_fixture.h"

namespace {

class SplashScreenTest : public video_test::VideoTest {
protected:
    SplashScreen& add_splash(const std::string& path) {
        auto splash = std::make_unique<SplashScreen>();
        splash->video_path = path;
        splash->finished.connect([this] { ++finished; });
        SplashScreen& ref = root->add_child(std::move(splash));
        return ref;
    }
    // Nearly every pixel differs from the fixture's backdrop: the video fills the screen.
    static ::testing::AssertionResult covers_the_screen(const engine::Image& shot) {
        constexpr engine::Rgba8 BACKDROP{0x8a, 0x5a, 0x3b, 255};
        return picture::mostly(
            shot, picture::window(shot), [](engine::Rgba8 p) { return picture::differs(p, BACKDROP, 6); }, 0.95f);
    }
    // Half a second of two solid frames at 4 fps.
    std::string short_video() { return write_solid_video("short.ogv", {{200, 80, 60, 255}, {60, 80, 200, 255}}, 4); }
    static engine::VideoPlayer& player_of(SplashScreen& splash) {
        return *splash.get_node<engine::VideoPlayer>("Video");
    }

    int finished = 0;
};

TEST_F(SplashScreenTest, WithoutTheFileItFinishesAfterOneFrameUnasked) {
    engine::LogCapture log;
    add_splash((dir / "none.ogv").string());
    EXPECT_EQ(finished, 0);
    frame();
    EXPECT_EQ(finished, 1);
    frame(10);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(log.entries().empty());  // a build without the video is not an error
}

TEST_F(SplashScreenTest, OneTapFinishesOnceAndStopsTheVideo) {
    auto& splash = add_splash(short_video());
    frame();
    ASSERT_TRUE(player_of(splash).is_playing());
    click({270, 480});
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player_of(splash).is_playing());
    click({100, 100});
    press({300, 900}, 0, 3);  // any button
    frame(60);                // past the video's own end
    EXPECT_EQ(finished, 1);
}

TEST_F(SplashScreenTest, TheVideosEndFinishesOnceAndTapsAfterChangeNothing) {
    add_splash(short_video());
    frame(29);  // 0.483 s of 0.5
    EXPECT_EQ(finished, 0);
    frame(2);
    EXPECT_EQ(finished, 1);
    click({270, 480});
    EXPECT_EQ(finished, 1);
}

TEST_F(SplashScreenTest, AnyPressFinishesTouchAndOtherMouseButtons) {
    struct Case {
        int pointer, button;
    };
    for (Case c : {Case{0, 1}, Case{0, 2}, Case{0, 3}, Case{1, 1}, Case{2, 1}}) {
        finished = 0;
        auto& splash = add_splash(short_video());
        frame();
        press({200, 300}, c.pointer, c.button);
        EXPECT_EQ(finished, 1) << "pointer " << c.pointer << " button " << c.button;
        release({200, 300}, c.pointer, c.button);
        splash.queue_free();
        frame();
    }
}

TEST_F(SplashScreenTest, AVideoThatFailsToDecodeFinishesAfterOneFrameLikeAMissingOne) {
    const std::string text = "no video here";
    engine::LogCapture log;
    auto& splash = add_splash(write("broken.ogv", {text.begin(), text.end()}));
    EXPECT_EQ(finished, 0);
    frame();
    EXPECT_EQ(finished, 1);  // no black screen waiting for a tap
    EXPECT_FALSE(player_of(splash).has_video());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "TheoraDecoder.open"));
    click({270, 480});
    frame(10);
    EXPECT_EQ(finished, 1);
}

TEST_F(SplashScreenTest, NothingBehindItReceivesATap) {
    auto& button = add(std::make_unique<engine::Button>("Behind"), {200, 400}, {140, 80});
    int behind = 0;
    button.pressed.connect([&] { ++behind; });
    add_splash(short_video());
    frame();
    click(center_of(button));
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(finished, 1);
}

// The video covers the view: scaled to the longer fit, centred, cut evenly on one axis.
TEST_F(SplashScreenTest, TheVideoCoversTheWindowAndIsCutEvenly) {
    struct Case {
        engine::Vec2 view;  // canvas units
        float k;            // expected scale from video pixels to units
    };
    // A 1080x2340 window shows 540x1170 units; a landscape window fills the width.
    for (Case c : {Case{{540, 960}, 0.5f}, Case{{540, 1170}, 1170.0f / 1920}, Case{{960, 540}, 960.0f / 1080},
                   Case{{600, 960}, 600.0f / 1080}}) {
        tree->set_visible_size(c.view);
        auto& splash = add_splash(short_video());
        frame();
        auto& player = player_of(splash);
        EXPECT_EQ(splash.size(), c.view);
        EXPECT_NEAR(player.size().x, 1080 * c.k, 0.01) << c.view.x << "x" << c.view.y;
        EXPECT_NEAR(player.size().y, 1920 * c.k, 0.01);
        engine::Rect2 shown = player.global_rect();
        EXPECT_NEAR(-shown.position.x, shown.end().x - c.view.x, 0.01) << "equal strips left and right";
        EXPECT_NEAR(-shown.position.y, shown.end().y - c.view.y, 0.01) << "equal strips top and bottom";
        EXPECT_GE(std::min(-shown.position.x, -shown.position.y), -0.01f);
        splash.queue_free();
        frame();
    }
    tree->set_visible_size({540, 960});
}

TEST_F(SplashScreenTest, ItRefitsWhenTheWindowChanges) {
    auto& splash = add_splash(short_video());
    frame();
    tree->set_visible_size({540, 1170});
    frame();
    EXPECT_EQ(splash.size(), (engine::Vec2{540, 1170}));
    EXPECT_NEAR(player_of(splash).size().y, 1170, 0.01);
    EXPECT_NEAR(player_of(splash).global_rect().center().x, 270, 0.01);
    tree->set_visible_size({540, 960});
}

TEST_F(SplashScreenTest, TheSkipHintSitsBottomRightAboveTheHomeBar) {
    for (int inset : {0, 34}) {
        PretendNotch home_bar({540, 960}, 0, inset);
        auto& splash = add_splash(short_video());
        frame(2);
        auto* hint = splash.get_node<engine::Label>("SkipHint");
        ASSERT_TRUE(hint);
        EXPECT_EQ(hint->text(), "SPLASH_SKIP");
        EXPECT_EQ(hint->mouse_filter(), engine::CanvasItem::MouseFilter::Ignore);
        engine::Rect2 r = hint->global_rect();
        EXPECT_GT(r.size.x, 20);
        EXPECT_NEAR(r.end().x, 540 - 16, 0.5);
        EXPECT_NEAR(r.end().y, 960 - 16 - inset, 0.5);
        splash.queue_free();
        frame();
    }
}

TEST_F(SplashScreenTest, TheSkipHintIsTranslatedAndFollowsTheLanguage) {
    Locale::install();
    Locale::apply("en");
    auto& splash = add_splash(short_video());
    frame();
    auto* hint = splash.get_node<engine::Label>("SkipHint");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->shown_text(), "Tap to skip");
    Locale::apply("de");
    frame();
    EXPECT_EQ(hint->shown_text(), "Überspringen");
    Locale::apply("en");
}

// The packaged intro half-way through, with the skip hint, as the player sees it.
TEST_F(SplashScreenTest, ScreenshotOfTheIntroMidPlay) {
    ASSERT_TRUE(std::filesystem::exists(PROJECT_DATA_DIR "/" + std::string(SplashScreen::VIDEO_PATH)))
        << "the build draws the intro video into assets/";
    Locale::install();
    Locale::apply("en");
    SplashScreen& splash = add_splash(PROJECT_DATA_DIR "/" + std::string(SplashScreen::VIDEO_PATH));
    frame();
    tree->update(2.6);  // skipped frames are decoded, not converted
    frame();
    EXPECT_EQ(finished, 0);
    engine::Image shot = shoot_as("video_splash_midplay", {540, 960});
    // Drawn over the whole screen: no backdrop colour of the fixture shows, and the hint
    // shows whole in the window.
    EXPECT_TRUE(covers_the_screen(shot));
    auto* hint = splash.get_node<engine::Label>("SkipHint");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(shows_in_window(*hint));
}

// A 1080x2340 phone with a home bar: the video fills the height, cut evenly at the sides.
TEST_F(SplashScreenTest, ScreenshotOnATallPhoneWithAHomeBar) {
    ASSERT_TRUE(std::filesystem::exists(PROJECT_DATA_DIR "/" + std::string(SplashScreen::VIDEO_PATH)));
    Locale::install();
    Locale::apply("en");
    PretendNotch home_bar({540, 1170}, 0, 34);
    tree->set_visible_size({540, 1170});
    SplashScreen& splash = add_splash(PROJECT_DATA_DIR "/" + std::string(SplashScreen::VIDEO_PATH));
    frame();
    tree->update(3.2);
    frame();
    const engine::Image shot = shoot_as("video_splash_tall", {540, 1170});
    EXPECT_TRUE(covers_the_screen(shot));
    // The hint keeps above the home bar.
    auto* hint = splash.get_node<engine::Label>("SkipHint");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(picture::lies_inside(ink_box_of(*hint), {0, 0, 1080, (1170 - 34) * 2}));
    tree->set_visible_size({540, 960});
    EXPECT_EQ(finished, 0);
}

}  // namespace
