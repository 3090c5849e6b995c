// Every packaged texture that the game names exists after the build and loads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/image/image.h"

namespace {

std::vector<std::string> manifest_paths() {
    std::ifstream f(PROJECT_DATA_DIR "/assets/manifest.txt");
    std::vector<std::string> paths;
    std::string line;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Extraction skips leading blanks and stops at any white space, so tabs may separate the
        // path from what follows.
        std::istringstream words(line);
        std::string path;
        words >> path;
        paths.push_back(path);
    }
    return paths;
}

}  // namespace

TEST(Manifest, EveryTextureLoadsAtASensibleSize) {
    auto paths = manifest_paths();
    // A missing or empty manifest would let the loop below pass without checking anything.
    ASSERT_GT(paths.size(), 60u);
    for (const auto& p : paths) {
        engine::LogCapture quiet;
        auto img = engine::Image::load(PROJECT_DATA_DIR "/" + p);
        // Stops the test at the first texture that fails to load, as the checks after it read
        // through the result.
        ASSERT_TRUE(img) << p;
        EXPECT_GE(std::min(img->width(), img->height()), 24) << p;
        EXPECT_LE(std::max(img->width(), img->height()), 2400) << p;
        bool visible = false;
        // Looks at every second pixel both ways and stops at the first nearly opaque one, which is
        // enough to catch a picture that came out blank.
        for (int y = 0; y < img->height() && !visible; y += 2)
            for (int x = 0; x < img->width() && !visible; x += 2) visible = img->pixel(x, y).a > 200;
        EXPECT_TRUE(visible) << p;
    }
}

TEST(Manifest, CatSetsShareOneSizeAndTheFrameCarriesItsBorders) {
    for (const char* set : {"assets/cats/cat_%d.png", "assets/cats/v2/cat_%d.png", "assets/cats/retro/cat_%d.png"}) {
        auto first = engine::Image::load(PROJECT_DATA_DIR "/" + engine::format(set, 0));
        ASSERT_TRUE(first) << set;
        for (int i = 1; i < 5; ++i) {
            auto cat = engine::Image::load(PROJECT_DATA_DIR "/" + engine::format(set, i));
            ASSERT_TRUE(cat);
            EXPECT_EQ(cat->width(), first->width()) << set;
            // Cats 1 to 4 must be square and as wide as cat 0, so they can stand in for each other
            // on the board.
            EXPECT_EQ(cat->width(), cat->height()) << set;
        }
    }
    // The popup frame's nine-patch needs a wood border of 49 px and a 194 px top band.
    auto frame = engine::Image::load(PROJECT_DATA_DIR "/assets/ui/intro_frame.png");
    ASSERT_TRUE(frame);
    // The fixed parts take 97 px across and 258 px down; more than 100 px must be left each way
    // for the middle.
    EXPECT_GT(frame->width(), 49 + 48 + 100);
    EXPECT_GT(frame->height(), 194 + 64 + 100);
    auto bar = engine::Image::load(PROJECT_DATA_DIR "/assets/ui/map_topbar.png");
    ASSERT_TRUE(bar);
    // The cast avoids integer division, which would give 0 for a bar wider than it is high.
    EXPECT_NEAR(double(bar->height()) / bar->width(), 0.35, 0.02);
    EXPECT_EQ(bar->pixel(2, 2).a, 0);
    EXPECT_EQ(bar->pixel(bar->width() / 2, 12).a, 255);
}

// Colour-blind players tell the cats apart by shape: no two silhouettes of a set (alpha
// masks) overlap almost entirely.
TEST(Manifest, TheFiveCatsDifferInSilhouette) {
    for (const char* set : {"assets/cats/cat_%d.png", "assets/cats/v2/cat_%d.png", "assets/cats/retro/cat_%d.png"}) {
        std::vector<engine::Image> cats;
        for (int i = 0; i < 5; ++i) cats.push_back(*engine::Image::load(PROJECT_DATA_DIR "/" + engine::format(set, i)));
        // Starting b at a + 1 compares each of the ten pairs once and never a cat with itself.
        for (int a = 0; a < 5; ++a)
            for (int b = a + 1; b < 5; ++b) {
                int both = 0, either = 0;
                // One pair of loops serves both pictures, which relies on all cats of a set having
                // the same size.
                for (int y = 0; y < cats[a].height(); ++y)
                    for (int x = 0; x < cats[a].width(); ++x) {
                        bool in_a = cats[a].pixel(x, y).a > 127, in_b = cats[b].pixel(x, y).a > 127;
                        // Each bool adds 0 or 1, so these count the pixels in both shapes and in
                        // at least one of them.
                        both += in_a && in_b;
                        either += in_a || in_b;
                    }
                // Shared area over joint area: 960 of 1000 pixels gives 0.96 and passes, 970 gives
                // 0.97 and fails. Identical shapes would give 1.
                EXPECT_LT(double(both) / either, 0.97)
                    << set << " cats " << a << " and " << b << ": " << double(both) / either;
            }
    }
}
