// The two screenshot tools: the sweep fx_beam_shot stages, and both programs run off-screen
// in a scratch working folder, with and without a screenshot that cannot be written.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image/image.h"
#include "scripts/play/board_effects.h"
#include "scripts/play/board_view.h"
#include "tests/support/board_effects_peer.h"
#include "tests/support/kit_fixture.h"
#include "tools/beam_stage.h"

namespace fs = std::filesystem;

namespace {

// --- The staged sweep

using BeamStageTest = kit_test::KitTest;

TEST_F(BeamStageTest, TheBoardHoldsNoRunOfThreeAndTheStepOnlyClearsRowFour) {
    auto board = std::make_shared<Board>(0);
    board->load_grid(BeamStage::rows());
    // A run already on the board would blur which cells the staged step is meant to clear.
    EXPECT_FALSE(board->has_match());
    const StepRecord step = BeamStage::step(*board);
    ASSERT_EQ(step.cleared.size(), size_t(Board::WIDTH));
    // Cleared cells are listed from left to right, so the index is also the column, and each
    // colour must be the one the board still holds there.
    for (size_t i = 0; i < step.cleared.size(); ++i) {
        EXPECT_EQ(step.cleared[i], (Cell{int(i), BeamStage::ROW}));
        EXPECT_EQ(step.cleared_colors[i], board->get_cell({int(i), BeamStage::ROW}));
    }
    // Nothing falls and nothing is added, so the cleared row simply stays empty and the rest of
    // the board has no reason to move.
    EXPECT_TRUE(step.moves.empty());
    EXPECT_TRUE(step.spawns.empty());
    ASSERT_EQ(step.detonations.size(), 1u);
    EXPECT_EQ(step.detonations[0].kind, StepRecord::Detonation::Kind::SHAKE);
}

TEST_F(BeamStageTest, WhileTheStepPlaysOnlyRowFourChanges) {
    std::vector<engine::TextureRef> textures;
    // Textures are looked up by tile code, so there is one for each code from 0 to CUBE, in that
    // order.
    for (int code = 0; code <= Board::CUBE; ++code)
        textures.push_back(
            engine::Texture::from_image(engine::Image(8, 8, engine::Rgba8{uint8_t(30 * code), 80, 160, 255})));
    auto board = std::make_shared<Board>(0);
    board->load_grid(BeamStage::rows());
    auto made = std::make_unique<BoardView>();
    made->setup(board, textures);
    const auto art = std::make_shared<TileArt>();
    made->set_tile_art(art);
    // Ownership moves to the scene here, so from now on the view is reached only through the
    // returned reference.
    BoardView& view = root->add_child(std::move(made));
    frame(2);
    view.reconcile();
    view.center();
    std::vector<std::pair<Cell, Tile*>> others;
    // Remembers which tile object stands in each cell outside the swept row, so that a replaced
    // tile is noticed even if it looks the same.
    for (int i = 0; i < Board::CELLS; ++i)
        if (Board::cell_at(i).y != BeamStage::ROW)
            others.push_back({Board::cell_at(i), view.tile_at(Board::cell_at(i))});

    // The step has to be taken before the row is cleared, because it records the colours the cells
    // hold at that moment.
    StepRecord step = BeamStage::step(*board);
    board->clear(step.cleared);
    bool done = false;
    // The lambda takes arguments instead of captures because a coroutine keeps its arguments in
    // its own frame, while captures would die with the temporary lambda at the end of this
    // statement. The effects and the flag are references and must outlive the coroutine.
    [](BoardEffects& fx, StepRecord s, bool& flag) -> engine::Task<> {
        co_await BoardEffectsPeer::play_step(fx, std::move(s));
        flag = true;
    }(*view.effects(), std::move(step), done);
    // The limit of 300 frames turns a step that never finishes into a failed check instead of a
    // hang.
    for (int n = 0; !done && n < 300; ++n) {
        frame();
        for (const auto& [cell, tile] : others) {
            // This has to be an ASSERT: if the view had swapped the tile for another, the stored
            // pointer might be dangling, and the lines below read through it.
            ASSERT_EQ(view.tile_at(cell), tile);
            EXPECT_EQ(tile->position(), view.cell_pos(cell));
            EXPECT_EQ(tile->scale(), (engine::Vec2{1, 1}));
            EXPECT_EQ(tile->rotation(), 0.0f);
            EXPECT_EQ(tile->modulate().a, 1.0f);
        }
    }
    ASSERT_TRUE(done);
    for (int x = 0; x < Board::WIDTH; ++x) EXPECT_EQ(view.tile_at({x, BeamStage::ROW}), nullptr);
    // Counts the sprites as well as the cells, so a cleared tile that left its cell but stayed on
    // screen would be noticed.
    EXPECT_EQ(view.sprite_count(), int(others.size()));
}

// --- The programs

struct ToolRun {
    std::string out, err;
    // Stays -1 if the command did not end by a normal exit.
    int status = -1;
};

std::string slurp(const fs::path& path) {
    std::ifstream f(path);
    std::stringstream read;
    read << f.rdbuf();
    return read.str();
}

// A working folder with the packaged data and no build/ folder.
class ShotTool : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep runs side by side out of each other's folders.
        scratch = fs::temp_directory_path() / ("shot_tool_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        for (const char* data : {"assets", "locale"})
            fs::create_directory_symlink(fs::path(PROJECT_DATA_DIR) / data, scratch / data);
    }
    // The data folders are symbolic links, and remove_all deletes a link without following it, so
    // the packaged files stay.
    void TearDown() override { fs::remove_all(scratch); }

