/*
 * Checks ConfigFile both by its values and by its text: what is set must read back with its type,
 * and lines that cannot be read must leave a save as they came in. Some tests stay in memory with
 * parse() and to_text(), others go through load() and save(). The latter take their paths from
 * temp_path(), whose folder is named after the process id, so test processes running side by side
 * do not share files.
 */
#include "engine/base/config_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/file_util.h"

namespace fs = std::filesystem;
using engine::ConfigFile;

namespace {

// Creates the folder but not the file, which the test of a missing file relies on. Calling it
// again is fine, as an existing folder is no error.
std::string temp_path(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("config_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return (dir / name).string();
}

}  // namespace

TEST(ConfigFile, TypedValuesRoundTrip) {
    ConfigFile cfg;
    // The quotes need escaping in the file, and the Ü takes more than one byte in UTF-8; both must
    // come back unchanged.
    cfg.set_value("player", "name", "Mia \"the cat\" Ünal");
    cfg.set_value("player", "coins", 12);
    cfg.set_value("player", "ratio", 0.5);
    cfg.set_value("player", "music", true);
    cfg.set_value("player", "scores", nlohmann::json::array({3, 5}));
    cfg.set_value("player", "map", {{"a", 1}, {"b", "x"}});
    std::string path = temp_path("roundtrip.cfg");
    ASSERT_TRUE(cfg.save(path));

    // A second object, so the values can only have come from the file.
    ConfigFile back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.get_string("player", "name", ""), "Mia \"the cat\" Ünal");
    EXPECT_EQ(back.get_int("player", "coins", 0), 12);
    EXPECT_DOUBLE_EQ(back.get_real("player", "ratio", 0), 0.5);
    EXPECT_TRUE(back.get_bool("player", "music", false));
    EXPECT_EQ(back.get_value("player", "scores"), nlohmann::json::array({3, 5}));
    EXPECT_EQ(back.get_value("player", "map")["b"], "x");
    EXPECT_TRUE(back.get_value("player", "ratio").is_number_float());
    // get_int() would hide a 12 that came back as 12.0, since it cuts reals to integers; the
    // stored type is therefore checked by itself.
    EXPECT_TRUE(back.get_value("player", "coins").is_number_integer());
}

TEST(ConfigFile, TypedReadsFallBackOnMismatch) {
    ConfigFile cfg;
    ASSERT_TRUE(cfg.parse("[s]\nflag=\"yes\"\nreal=3.9\nint=4\nbig=1e300\n"));
    // The string "yes" is not taken for true: another type gives the fallback.
    EXPECT_FALSE(cfg.get_bool("s", "flag", false));
    EXPECT_EQ(cfg.get_int("s", "real", 0), 3);  // reals are cut to integers
    EXPECT_DOUBLE_EQ(cfg.get_real("s", "int", 0), 4.0);
    // 1e300 is a number but far outside the range of an integer, so the fallback is returned
    // instead of a converted value.
    EXPECT_EQ(cfg.get_int("s", "big", -7), -7);
    EXPECT_EQ(cfg.get_string("s", "int", "none"), "none");
    EXPECT_EQ(cfg.get_int("missing", "int", 9), 9);
}

TEST(ConfigFile, UnknownSectionsKeysAndDamagedLinesSurviveASave) {
    const std::string text =
        "; a comment\n"
        "[mine]\n"
        "a=1\n"
        "[other]\n"
        "kept=\"yes\"\n"
        "this line is damaged {\n"
        "half=\"unterminated\n";
    ConfigFile cfg;
    // A false result does not discard the lines that could be read, as the next two checks show.
    EXPECT_FALSE(cfg.parse(text));  // some lines could not be read
    EXPECT_EQ(cfg.get_int("mine", "a", 0), 1);
    EXPECT_EQ(cfg.get_string("other", "kept", ""), "yes");
    // One key is changed and one added, so the checks below look at a text that differs from the
    // parsed one.
    cfg.set_value("mine", "a", 2);
    cfg.set_value("mine", "b", "new");
    std::string out = cfg.to_text();
    EXPECT_NE(out.find("; a comment"), std::string::npos);
    EXPECT_NE(out.find("this line is damaged {"), std::string::npos);
    EXPECT_NE(out.find("half=\"unterminated"), std::string::npos);
    EXPECT_NE(out.find("kept=\"yes\""), std::string::npos);

    ConfigFile again;
    // The result is not asserted, as the damaged lines are still in this text.
    again.parse(out);
    EXPECT_EQ(again.get_int("mine", "a", 0), 2);
    EXPECT_EQ(again.get_string("mine", "b", ""), "new");
    EXPECT_EQ(again.to_text(), out);  // stable across repeated saves
}

