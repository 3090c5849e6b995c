// The art tools as programs, run against sources in a scratch project folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/image/image.h"

namespace fs = std::filesystem;
using engine::Image;
using engine::Rgba8;

namespace {

// WHITE is the backdrop of the strips and blank sources, and INK is what the tools must keep. RED
// fills the slice_map_ui sheet, where a sheet of nothing but RED counts as empty.
const Rgba8 WHITE{255, 255, 255, 255}, INK{60, 40, 30, 255}, RED{255, 0, 0, 255};

// A status of -1 means the command did not end by a normal exit, so it can't be mistaken for a
// real exit code, which runs from 0 to 255.
struct ToolResult {
    int status = -1;
    std::string out, err;
};

// Gives each test its own scratch project. The test name and process id in the folder name keep
// tests running side by side from overwriting each other's images.
class ToolRunTest : public testing::Test {
protected:
    void SetUp() override {
        _root = fs::temp_directory_path() /
                ("art_tools_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                 std::to_string(::getpid()));
        // A run that died before TearDown can leave its folder behind, and process ids get reused.
        // Old images would upset the checks that a tool wrote nothing.
        fs::remove_all(_root);
        fs::create_directories(_root / "assets/cats");
        fs::create_directories(_root / "assets/ui");
    }
    void TearDown() override { fs::remove_all(_root); }

    // Runs one tool through the shell and waits for it to end. Both streams go to files in the
    // scratch folder, which every run overwrites, so a result holds the text of its own run only.
    // The paths stand in single quotes and must not contain one themselves.
    ToolResult run(const std::string& tool) {
        std::string out = (_root / "out.txt").string(), err = (_root / "err.txt").string();
        // TOOLS_DIR is a string literal, joined to its neighbours at compile time. Leak detection
        // is off because a leak report would add lines to stderr and change the exit status, and
        // the tests check both.
        std::string cmd = "ART_PROJECT_DIR='" + _root.string() + "' ASAN_OPTIONS=detect_leaks=0 '" TOOLS_DIR "/" +
                          tool + "' >'" + out + "' 2>'" + err + "'";
        ToolResult r;
        int raw = std::system(cmd.c_str());
        // std::system gives a wait status, not the exit code, so it has to be unpacked first. A
        // tool the shell can't find shows up here as 127.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
    // A file that can't be opened reads as an empty string, so a missing output file looks the
    // same as a silent tool.
    static std::string slurp(const std::string& path) {
        std::ifstream f(path);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // The ASSERT leaves only this helper: when saving fails the test is marked failed but still
    // goes on to run the tool.
    void save(const std::string& rel, const Image& img) { ASSERT_TRUE(img.save_png((_root / rel).string())); }
    bool exists(const std::string& rel) const { return fs::exists(_root / rel); }

    fs::path _root;
};

// n cats on white, each a dark 20 x 20 square, `gap` white columns apart.
Image strip(int n, int gap = 10) {
    // Five cats with the default gap make a 160 x 40 image. The squares start at columns 10, 40,
    // 70, 100 and 130 and fill rows 10 to 29, which leaves ten white columns at either end.
    Image img(10 + n * (20 + gap), 40, WHITE);
    for (int i = 0; i < n; ++i)
        for (int y = 10; y < 30; ++y)
            for (int x = 0; x < 20; ++x) img.set_pixel(10 + i * (20 + gap) + x, y, INK);
    return img;
}

// Counts newlines, so a message without a closing newline counts as 0 lines and fails a check for
// one line.
int lines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

}  // namespace

TEST_F(ToolRunTest, BakeCatsWritesFiveSquaresOfOneSide) {
    Image src = strip(5);
    // Stretches the first cat from rows 10-29 to rows 5-29, 25 pixels high. The other four are
    // still 20 x 20, yet all five files must come out 41 x 41: the largest extent plus 16.
    for (int y = 5; y < 10; ++y) src.set_pixel(12, y, INK);  // one cat taller than the rest
    save("assets/cats/_strip_src.png", src);
    ToolResult r = run("bake_cats");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("found 5 content bands"), std::string::npos);
    for (int i = 0; i < 5; ++i) {
        auto cat = Image::load((_root / ("assets/cats/cat_" + std::to_string(i) + ".png")).string());
        ASSERT_TRUE(cat);
        EXPECT_EQ(cat->width(), 25 + 16);
        EXPECT_EQ(cat->height(), 25 + 16);
    }
}

// Five cats of which the second stands below the first, sharing its columns.
Image stacked_strip() {
    // Wiping columns 40 to 59 removes the second square, and the new block at columns 12 to 27,
    // rows 32 to 39 lies within the first cat's columns 10 to 29. There are still five separate
    // shapes, but only four bands of columns with content.
    Image img = strip(5);
    for (int y = 0; y < 40; ++y)
        for (int x = 40; x < 60; ++x) img.set_pixel(x, y, WHITE);
    for (int y = 32; y < 40; ++y)
        for (int x = 12; x < 28; ++x) img.set_pixel(x, y, INK);
    return img;
}

TEST_F(ToolRunTest, BakeCatsRefusesAStripWithoutFiveBandsAndWritesNothing) {
    // Both sources must give the same count of 4: one really has four cats, the other has five
    // shapes in four bands. The second pass overwrites the first source in the same folder.
    for (const Image& src : {strip(4), stacked_strip()}) {
        save("assets/cats/_strip_src.png", src);
        ToolResult r = run("bake_cats");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("expected 5 cats, found 4 — adjust WHITE_T"), std::string::npos) << r.err;
        EXPECT_FALSE(exists("assets/cats/cat_0.png"));
    }
}

TEST_F(ToolRunTest, MissingOrBlankSourcesFailWithOneLine) {
    struct Case {
        const char* tool;
        const char* source;  // nullptr: left missing
        const char* message;
        const char* output;
    } cases[] = {
        {"bake_fish", nullptr, "cannot load assets/_fish_src.png", "assets/fish.png"},
        {"bake_ice", "assets/cats/_ice_src.png", "no opaque content after keying", "assets/cats/ice.png"},
        {"bake_avatar", "assets/ui/_avatar_src.png", "no opaque content", "assets/ui/avatar.png"},
        {"matte_intro_frame", "assets/_intro_frame_src.png", "nothing left after keying", "assets/ui/intro_frame.png"},
        {"matte_topbar", nullptr, "could not load source", "assets/ui/map_topbar.png"},
        {"prep_step_tray", "assets/ui/_step_tray_src.png", "nothing left after keying", "assets/ui/step_tray.png"},
        {"bake_paw_glow", nullptr, "cannot load assets/ui/node_current.png", "assets/ui/node_glow.png"},
    };
    for (const auto& c : cases) {
        // All backdrop; the avatar's source is keyed already, so a blank one is all clear.
        bool keyed_source = std::string(c.tool) == "bake_avatar";
        // A case with a null source fails at loading. The 16 x 16 images do load, so those tools
        // get as far as looking for content and fail there.
        if (c.source) save(c.source, keyed_source ? Image(16, 16) : Image(16, 16, WHITE));
        ToolResult r = run(c.tool);
        EXPECT_EQ(r.status, 1) << c.tool;
        EXPECT_EQ(lines(r.err), 1) << c.tool << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.tool << ": " << r.err;
        EXPECT_FALSE(exists(c.output)) << c.tool;
    }
}

TEST_F(ToolRunTest, SliceMapUiWritesAllSpritesOrNone) {
    Image sheet(1040, 1160, RED);
    save("assets/_map_ui_src.png", sheet);
    // With every sprite empty, the tool names home_button, the first one it meets.
    ToolResult empty = run("slice_map_ui");
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("empty after keying (rect too small or all-background?): home_button"), std::string::npos);
    EXPECT_FALSE(exists("assets/ui/home_button.png"));

