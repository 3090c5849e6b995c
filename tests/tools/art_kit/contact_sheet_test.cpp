// Quality pictures of the packaged art, for the eye: a contact sheet of every texture
// and a mock 9 x 9 board with every cat, obstacle and special.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/image/image.h"

using engine::Image;

namespace {

// A failed load comes back as an empty image, not as an error. Callers that need the picture check
// empty() themselves, while place and stretch skip it.
Image load(const std::string& rel) {
    engine::LogCapture quiet;
    auto img = Image::load(PROJECT_DATA_DIR "/" + rel);
    return img ? *img : Image();
}

// The image scaled to fit a side x side box (aspect kept), blended centred at (x, y).
void place(Image& canvas, const Image& img, int x, int y, int side, float opacity = 1.0f) {
    if (img.empty()) return;
    // The smaller ratio wins so that both sides fit: 200 x 100 in a side of 50 gives 0.25, hence
    // 50 x 25, placed 12 pixels down.
    float k = std::min(float(side) / img.width(), float(side) / img.height());
    // At least one pixel remains each way, since a very thin picture would otherwise round down to
    // a size of zero.
    Image fit = img.resized(std::max(1, int(img.width() * k)), std::max(1, int(img.height() * k)));
    if (opacity < 1.0f)
        for (int j = 0; j < fit.height(); ++j)
            for (int i = 0; i < fit.width(); ++i) {
                auto p = fit.pixel(i, j);
                // Only the alpha of the resized copy is scaled and the source keeps its own. At
                // 0.8 an opaque 255 becomes 204.
                p.a = uint8_t(p.a * opacity);
                fit.set_pixel(i, j, p);
            }
    canvas.blend(fit, x + (side - fit.width()) / 2, y + (side - fit.height()) / 2);
}

std::vector<std::string> manifest_paths() {
    std::ifstream f(PROJECT_DATA_DIR "/assets/manifest.txt");
    std::vector<std::string> paths;
    std::string line;
    // The path ends at the first space. Without one, find returns npos and substr keeps the whole
    // line. A file that cannot be opened gives an empty list.
    while (std::getline(f, line))
        if (!line.empty() && line[0] != '#') paths.push_back(line.substr(0, line.find(' ')));
    return paths;
}

std::string screenshot(const char* name) {
    // Does nothing when the folder is already there, so each test can ask for its path in any
    // order.
    std::filesystem::create_directories(SCREENSHOT_DIR);
    return std::string(SCREENSHOT_DIR) + "/" + name;
}

}  // namespace

TEST(ArtReview, ContactSheetOfEveryTexture) {
    auto paths = manifest_paths();
    const int cell = 150, cols = 10;
    // Rounds up so that a part-filled last row gets its space: 61 paths give (61 + 9) / 10 = 7
    // rows.
    int rows = int(paths.size() + cols - 1) / cols;
    Image sheet(cols * cell, rows * cell, {122, 154, 138, 255});
    for (size_t i = 0; i < paths.size(); ++i) {
        Image img = load(paths[i]);
        // EXPECT rather than ASSERT: a missing texture is reported and leaves its cell blank, and
        // the rest of the sheet is still drawn and saved.
        EXPECT_FALSE(img.empty()) << paths[i];
        place(sheet, img, int(i % cols) * cell + 6, int(i / cols) * cell + 6, cell - 12);
    }
    EXPECT_TRUE(sheet.save_png(screenshot("art_contact_sheet.png")));
}

TEST(ArtReview, MockBoardWithEveryPiece) {
    Image screen = load("assets/bg.png").resized(540, 960);
    ASSERT_FALSE(screen.empty());
    Image backing = load("assets/cell_backing.png"), ice = load("assets/cats/ice.png");
    Image flower = load("assets/ui/ice_flower.svg"), bloom = load("assets/ui/ice_flower_blue.svg");
    Image cube = load("assets/cats/ice_cube.png"), rainbow = load("assets/cats/rainbow.png");
    Image cookie = load("assets/ui/cookie.png"), spark = load("assets/ui/icons/sparkle.png");
    Image cats[5];
    for (int i = 0; i < 5; ++i) cats[i] = load(engine::format("assets/cats/cat_%d.png", i));
    // Nine tiles take 504 of the 540 pixels, which leaves 18 on each side; the rows run from 250
    // to 754.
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
            // These four cells get a backing but no piece. One cookie covers them all and is drawn
            // after the loop, so that no later cell paints over it.
            bool cookie_cell = x >= 6 && x <= 7 && y >= 6 && y <= 7;
            bool void_cell = (x == 0 || x == 8) && y == 8;
            if (void_cell) continue;
            place(screen, backing, px + 1, py + 1, tile - 2);
            if (cookie_cell) continue;
            // A fixed formula instead of random numbers keeps the picture the same from run to
            // run. For x = 2, y = 3 it gives (14 + 9 + 2) % 5 = 0, the first cat.
            int code = (x * 7 + y * 3 + (x * y) % 4) % 5;
            // Codes 0 to 4 index cats, so the specials start at 5: the first three cells of this
            // row get 5, 6 and 7.
            if (y == 4 && x < 3) code = 5 + x;  // rainbow, then two cubes
            if (code == 5) place(screen, rainbow, px, py, tile);
            else if (code >= 6) {
                place(screen, cube, px, py, tile);
                // Drawn after the cube because each blend lies over what came before; swapped, the
                // cube would hide the flower.
                place(screen, flower, px + 5, py + 5, tile - 10);
                if (x == 2) place(screen, bloom, px - 4, py - 4, tile + 8, 0.9f);
            } else place(screen, cats[code], px, py, tile);
            if (y == 2 && x < 4) {
                // The opacity of 0.8 lets the cat below show through the ice.
                place(screen, ice, px, py, tile, 0.8f);
                if (x >= 2) place(screen, flower, px + 4, py + 4, tile - 8);
            }
            if (y == 6 && x == 1) place(screen, spark, px + 30, py - 2, 26);
        }
    place(screen, cookie, left + 6 * tile, top + 6 * tile, 2 * tile);
    EXPECT_TRUE(screen.save_png(screenshot("art_mock_board.png")));
}

