// The table through which the web build finds the fonts it packages by family name.

#include "engine/text/src/system_font_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"

namespace fs = std::filesystem;
using engine::SystemFontTable;

namespace {

// Gives each test a folder of its own and removes it afterwards. The process id in the name keeps
// test processes running at the same time apart.
class SystemFontTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("system_font_table_" + std::to_string(::getpid()));
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    // Replaces any earlier table. The stream is a temporary, closed at the end of its statement,
    // so the text is written out before the path is returned.
    std::string write(const std::string& text) {
        std::ofstream(_dir / "families.txt") << text;
        return (_dir / "families.txt").string();
    }
    fs::path _dir;
};

TEST_F(SystemFontTableTest, FindsAFamilyWhateverItsCase) {
    SystemFontTable table =
        SystemFontTable::read(write("Noto Sans\tNotoSans-Regular.ttf\t0\n"
                                    "Noto Sans CJK SC\tNotoSansCJK.ttc\t2\n"
                                    "Noto Color Emoji\tNotoColorEmoji.ttf\n"));
    // Asked for in lower case, though the table spells it with capitals.
    auto sc = table.find("noto sans cjk sc");
    ASSERT_TRUE(sc);
    EXPECT_EQ(sc->path, (_dir / "NotoSansCJK.ttc").string()) << "relative to the table's folder";
    EXPECT_EQ(sc->face_index, 2);
    auto emoji = table.find("Noto Color Emoji");
    ASSERT_TRUE(emoji);
    EXPECT_EQ(emoji->face_index, 0) << "no index: the first face";
    EXPECT_TRUE(table.find("Noto Sans"));
    EXPECT_FALSE(table.find("Noto")) << "a family is named whole";
    EXPECT_FALSE(table.find("DejaVu Sans"));
}

TEST_F(SystemFontTableTest, SkipsMalformedLinesAndLogsAMissingTable) {
    // Three bad lines, with no tab, no family and no file name, stand before a good one: finding
    // "Inter" shows that reading goes on past them.
    SystemFontTable table = SystemFontTable::read(write("no tab here\n\tfile.ttf\nEmpty File\t\nInter\tInter.ttf\n"));
    EXPECT_FALSE(table.find("no tab here"));
    EXPECT_FALSE(table.find(""));
    EXPECT_FALSE(table.find("Empty File"));
    EXPECT_TRUE(table.find("Inter"));

    engine::LogCapture log;
    // The folder exists but this file was never written. The result is still a usable table, one
    // that finds nothing.
    SystemFontTable none = SystemFontTable::read((_dir / "missing.txt").string());
    EXPECT_FALSE(none.find("Inter"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "missing.txt"));
}

}  // namespace