    // Each row starts with the left and top of a sprite's area, and the loops below use only those
    // two numbers. They draw a 40 x 30 block ten pixels in from that corner: for the first row,
    // columns 38 to 77 and rows 76 to 105. These places have to agree with the areas the tool
    // cuts.
    const int rects[10][4] = {{28, 66, 162, 158},   {224, 66, 158, 158},  {416, 84, 352, 130},  {784, 88, 234, 404},
                              {32, 266, 200, 208},  {272, 266, 200, 206}, {512, 264, 204, 212}, {30, 532, 202, 210},
                              {64, 1016, 112, 112}, {228, 1016, 114, 114}};
    for (int i = 0; i < 9; ++i)  // every sprite but the last (star_brown)
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) sheet.set_pixel(rects[i][0] + 10 + x, rects[i][1] + 10 + y, INK);
    save("assets/_map_ui_src.png", sheet);
    // Nine good sprites come before the bad one, so a tool that saved each sprite as soon as it
    // was cut would leave home_button.png behind.
    ToolResult partial = run("slice_map_ui");
    EXPECT_EQ(partial.status, 1);
    EXPECT_NE(partial.err.find("star_brown"), std::string::npos);
    EXPECT_FALSE(exists("assets/ui/home_button.png"));  // nothing written before the failure

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) sheet.set_pixel(rects[9][0] + 10 + x, rects[9][1] + 10 + y, INK);
    save("assets/_map_ui_src.png", sheet);
    ToolResult full = run("slice_map_ui");
    ASSERT_EQ(full.status, 0) << full.err;
    auto gear = Image::load((_root / "assets/ui/map_gear.png").string());
    ASSERT_TRUE(gear);
    // The size is that of the drawn block, not of the area it was cut from, which shows that
    // sprites are trimmed to their content.
    EXPECT_EQ(gear->width(), 40);
    EXPECT_EQ(gear->height(), 30);
}

TEST_F(ToolRunTest, StepTrayKeysAnOpaqueSourceAndResizes) {
    // The backdrop is a light grey rather than pure white and has no clear pixel, so the tool has
    // to find and key it by itself. The dark block covers columns 8 to 55 and rows 8 to 23.
    Image src(64, 32, Rgba8{240, 240, 240, 255});
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 56; ++x) src.set_pixel(x, y, INK);
    save("assets/ui/_step_tray_src.png", src);
    ToolResult r = run("prep_step_tray");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("detect_alpha = 0"), std::string::npos);
    auto tray = Image::load((_root / "assets/ui/step_tray.png").string());
    ASSERT_TRUE(tray);
    // The tray becomes a 256 x 256 square even though the source is twice as wide as it is high.
    EXPECT_EQ(tray->width(), 256);
    EXPECT_EQ(tray->height(), 256);
    EXPECT_EQ(tray->pixel(2, 2).a, 0);
    EXPECT_EQ(tray->pixel(128, 128).a, 255);
}

