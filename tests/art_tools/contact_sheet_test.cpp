// Quality pictures of the packaged art, for the eye: a contact sheet of every texture
// and a mock 9 x 9 board with every cat, obstacle and special.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/image.h"

using engine::Image;

namespace {

// A picture that cannot be loaded comes back as an empty Image, which place() skips, so each test
// decides whether that is a failure.
Image load(const std::string& rel) {
    engine::LogCapture quiet;
    auto img = Image::load(PROJECT_DATA_DIR "/" + rel);
    return img ? *img : Image();
}

// The image scaled to fit a side x side box (aspect kept), blended centred at (x, y).
void place(Image& canvas, const Image& img, int x, int y, int side, float opacity = 1.0f) {
    if (img.empty()) return;
    float k = std::min(float(side) / img.width(), float(side) / img.height());
    // The tighter side sets the scale: a 200 x 100 picture in a box of 50 gets k = 0.25 and
    // becomes 50 x 25. A very thin picture would be cut to 0 pixels, hence the minimum of 1.
    Image fit = img.resized(std::max(1, int(img.width() * k)), std::max(1, int(img.height() * k)));
    if (opacity < 1.0f)
        for (int j = 0; j < fit.height(); ++j)
            for (int i = 0; i < fit.width(); ++i) {
                auto p = fit.pixel(i, j);
                p.a = uint8_t(p.a * opacity);
                fit.set_pixel(i, j, p);
            }
    // (x, y) is the top left corner of the box, and half of the unused space goes before the
    // picture: 50 x 25 in a box of 50 lands 12 pixels lower.
    canvas.blend(fit, x + (side - fit.width()) / 2, y + (side - fit.height()) / 2);
}

// Takes the text up to the first space of each line that is neither empty nor starts with '#'; a
// line without a space is taken whole.
std::vector<std::string> manifest_paths() {
    std::ifstream f(PROJECT_DATA_DIR "/assets/manifest.txt");
    std::vector<std::string> paths;
    std::string line;
    while (std::getline(f, line))
        if (!line.empty() && line[0] != '#') paths.push_back(line.substr(0, line.find(' ')));
    return paths;
}

std::string screenshot(const char* name) {
    std::filesystem::create_directories(SCREENSHOT_DIR);
    return std::string(SCREENSHOT_DIR) + "/" + name;
}

}  // namespace

TEST(ArtReview, ContactSheetOfEveryTexture) {
    auto paths = manifest_paths();
    const int cell = 150, cols = 10;
    // Rounds up, so a partly filled last row gets its space: 23 paths give 32 / 10 = 3 rows.
    int rows = int(paths.size() + cols - 1) / cols;
    Image sheet(cols * cell, rows * cell, {122, 154, 138, 255});
    for (size_t i = 0; i < paths.size(); ++i) {
        Image img = load(paths[i]);
        // An EXPECT, so a missing texture is reported by its path and the rest of the sheet is
        // still drawn.
        EXPECT_FALSE(img.empty()) << paths[i];
        // Path 23 goes to column 3, row 2, at (456, 306), with 6 pixels free on each side of its
        // cell.
        place(sheet, img, int(i % cols) * cell + 6, int(i / cols) * cell + 6, cell - 12);
    }
    EXPECT_TRUE(sheet.save_png(screenshot("art_contact_sheet.png")));
}

TEST(ArtReview, MockBoardWithEveryPiece) {
    Image screen = load("assets/bg.png").resized(540, 960);
    // Only the background is required; another picture that fails to load is just absent from the
    // mock.
    ASSERT_FALSE(screen.empty());
    Image backing = load("assets/cell_backing.png"), ice = load("assets/cats/ice.png");
    Image flower = load("assets/ui/ice_flower.svg"), bloom = load("assets/ui/ice_flower_blue.svg");
    Image cube = load("assets/cats/ice_cube.png"), rainbow = load("assets/cats/rainbow.png");
    Image cookie = load("assets/ui/cookie.png"), spark = load("assets/ui/icons/sparkle.png");
    Image cats[5];
    for (int i = 0; i < 5; ++i) cats[i] = load(engine::format("assets/cats/cat_%d.png", i));
    // Nine tiles of 56 take 504 of the 540 pixels, which leaves 18 on the left.
    const int tile = 56, left = (540 - 9 * tile) / 2, top = 250;
    place(screen, load("assets/ui/step_tray.png"), 20, 40, 104);
    place(screen, load("assets/ui/goal_tray.png"), 215, 30, 110);
    place(screen, load("assets/ui/step_tray.png"), 416, 40, 104);
    place(screen, load("assets/ui/map_gear.png"), 30, 860, 64);
    place(screen, rainbow, 214, 860, 56);
    place(screen, load("assets/ui/reroll_icon.png"), 270, 862, 52);
    place(screen, load("assets/ui/booster_tag.png"), 236, 900, 40);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            int px = left + x * tile, py = top + y * tile;
            bool cookie_cell = x >= 6 && x <= 7 && y >= 6 && y <= 7;
            bool void_cell = (x == 0 || x == 8) && y == 8;
            if (void_cell) continue;
            place(screen, backing, px + 1, py + 1, tile - 2);
            // These four cells get their backing only. The cookie spans them all and is drawn
            // after the loops, as the backings of later cells would otherwise be painted over it.
            if (cookie_cell) continue;
            // A fixed formula gives the same board on each run: x = 3, y = 2 yields (21 + 6 + 2) %
            // 5 = 4.
            int code = (x * 7 + y * 3 + (x * y) % 4) % 5;
            // Codes 5 to 7 lie past the end of `cats`, so the branches below must catch them
            // before cats[code] is read.
            if (y == 4 && x < 3) code = 5 + x;  // rainbow, then two cubes
            if (code == 5) place(screen, rainbow, px, py, tile);
            else if (code >= 6) {
                place(screen, cube, px, py, tile);
                place(screen, flower, px + 5, py + 5, tile - 10);
                if (x == 2) place(screen, bloom, px - 4, py - 4, tile + 8, 0.9f);
            } else place(screen, cats[code], px, py, tile);
            // Drawn after the cat, so the ice covers it, and the flower in columns 2 and 3 lies on
            // top of both.
            if (y == 2 && x < 4) {
                place(screen, ice, px, py, tile, 0.8f);
                if (x >= 2) place(screen, flower, px + 4, py + 4, tile - 8);
            }
            if (y == 6 && x == 1) place(screen, spark, px + 30, py - 2, 26);
        }
    place(screen, cookie, left + 6 * tile, top + 6 * tile, 2 * tile);
    EXPECT_TRUE(screen.save_png(screenshot("art_mock_board.png")));
}