namespace {

// The image stretched to exactly w x h, blended at (x, y).
void stretch(Image& canvas, const Image& img, int x, int y, int w, int h) {
    if (!img.empty()) canvas.blend(img.resized(w, h), x, y);
}

}  // namespace

TEST(ArtReview, MockStartMenuAndMap) {
    Image menu = load("assets/start_bg.png").resized(540, 960);
    ASSERT_FALSE(menu.empty());
    // The height follows from the width by the ratio 1426 / 997, so 497 gives 710. The spare
    // height is split 42 to 58, which puts the board a little above the middle.
    const int bw = 497, bh = int(bw * 1426.0 / 997), bx = (540 - bw) / 2, by = int((960 - bh) * 0.42);
    stretch(menu, load("assets/ui/start_board.png"), bx, by, bw, bh);
    int tw = int(0.76 * bw), th = int(tw * 610.0 / 1120);
    // Positions on the board are fractions of its height and mark the middle of a picture, so half
    // the picture's own height is taken off. The board must be drawn first, as the later pictures
    // lie on it.
    stretch(menu, load("assets/start_title.png"), (540 - tw) / 2, by + int(0.205 * bh) - th / 2, tw, th);
    int cw = int(0.68 * bw), ch = int(cw * 327.0 / 880);
    stretch(menu, load("assets/ui/start_cats.png"), (540 - cw) / 2, by + int(0.43 * bh) - ch / 2, cw, ch);
    int pw = int(0.78 * bw), ph = int(0.138 * bh);
    stretch(menu, load("assets/ui/start_btn_red.png"), (540 - pw) / 2, by + int(0.6 * bh) - ph / 2, pw, ph);
    place(menu, load("assets/ui/start_paw.png"), (540 - pw) / 2 + 14, by + int(0.6 * bh) - 22, 44);
    stretch(menu, load("assets/ui/start_btn_green.png"), (540 - pw) / 2, by + int(0.775 * bh) - ph / 2, pw, ph);
    EXPECT_TRUE(menu.save_png(screenshot("art_mock_start_menu.png")));

    Image map(540, 960, {154, 181, 57, 255});
    Image tile = load("assets/levels_path_tile.png");
    ASSERT_FALSE(tile.empty());
    // The height the tile has at full screen width. It must stay above zero, since the loop steps
    // by it and the node positions divide by it.
    int tile_h = 540 * tile.height() / tile.width();
    for (int y = 0; y < 960; y += tile_h) stretch(map, tile, 0, y, 540, tile_h);
    Image nodes[3] = {load("assets/ui/node_red.png"), load("assets/ui/node_current.png"),
                      load("assets/ui/node_locked.png")};
    const float centre[] = {0.5432f, 0.5524f, 0.5531f, 0.5652f, 0.5926f, 0.6064f, 0.601f, 0.5877f};
    for (int i = 0; i < 5; ++i) {
        // The nodes climb from 820 in steps of 180. The tile height is split into 64 bands and the
        // eight centres repeat over them: with a tile_h of 960, y = 820 falls in band 54, so entry
        // 6 gives x = 324.
        int y = 820 - i * 180, x = int(centre[(y * 64 / tile_h) % 8] * 540);
        // Two red nodes, then the current one, then two locked ones.
        const Image& node = nodes[i < 2 ? 0 : (i == 2 ? 1 : 2)];
        // The glow goes down before its node so that it stays behind it.
        if (i == 2) place(map, load("assets/ui/node_glow.png"), x - 80, y - 80, 160);
        place(map, node, x - 46, y - 46, 92);
        stretch(map, load("assets/ui/level_pill.png"), x - 35, y + 46, 70, 34);
    }
    stretch(map, load("assets/ui/map_topbar.png"), 20, 20, 500, 175);
    place(map, load("assets/ui/avatar.png"), 50, 50, 110);
    place(map, load("assets/ui/map_gear.png"), 470, 880, 60);
    place(map, load("assets/ui/crown.png"), 20, 880, 56);
    EXPECT_TRUE(map.save_png(screenshot("art_mock_map.png")));
}