TEST_F(ToolRunTest, BackingBakesAndPasses) {
    // This tool needs no source image: the project holds only empty folders at this point.
    ToolResult r = run("bake_backing");
    ASSERT_EQ(r.status, 0) << r.err;
    auto tile = Image::load((_root / "assets/cell_backing.png").string());
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->width(), 128);
}

TEST_F(ToolRunTest, IntroMatteWithoutBackgroundCornersKeepsTheWholeImage) {
    // The image is INK right into its corners, so there is no backdrop to start clearing from and
    // the trim has to keep all 30 x 20 pixels.
    save("assets/_intro_frame_src.png", Image(30, 20, INK));
    ToolResult r = run("matte_intro_frame");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("cleared 0 px; trimmed to 30x20"), std::string::npos) << r.out;
    EXPECT_EQ(Image::load((_root / "assets/ui/intro_frame.png").string())->width(), 30);
}

TEST_F(ToolRunTest, StepTrayWithTransparencyIsOnlyResized) {
    Image src(32, 32, Rgba8{240, 240, 240, 255});
    // One clear pixel is enough for the source to count as having transparency. The rest is the
    // same grey that the opaque tray source gets keyed away, so an opaque centre in the result
    // shows that keying was skipped.
    src.set_pixel(0, 0, {0, 0, 0, 0});
    save("assets/ui/_step_tray_src.png", src);
    ToolResult r = run("prep_step_tray");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("detect_alpha = 1"), std::string::npos);
    EXPECT_EQ(r.out.find("keyed light background"), std::string::npos);
    EXPECT_EQ(Image::load((_root / "assets/ui/step_tray.png").string())->pixel(128, 128).a, 255);
}

TEST_F(ToolRunTest, AvatarBakesBlueAndPinkTogether) {
    Image src(40, 40);
    // The block is 30 x 20, which gives the 600 recoloured pixels expected in the output. The
    // baked avatar is 42 wide: the 30 columns of content plus 12, not the 40 of the source.
    for (int y = 10; y < 30; ++y)
        for (int x = 5; x < 35; ++x) src.set_pixel(x, y, {60, 120, 230, 255});
    save("assets/ui/_avatar_src.png", src);
    ToolResult r = run("bake_avatar");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("(600 px recoloured)"), std::string::npos) << r.out;
    auto blue = Image::load((_root / "assets/ui/avatar.png").string());
    auto pink = Image::load((_root / "assets/ui/avatar_pink.png").string());
    ASSERT_TRUE(blue && pink);
    EXPECT_EQ(blue->width(), 42);
    // The source colour has far more blue (230) than red (60), so red can exceed blue here only if
    // the pink version was recoloured.
    Rgba8 p = pink->pixel(21, 21);
    EXPECT_GT(p.r, p.b);
}

TEST_F(ToolRunTest, PawGlowAddsItsMargin) {
    save("assets/ui/node_current.png", Image(20, 10, INK));
    ToolResult r = run("bake_paw_glow");
    ASSERT_EQ(r.status, 0) << r.err;
    auto glow = Image::load((_root / "assets/ui/node_glow.png").string());
    ASSERT_TRUE(glow);
    // The glow adds 128 to both sides of the 20 x 10 node: 148 and 138.
    EXPECT_EQ(glow->width(), 148);
    EXPECT_EQ(glow->height(), 138);
}

TEST_F(ToolRunTest, CookieArtDrawsOffScreenWithClearEdges) {
    ToolResult r = run("gen_cookie_art");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("edge check OK"), std::string::npos);
    auto cookie = Image::load((_root / "assets/ui/cookie.png").string());
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->width(), 256);
    EXPECT_EQ(cookie->pixel(1, 1).a, 0);
    EXPECT_EQ(cookie->pixel(128, 128).a, 255);
    Rgba8 body = cookie->pixel(200, 110);  // the body's honey colour d9a15e
    // The tolerance leaves room for shading and blending: red, for one, may lie anywhere from 209
    // to 225.
    EXPECT_NEAR(body.r, 0xd9, 8);
    EXPECT_NEAR(body.g, 0xa1, 8);
    EXPECT_NEAR(body.b, 0x5e, 8);
}

TEST_F(ToolRunTest, CookieVariantsWriteFourDesigns) {
    // The designs go into build/, which the fixture doesn't create, so the tool has to make that
    // folder itself.
    ToolResult r = run("gen_cookie_variants");
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* v : {"A", "B", "C", "D"})
        EXPECT_TRUE(exists(std::string("build/cookie_variants/cookie_v") + v + ".png")) << v;
    EXPECT_NE(r.out.find("done"), std::string::npos);
}
