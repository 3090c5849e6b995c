/*
 * Saves and loads the spend reports of a profile, one file per e-mail, in a temporary folder. Each
 * test gets its path from path_for and then compares the returned reports, the log and the copies
 * set aside in the folder. Loading can also write: a damaged file is replaced by one that the next
 * load accepts.
 */
#include "scripts/net/spend_report_file.h"

#include <fstream>
#include <set>

#include "engine/base/file_util.h"
#include "engine/base/log.h"
#include "tests/support/test_dir.h"

using Report = SpendReportFile::Report;

class SpendReportFileTest : public TempDirTest {
protected:
    std::string path(const std::string& email = MIA) const { return SpendReportFile::path_for(dir.string(), email); }
    std::string text_of(const std::string& p) const { return engine::read_text_file(p).value_or(""); }
    // Finds copies by the marker alone, since the rest of their name is left open. The whole path
    // is searched, so the folder's own name must not contain the marker.
    std::vector<std::filesystem::path> damaged_copies() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().string().find(".damaged-") != std::string::npos) found.push_back(entry.path());
        return found;
    }
    static constexpr const char* MIA = "mia@example.com";
};

TEST_F(SpendReportFileTest, ReportsReadBackInOrderAndAMissingFileHasNone) {
    EXPECT_TRUE(SpendReportFile::load(path(), MIA).empty());
    const std::vector<Report> reports = {{"reroll", "reroll-1-0000abcd"}, {"continue", "continue-2-ffff0000"}};
    ASSERT_TRUE(SpendReportFile::save(path(), MIA, reports));
    EXPECT_EQ(SpendReportFile::load(path(), MIA), reports);
    ASSERT_TRUE(SpendReportFile::save(path(), MIA, {}));
    EXPECT_TRUE(SpendReportFile::load(path(), MIA).empty());
    // Neither a missing file nor an emptied list counts as damage.
    EXPECT_TRUE(damaged_copies().empty());
}

// The e-mail is outside input: it picks a file in the folder, never a path.
TEST_F(SpendReportFileTest, EachEmailHasItsOwnFileInTheFolder) {
    // Mia and mia differ only in case and still need separate files; the others try parent
    // folders, both kinds of slash and no text at all.
    const std::string emails[] = {MIA, "leo@example.com", "Mia@example.com", "../../x/../y@z", "a/b\\c@d", ""};
    std::set<std::string> paths;
    for (const std::string& email : emails) {
        const std::string p = path(email);
        EXPECT_EQ(engine::parent_dir(p), dir.string()) << email;
        // find_first_not_of takes its argument as a set of characters, not as a pattern, so this
        // allows just those letters, digits, the underscore and the dot.
        EXPECT_EQ(std::filesystem::path(p).filename().string().find_first_not_of("spend_0123456789abcdef.cfg"),
                  std::string::npos)
            << p;
        paths.insert(p);
    }
    // The set drops duplicates, so the sizes match only if no two e-mails share a path.
    EXPECT_EQ(paths.size(), std::size(emails));
    EXPECT_EQ(path(MIA), path(MIA));
}

// A damaged file gives one clear error, keeps its whole text in a copy and yields the
// reports that can still be sent; nothing else in the folder is touched.
TEST_F(SpendReportFileTest, ADamagedFileIsLoggedKeptAsideAndYieldsItsReadableReports) {
    const std::string good =
        "[meta]\nemail=\"mia@example.com\"\n[report_0]\nsink=\"reroll\"\nkey=\"reroll-1-0000abcd\"\n";
    const Report first{"reroll", "reroll-1-0000abcd"};
    // Rows built on `good` lose only their second section. The others return nothing, even where a
    // report is well formed, because the file does not name this profile. The noise has an
    // explicit length since it begins with a zero byte, where a plain C string would end.
    struct Case {
        std::string name, text;
        std::vector<Report> readable;
    } cases[] = {
        {"an unreadable line", good + "[report_1]\nsink=\"continue\"\nkey=\"continue-2-00000001\n", {first}},
        {"a report without its key", good + "[report_1]\nsink=\"continue\"\n", {first}},
        {"a key the server would refuse", good + "[report_1]\nsink=\"continue\"\nkey=\"has space\"\n", {first}},
        {"a key too long", good + "[report_1]\nsink=\"x\"\nkey=\"" + std::string(129, 'k') + "\"\n", {first}},
        {"a section of no report", good + "[other]\nsink=\"continue\"\nkey=\"continue-3\"\n", {first}},
        {"another profile's e-mail",
         "[meta]\nemail=\"leo@example.com\"\n[report_0]\nsink=\"reroll\"\nkey=\"r-1\"\n",
         {}},
        {"no e-mail", "[report_0]\nsink=\"reroll\"\nkey=\"r-1\"\n", {}},
        {"binary noise", std::string("\x00\xff\x13[meta\n\x7f", 8), {}},
    };
    std::ofstream(file("accounts.cfg")) << "[account_0]\nemail=\"mia@example.com\"\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies left by the previous case would spoil the count of one below.
        for (const auto& copy : damaged_copies()) std::filesystem::remove(copy);
        ASSERT_TRUE(engine::write_file_atomic(path(), c.text));
        engine::LogCapture log;
        EXPECT_EQ(SpendReportFile::load(path(), MIA), c.readable);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, path() + " is damaged"));
        const auto copies = damaged_copies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(text_of(copies[0].string()), c.text);
        // Cleaned: the next load reads the same reports without a word.
        engine::LogCapture quiet;
        EXPECT_EQ(SpendReportFile::load(path(), MIA), c.readable);
        EXPECT_TRUE(quiet.entries().empty());
    }
    // This neighbouring file was written before the loop and must come through all the damaged
    // loads unchanged.
    EXPECT_EQ(text_of(file("accounts.cfg")), "[account_0]\nemail=\"mia@example.com\"\n");
}