    // The GL driver keeps blocks past its unload, as in the other tools' runs: leaks are not checked.
    ToolRun run(const std::string& tool) const {
        const fs::path out = scratch / "out.txt", err = scratch / "err.txt";
        // The tools write to build/ relative to the working folder, hence the cd. XDG_DATA_HOME
        // keeps user data inside the scratch folder too, and the two SDL drivers let the programs
        // run without a display or a sound device.
        const std::string cmd =
            "cd '" + scratch.string() + "' && XDG_DATA_HOME='" + scratch.string() +
            "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" TOOLS_DIR "/" + tool +
            "' >'" + out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(cmd.c_str());
        ToolRun r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }

    fs::path scratch;
};

struct Tool {
    const char* name;
    int width, height;
    std::vector<std::string> files;  // under build/, in order
    std::string tail;                // printed after the saved lines
};

// The file names must stand in the order in which the program saves them, because the tests
// compare its whole output and not just parts of it.
const Tool TOOLS[] = {
    {"fx_beam_shot",
     600,
     700,
     {"beam_fx_charge.png", "beam_fx_launch.png", "beam_fx_mid.png", "beam_fx_edge.png", "beam_fx_end.png"},
     ""},
    {"market_ui_shot",
     540,
     960,
     {"market_store_usd.png", "market_store_inr.png", "market_order_failed.png"},
     "page size=540x960\n"},
};

// Builds the expected output, leaving out one file if asked. The empty default matches no file
// name, so every line is kept.
std::string saved_lines(const Tool& tool, const std::string& except = "") {
    std::string lines;
    for (const std::string& f : tool.files)
        if (f != except) lines += "saved build/" + f + "\n";
    return lines;
}

TEST_F(ShotTool, EachProgramCreatesBuildAndSavesItsWindowInOrder) {
    for (const Tool& tool : TOOLS) {
        SCOPED_TRACE(tool.name);
        // Both programs share one scratch folder, so build/ is removed to make each of them create
        // it anew.
        fs::remove_all(scratch / "build");
        const ToolRun r = run(tool.name);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, saved_lines(tool) + tool.tail);
        for (const std::string& f : tool.files) {
            const std::optional<engine::Image> image = engine::Image::load((scratch / "build" / f).string());
            ASSERT_TRUE(image) << f;
            EXPECT_EQ(image->width(), tool.width) << f;
            EXPECT_EQ(image->height(), tool.height) << f;
            // Looks at every seventh pixel each way, 78 x 138 samples for a 540 x 960 picture, and
            // collects the distinct colours. Each is packed into one number without its alpha, so
            // transparency alone doesn't count as a difference.
            std::set<uint32_t> colours;
            for (int y = 0; y < image->height(); y += 7)
                for (int x = 0; x < image->width(); x += 7) {
                    const engine::Rgba8 p = image->pixel(x, y);
                    colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
                }
            EXPECT_GT(colours.size(), 20u) << f << " is not one flat colour";
        }
    }
}

TEST_F(ShotTool, AScreenshotThatCannotBeWrittenIsNamedAndFailsTheRun) {
    for (const Tool& tool : TOOLS) {
        SCOPED_TRACE(tool.name);
        fs::remove_all(scratch / "build");
        // Blocking the second file leaves pictures both before and after the failure.
        const std::string blocked = tool.files[1];
        // A folder of that name stops the write even for a user whom file permissions would not
        // stop.
        fs::create_directories(scratch / "build" / blocked);  // a folder where the file should go
        const ToolRun r = run(tool.name);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, saved_lines(tool, blocked) + tool.tail);
        EXPECT_NE(r.err.find("build/" + blocked), std::string::npos) << r.err;
        // The last picture is still there, so the program goes on after a failed save and reports
        // the failure in its exit status.
        EXPECT_TRUE(fs::exists(scratch / "build" / tool.files.back()));
    }
}

}  // namespace
