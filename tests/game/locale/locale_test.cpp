/*
 * Checks the path of a translation from a CSV record to tr(): reading a table, keeping the game's
 * own in memory, registering its texts and choosing the language to show. The reading tests write
 * small files of their own, while the later ones use the table that load_table returns.
 * Registration and the current language belong to the whole process, so install comes before
 * apply. The choice tests replace the process-wide build features and system locale through a
 * guard that puts ordinary values back.
 */
#include "scripts/locale/locale.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/base/os.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::tr;
using engine::TranslationServer;

namespace {

// A table file written for one test and removed after it.
class TableFile {
public:
    // Use one at a time: the name differs only between processes, so a second object in the same
    // test would overwrite the first file, and whichever ended first would remove it.
    explicit TableFile(const std::string& text)
        // One name per process: tests run in parallel processes.
        : _path(std::filesystem::temp_directory_path() /
                ("locale_test_strings_" + std::to_string(::getpid()) + ".csv")) {
        // Binary mode keeps line ends and a leading byte order mark as the test wrote them. The
        // unnamed stream closes at the end of this statement, so the text is on disk before
        // anything reads it.
        std::ofstream(_path, std::ios::binary) << text;
    }
    ~TableFile() { std::filesystem::remove(_path); }
    std::string path() const { return _path.string(); }

private:
    std::filesystem::path _path;
};

// Gives a different marker for a missing language and a missing key, so a failed comparison shows
// which of the two was absent. An empty translation stays distinct from both.
std::string text_of(const Locale::Table& table, std::string_view code, const std::string& key) {
    const engine::TranslationServer::Catalogue* texts = table.texts(code);
    if (!texts) return "<no column>";
    auto it = texts->find(key);
    return it == texts->end() ? "<no key>" : it->second;
}

}  // namespace

TEST(Locale, ReadTableFollowsTheRecordRules) {
    TableFile file(
        "id,en,de\n"
        "HELLO,Hello,Hallo\n"
        "SHORT,only English\n"          // fewer fields than the header: skipped
        "   ,blank,key\n"               // blank key: skipped
        "EXTRA,One,Eins,ignored,too\n"  // fields beyond the header are ignored
        "SPACED,\"  kept  \",\"a, \"\"b\"\"\nc\"\n"
        "  TRIMMED  ,Key,Schlüssel\n"
        "HELLO,Hi,Servus\n");  // a later record wins
    Locale::Table table = Locale::read_table(file.path());
    ASSERT_EQ(table.columns.size(), 2u);
    EXPECT_EQ(table.columns[0].code, "en");
    EXPECT_EQ(table.columns[1].code, "de");
    EXPECT_EQ(text_of(table, "en", "HELLO"), "Hi");
    EXPECT_EQ(text_of(table, "de", "HELLO"), "Servus");
    EXPECT_EQ(text_of(table, "en", "SHORT"), "<no key>");
    // HELLO appears in two records but takes one place, and the short and blank-key records take
    // none.
    EXPECT_EQ(table.columns[0].texts.size(), 4u);  // HELLO, EXTRA, SPACED, TRIMMED
    EXPECT_EQ(text_of(table, "de", "EXTRA"), "Eins");
    EXPECT_EQ(text_of(table, "en", "SPACED"), "  kept  ");
    // Inside quotes, a comma and a line break belong to the field and a doubled quote stands for
    // one. Spaces there are kept too, while the spaces around a key are removed.
    EXPECT_EQ(text_of(table, "de", "SPACED"), "a, \"b\"\nc");
    EXPECT_EQ(text_of(table, "de", "TRIMMED"), "Schlüssel");
    EXPECT_EQ(table.texts("fr"), nullptr);
}

TEST(Locale, ReadTableHeaderCodes) {
    // The header has a byte order mark, spaces around a code, a blank code and a repeated one.
    // Fields are matched by position, so "x" under the blank code is dropped without moving "eins"
    // out of the German column.
    TableFile file("\xEF\xBB\xBFkey, en ,,de,en\r\nA,one,x,eins,uno\r\n");
    Locale::Table table = Locale::read_table(file.path());
    ASSERT_EQ(table.columns.size(), 2u);  // the blank code has no column; "en" twice is one
    EXPECT_EQ(table.columns[0].code, "en");
    EXPECT_EQ(text_of(table, "en", "A"), "uno");  // the later field of a repeated code wins
    EXPECT_EQ(text_of(table, "de", "A"), "eins");
}

TEST(Locale, ReadTableOfMissingFileLogsAndIsEmpty) {
    // The capture has to exist before the read, or the message would be missed.
    LogCapture log;
    Locale::Table table = Locale::read_table("/nonexistent/strings.csv");
    EXPECT_TRUE(table.columns.empty());
    EXPECT_TRUE(log.contains(LogLevel::Error, "Locale: cannot open /nonexistent/strings.csv"));
}

// An empty file is no error, unlike a missing one: it gives no columns and logs nothing.
TEST(Locale, ReadTableOfEmptyFileHasNoLanguage) {
    TableFile file("");
    LogCapture log;
    EXPECT_TRUE(Locale::read_table(file.path()).columns.empty());
    EXPECT_TRUE(log.entries().empty());
}

TEST(Locale, MalformedRecordIsLoggedAndTheRestKept) {
    TableFile file("key,en\nA,\"fine\"\nB,\"bro\"ken\nC,also fine\n");
    LogCapture log;
    Locale::Table table = Locale::read_table(file.path());
    EXPECT_EQ(text_of(table, "en", "A"), "fine");
    EXPECT_EQ(text_of(table, "en", "B"), "<no key>");
    EXPECT_EQ(text_of(table, "en", "C"), "also fine");
    EXPECT_TRUE(log.contains(LogLevel::Error, "line 3: text after a closing quote"));
}

