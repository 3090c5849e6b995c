#pragma once
// Shared set-up of the video tests: real Theora files made here with the encoder (solid
// colour frames or any pictures), written to a temporary folder of this test and process,
// over the kit fixture's off-screen GL context and fixed-clock scene tree.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/file_util.h"
#include "engine/image/image.h"
#include "tests/support/kit_fixture.h"
#include "tools/art_kit/theora_encoder.h"

namespace video_test {

inline engine::Image solid(int width, int height, engine::Rgba8 colour) { return engine::Image(width, height, colour); }

// The pictures as one Ogg Theora file at the best quality.
inline std::vector<uint8_t> encode(const std::vector<engine::Image>& frames, int fps) {
    art::TheoraEncoder encoder;
    EXPECT_TRUE(
        encoder.begin({.width = frames.at(0).width(), .height = frames.at(0).height(), .fps = fps, .quality = 63}));
    for (const auto& frame : frames) EXPECT_TRUE(encoder.add_frame(frame));
    return encoder.finish();
}

inline int channel_gap(engine::Rgba8 a, engine::Rgba8 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class VideoTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("video_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        KitTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::string path = (dir / name).string();
        EXPECT_TRUE(engine::write_file_atomic(path, bytes));
        return path;
    }
    // A video of one solid frame per colour.
    std::string write_solid_video(const std::string& name, const std::vector<engine::Rgba8>& colours, int fps,
                                  int width = 48, int height = 32) const {
        std::vector<engine::Image> frames;
        for (auto colour : colours) frames.push_back(solid(width, height, colour));
        return write(name, encode(frames, fps));
    }

    std::filesystem::path dir;
};

}  // namespace video_test
