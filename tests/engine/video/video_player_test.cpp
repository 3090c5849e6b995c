// The video control on the fixed clock: frames follow the frame loop, the end is signalled
// once, and a file that cannot be played leaves an empty player.
#include "engine/video/video_player.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "tests/support/video_fixture.h"

namespace {

using video_test::channel_gap;

constexpr int TOLERANCE = 10;
const engine::Rgba8 RED{230, 40, 40, 255}, GREEN{40, 200, 70, 255}, BLUE{40, 70, 220, 255};

class VideoPlayerTest : public video_test::VideoTest {
protected:
    // Three frames at 10 fps: 0.3 s of red, green, blue.
    engine::VideoPlayer& add_player() {
        auto& player = add(std::make_unique<engine::VideoPlayer>(), {0, 0}, {96, 64});
        EXPECT_TRUE(player.load(write_solid_video("rgb.ogv", {RED, GREEN, BLUE}, 10)));
        player.finished.connect([this] { ++finished; });
        return player;
    }
    static engine::Rgba8 shown(const engine::VideoPlayer& player) { return player.frame().pixel(24, 16); }

    int finished = 0;
};

TEST_F(VideoPlayerTest, FramesFollowTheClockAndTheEndIsSignalledOnce) {
    auto& player = add_player();
    EXPECT_FALSE(player.is_playing());
    player.play();
    EXPECT_TRUE(player.is_playing());
    EXPECT_LE(channel_gap(shown(player), RED), TOLERANCE);
    frame(5);  // 0.083 s
    EXPECT_LE(channel_gap(shown(player), RED), TOLERANCE);
    frame(2);  // 0.117 s: the second frame is due
    EXPECT_LE(channel_gap(shown(player), GREEN), TOLERANCE);
    frame(6);  // 0.217 s
    EXPECT_LE(channel_gap(shown(player), BLUE), TOLERANCE);
    frame(4);  // 0.283 s: the last frame is still up
    EXPECT_TRUE(player.is_playing());
    EXPECT_EQ(finished, 0);
    frame(2);  // 0.317 s: past the end
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(finished, 1);
    EXPECT_LE(channel_gap(shown(player), BLUE), TOLERANCE);
    frame(30);
    EXPECT_EQ(finished, 1);
}

TEST_F(VideoPlayerTest, ALongFrameJumpsToTheFrameDue) {
    auto& player = add_player();
    player.play();
    tree->update(0.25);
    EXPECT_LE(channel_gap(shown(player), BLUE), TOLERANCE);
    EXPECT_EQ(finished, 0);
    tree->update(1.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(VideoPlayerTest, StopHaltsWithoutSignallingAndPlayStartsOver) {
    auto& player = add_player();
    player.play();
    frame(8);
    player.stop();
    EXPECT_FALSE(player.is_playing());
    frame(60);
    EXPECT_EQ(finished, 0);
    EXPECT_LE(channel_gap(shown(player), GREEN), TOLERANCE);
    player.play();
    EXPECT_LE(channel_gap(shown(player), RED), TOLERANCE);
    frame(20);
    EXPECT_EQ(finished, 1);
    player.play();  // again after the end
    EXPECT_TRUE(player.is_playing());
    EXPECT_LE(channel_gap(shown(player), RED), TOLERANCE);
}

TEST_F(VideoPlayerTest, AFileThatIsNoVideoLeavesThePlayerEmpty) {
    const std::string text = "not a video";
    const std::string cases[] = {(dir / "missing.ogv").string(), write("text.ogv", {text.begin(), text.end()})};
    for (const auto& path : cases) {
        auto& player = add(std::make_unique<engine::VideoPlayer>(), {0, 0}, {96, 64});
        engine::LogCapture log;
        EXPECT_FALSE(player.load(path)) << path;
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "TheoraDecoder.open")) << path;
        EXPECT_FALSE(player.has_video());
        player.play();
        EXPECT_FALSE(player.is_playing());
        frame(3);
        EXPECT_TRUE(player.frame().empty());
        shoot_as("video_empty_player", {96, 64});  // draws nothing, and does not fail
        player.queue_free();
        frame();
    }
}

TEST_F(VideoPlayerTest, LoadingAnotherVideoReplacesTheOneShown) {
    auto& player = add_player();
    player.play();
    frame(3);
    ASSERT_TRUE(player.load(write_solid_video("blue.ogv", {BLUE}, 10, 20, 20)));
    EXPECT_FALSE(player.is_playing());
    player.play();
    EXPECT_EQ(player.frame().width(), 20);
    EXPECT_LE(channel_gap(player.frame().pixel(10, 10), BLUE), TOLERANCE);
    frame(7);
    EXPECT_EQ(finished, 1);
}

// The frame is drawn stretched over the control's rectangle.
TEST_F(VideoPlayerTest, TheFrameIsDrawnStretchedToTheControl) {
    auto& player = add(std::make_unique<engine::VideoPlayer>(), {20, 10}, {100, 60});
    ASSERT_TRUE(player.load(write_solid_video("green.ogv", {GREEN}, 10, 16, 16)));
    player.play();
    frame();
    engine::Image shot = shoot_as("video_stretched_frame", {140, 80}, engine::Color{0, 0, 0, 1});
    // The shot is at 2x: the control covers (40, 20) to (240, 140).
    for (auto [x, y] : {std::pair{44, 24}, {236, 136}, {140, 80}})
        EXPECT_LE(channel_gap(shot.pixel(x, y), GREEN), TOLERANCE) << x << "," << y;
    for (auto [x, y] : {std::pair{30, 80}, {250, 80}, {140, 10}, {140, 150}})
        EXPECT_LE(channel_gap(shot.pixel(x, y), {0, 0, 0, 255}), 2) << x << "," << y;
}

}  // namespace