TEST(Locale, LoadTableIsKept) {
    const Locale::Table& first = Locale::load_table();
    EXPECT_EQ(first.columns.size(), Locale::LOCALES.size());
    // The same address means that the table is read once and kept, so references to it stay good
    // between calls.
    EXPECT_EQ(&Locale::load_table(), &first);
}

TEST(Locale, HasKeyLooksAtTheEnglishColumn) {
    EXPECT_TRUE(Locale::has_key("LV_SWEETHEART"));
    EXPECT_TRUE(Locale::has_key("OBJ2_COOKIES"));
    EXPECT_FALSE(Locale::has_key("NO_SUCH_KEY"));
    // An empty key is never found, so callers can ask without testing for it first.
    EXPECT_FALSE(Locale::has_key(""));
}

TEST(Locale, InstallAndApply) {
    Locale::install();
    const Locale::Table& table = Locale::load_table();
    Locale::apply("de");
    EXPECT_EQ(TranslationServer::language(), "de");
    EXPECT_EQ(tr("ELV_SNOWMAN"), text_of(table, "de", "ELV_SNOWMAN"));
    // Differing from the English text shows that the German one was really used and not a
    // fallback.
    EXPECT_NE(tr("ELV_SNOWMAN"), text_of(table, "en", "ELV_SNOWMAN"));
    Locale::apply("ja");
    EXPECT_EQ(tr("OBJ2_ICE"), text_of(table, "ja", "OBJ2_ICE"));
    Locale::apply("en");
    EXPECT_EQ(tr("ELV_SNOWMAN"), text_of(table, "en", "ELV_SNOWMAN"));
    // A key that the table lacks comes back unchanged, so it would appear on screen as it stands.
    EXPECT_EQ(tr("ERR_not_in_the_table"), "ERR_not_in_the_table");

    // The revision is read after the last apply, so any change to it can only come from the second
    // install.
    int revision = TranslationServer::revision();
    Locale::install();  // once per process: nothing registered again
    EXPECT_EQ(TranslationServer::revision(), revision);
}

TEST(Locale, OfferedLanguages) {
    std::vector<std::string> ios = Locale::offered_for(true);
    ASSERT_EQ(ios.size(), Locale::LOCALES.size());
    // The order matters as well as the contents, since offered_at picks a language by its
    // position.
    for (size_t i = 0; i < ios.size(); ++i) EXPECT_EQ(ios[i], Locale::LOCALES[i]);
    // Away from iOS the list has seven languages and leaves out Chinese.
    EXPECT_EQ(Locale::offered_for(false), (std::vector<std::string>{"en", "ja", "es", "pt", "de", "fr", "ru"}));
}

TEST(Locale, EveryLanguageHasItsOwnName) {
    for (std::string_view name : Locale::ENDONYMS) {
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name.find_first_not_of(' '), std::string_view::npos);
    }
    EXPECT_EQ(Locale::ENDONYMS[1], "简体中文");
}

namespace {

// Pretends to be another build and system for one test.
struct BuildAs {
    // The present features are saved in the initializer, before the body replaces them. The
    // destructor returns the features to that state and the system locale to en_US.
    BuildAs(std::vector<std::string> features, std::string system_locale) : _saved(engine::OS::features()) {
        engine::OS::set_features(std::move(features));
        engine::OS::set_system_locale(std::move(system_locale));
    }
    ~BuildAs() {
        engine::OS::set_features(_saved);
        engine::OS::set_system_locale("en_US");
    }
    std::vector<std::string> _saved;
};

}  // namespace

TEST(LocaleChoice, OfferedAtClamps) {
    BuildAs build({}, "en_US");
    EXPECT_EQ(Locale::offered().size(), 7u);
    // Seven languages have the positions 0 to 6, so 99 is drawn back to 6, the last, and -1 to 0.
    EXPECT_EQ(Locale::offered_at(99), "ru");
    EXPECT_EQ(Locale::offered_at(-1), "en");
    EXPECT_EQ(Locale::offered_at(1), "ja");
}

TEST(LocaleChoice, DetectAndCoerce) {
    struct Case {
        std::vector<std::string> features;
        const char* system;
        const char* code;
        const char* coerced;
    };
    const Case cases[] = {
        {{}, "de_DE", "ru", "ru"},      {{}, "de_DE", "", "de"},
        {{}, "de_DE", "kl", "de"},      {{}, "pt_BR", "zh", "pt"},  // no Chinese off iOS
        {{"ios"}, "pt_BR", "zh", "zh"}, {{}, "ko_KR", "", "en"},    // system language not offered
        {{}, "zh_CN", "", "en"},        {{"ios"}, "zh_CN", "", "zh"},
        {{}, "fr-CA", "", "fr"},        {{}, "", "", "en"},
    };
    // coerce keeps a code that is offered, otherwise takes the system's language if that is
    // offered, and otherwise English. With a pt_BR system, "zh" stays on iOS but becomes "pt"
    // elsewhere. Both fr-CA and de_DE forms are understood.
    for (const Case& c : cases) {
        // Each case gets its own guard, which ends with the loop pass, so no case sees the
        // features of the one before.
        BuildAs build(c.features, c.system);
        EXPECT_EQ(Locale::coerce(c.code), c.coerced) << c.system << " " << c.code;
    }
}

TEST(LocaleChoice, EveryLanguageHasItsOwnName) {
    for (std::string_view code : Locale::LOCALES) EXPECT_FALSE(Locale::endonym(std::string(code)).empty());
    EXPECT_EQ(Locale::endonym("ja"), "日本語");
    // An unknown code gives an empty name, which is why every offered language must have one that
    // is not empty.
    EXPECT_EQ(Locale::endonym("xx"), "");
}