TEST(ConfigFile, KeysKeepTheirOrderAndRepeatedHeadersMerge) {
    ConfigFile cfg;
    // The second [a] continues the first: z is added, and x gets the value 4 but keeps its place
    // before z.
    cfg.parse("[a]\nx=1\n[b]\ny=2\n[a]\nz=3\nx=4\n");
    EXPECT_EQ(cfg.sections(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(cfg.section_keys("a"), (std::vector<std::string>{"x", "z"}));
    EXPECT_EQ(cfg.get_int("a", "x", 0), 4);  // the later value wins
}

TEST(ConfigFile, EraseAndMissingFile) {
    ConfigFile cfg;
    EXPECT_FALSE(cfg.load(temp_path("does_not_exist.cfg")));
    EXPECT_TRUE(cfg.sections().empty());
    cfg.set_value("s", "k", 1);
    cfg.set_value("t", "k", 2);
    cfg.erase_section_key("s", "k");
    EXPECT_FALSE(cfg.has_section_key("s", "k"));
    cfg.erase_section("t");
    EXPECT_FALSE(cfg.has_section("t"));
}

TEST(ConfigFile, CrLfFilesRead) {
    ConfigFile cfg;
    // The carriage return before each line feed must not count as damage or end up in the value.
    EXPECT_TRUE(cfg.parse("[s]\r\nk=\"v\"\r\n"));
    EXPECT_EQ(cfg.get_string("s", "k", ""), "v");
}

// Writing a value recurses once per level: a damaged line nested 300000 deep would overflow
// the stack at the next save. It is kept as an unreadable line instead.
TEST(ConfigFile, AValueNestedTooDeepIsKeptAsAnUnreadableLine) {
    const std::string deep = "deep=" + std::string(300000, '[') + std::string(300000, ']');
    const std::string text = "[s]\nk=1\n" + deep + "\nok=[[1]]\n";
    const std::string path = temp_path("deep.cfg");
    ASSERT_TRUE(engine::write_file_atomic(path, text));
    ConfigFile cfg;
    // load() is true despite the unreadable line, whereas parse() returned false for damaged lines
    // in the test above.
    ASSERT_TRUE(cfg.load(path));
    EXPECT_FALSE(cfg.has_section_key("s", "deep"));
    EXPECT_EQ(cfg.get_int("s", "k", 0), 1);
    // Nesting in itself is allowed: two levels are still read as a value.
    EXPECT_EQ(cfg.get_value("s", "ok"), nlohmann::json::parse("[[1]]"));
    ASSERT_TRUE(cfg.save(path));
    // The whole file must come back byte for byte, including the unreadable line of 600005
    // characters.
    EXPECT_EQ(engine::read_text_file(path).value_or(""), text);
}

TEST(ConfigFile, UnreadableLinesKeepTheirCarriageReturnsThroughLoadsAndSaves) {
    // Mixes plain line feeds with single and doubled carriage returns, after unreadable text,
    // after a comment and on otherwise empty lines.
    const std::string text =
        "[s]\n"
        "k=1\n"
        "broken {\r\n"
        "; a note\r\r\n"
        "\r\n"
        "half=\"unterminated\r\n"
        "\r\r\n";
    const std::string path = temp_path("carriage_returns.cfg");
    ASSERT_TRUE(engine::write_file_atomic(path, text));
    // Each round loads what the one before saved into a new object, so nothing kept in memory can
    // hide a carriage return lost or added on the way.
    for (int round = 0; round < 3; ++round) {
        ConfigFile cfg;
        ASSERT_TRUE(cfg.load(path));
        EXPECT_EQ(cfg.get_int("s", "k", 0), 1);
        ASSERT_TRUE(cfg.save(path));
        EXPECT_EQ(engine::read_text_file(path).value_or(""), text) << "round " << round;
    }
}
