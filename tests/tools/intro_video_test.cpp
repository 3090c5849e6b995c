// The packaged intro as the build draws it, and its tool run without the art it needs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/video/theora_decoder.h"
#include "scripts/play/splash_screen.h"

namespace fs = std::filesystem;

namespace {

const std::string INTRO = PROJECT_DATA_DIR "/" + std::string(SplashScreen::VIDEO_PATH);

// Averages the three channels over every 16th pixel in both directions, giving 0 for black and 255
// for white. The divisor equals the number of samples when both sides are multiples of 16: a 32 x
// 32 frame has four.
int brightness(const engine::Image& frame) {
    long sum = 0;
    for (int y = 0; y < frame.height(); y += 16)
        for (int x = 0; x < frame.width(); x += 16) {
            engine::Rgba8 p = frame.pixel(x, y);
            sum += p.r + p.g + p.b;
        }
    return int(sum / (3L * (frame.width() / 16) * (frame.height() / 16)));
}

TEST(IntroVideo, APortraitVideoOfFourToSixSecondsThatFadesInFromBlack) {
    ASSERT_TRUE(fs::exists(INTRO)) << "the build draws the intro video into assets/";
    EXPECT_LT(fs::file_size(INTRO), 3u * 1024 * 1024);
    auto video = engine::TheoraDecoder::open(INTRO);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->width(), int(SplashScreen::VIDEO_SIZE.x));
    EXPECT_EQ(video->height(), int(SplashScreen::VIDEO_SIZE.y));
    // One divided by the frame duration is the frame rate, which must lie between 24 and 30 a
    // second.
    EXPECT_GE(1 / video->frame_duration(), 24);
    EXPECT_LE(1 / video->frame_duration(), 30);
    // Both values stay -1 until their frame is reached. A video of 60 frames or fewer therefore
    // fails the check on the middle brightness.
    int frames = 0, first = -1, middle = -1;
    engine::Image frame;
    while (video->advance()) {
        // Only these two frames are converted; the others are just decoded and counted. Frame 60
        // comes at 2.5 seconds at 24 frames a second and at 2 seconds at 30, well after the
        // fade-in.
        if (frames == 0 || frames == 60) {
            video->convert(frame);
            (frames == 0 ? first : middle) = brightness(frame);
        }
        ++frames;
    }
    double seconds = frames * video->frame_duration();
    EXPECT_GE(seconds, 4);
    EXPECT_LE(seconds, 6);
    EXPECT_LT(first, 24);
    EXPECT_GT(middle, 40);
}

TEST(IntroVideo, TheToolWithoutTheArtFailsInOneLineAndWritesNothing) {
    fs::path scratch = fs::temp_directory_path() / ("video_intro_tool_" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    // The assets folder exists but is empty, so the failure comes from the missing art and not
    // from a missing folder.
    fs::create_directories(scratch / "assets");
    std::string out = (scratch / "out.txt").string(), err = (scratch / "err.txt").string();
    std::string cmd = "ART_PROJECT_DIR='" + scratch.string() +
                      "' ASAN_OPTIONS=detect_leaks=0 '" TOOLS_DIR "/make_intro_video' >'" + out + "' 2>'" + err + "'";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    std::ifstream f(err);
    std::stringstream read;
    read << f.rdbuf();
    const std::string text = read.str();
    EXPECT_NE(text.find("cannot load the start menu art"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists(scratch / "assets/splash.ogv"));
    fs::remove_all(scratch);
}

}  // namespace
