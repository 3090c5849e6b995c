/*
 * Feeds engine::CsvReader texts held in memory and one file on disk, and compares the records, the
 * error messages and the line numbers it gives back. A reader is drained with next() until that
 * returns false, and errors() is looked at only after that, when the whole text has been read.
 * Cases sit in tables, with a fresh reader for each, so nothing carries over from one to the next.
 */
#include "engine/base/csv_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using engine::CsvReader;
using Records = std::vector<std::vector<std::string>>;

namespace {

// Copies `fields` into the result on each round, because the same vector goes back into next() for
// the following record.
Records read_all(CsvReader& reader) {
    Records records;
    std::vector<std::string> fields;
    while (reader.next(fields)) records.push_back(fields);
    return records;
}

}  // namespace

TEST(CsvReader, WellFormedInput) {
    struct Case {
        const char* name;
        std::string text;
        Records expected;
    };
    // Inside a quoted field a pair of quotes stands for one quote character. The text of four
    // quotes is therefore an opening quote, one pair and a closing quote, and reads as a single
    // field holding one quote.
    const Case cases[] = {
        {"plain", "a,b,c\nd,e,f\n", {{"a", "b", "c"}, {"d", "e", "f"}}},
        {"no final newline", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"empty fields", ",x,\n", {{"", "x", ""}}},
        {"trailing comma at end of text", "a,", {{"a", ""}}},
        {"spaces kept", " a , b \n", {{" a ", " b "}}},
        {"quoted comma", "k,\"one, two\"\n", {{"k", "one, two"}}},
        {"doubled quotes", "k,\"say \"\"hi\"\"\"\n", {{"k", "say \"hi\""}}},
        {"quoted newline", "k,\"line 1\nline 2\"\nz\n", {{"k", "line 1\nline 2"}, {"z"}}},
        {"empty quoted field", "\"\",x\n", {{"", "x"}}},
        {"only quotes inside", "\"\"\"\"\n", {{"\""}}},
        {"CRLF", "a,b\r\nc,\"d\"\r\n", {{"a", "b"}, {"c", "d"}}},
        {"CRLF inside quotes reads as LF", "\"x\r\ny\"\r\n", {{"x\ny"}}},
        {"lone CR kept", "a\rb\n", {{"a\rb"}}},
        {"BOM skipped", "\xEF\xBB\xBFkey,en\n", {{"key", "en"}}},
        {"BOM before quote", "\xEF\xBB\xBF\"key\",en\n", {{"key", "en"}}},
        {"blank lines skipped", "\n\na\r\n\r\n\nb\n\n", {{"a"}, {"b"}}},
        {"UTF-8 text", "k,\"日本語, テスト\",Русский\n", {{"k", "日本語, テスト", "Русский"}}},
        {"empty text", "", {}},
        {"only a BOM", "\xEF\xBB\xBF", {}},
    };
    for (const Case& c : cases) {
        CsvReader reader(c.text);
        EXPECT_EQ(read_all(reader), c.expected) << c.name;
        // A well-formed text must report nothing; matching records alone would not show a stray
        // error.
        EXPECT_TRUE(reader.errors().empty()) << c.name;
    }
}

TEST(CsvReader, MalformedRecordsAreSkippedAndReported) {
    struct Case {
        const char* name;
        std::string text;
        Records expected;
        std::string error;
    };
    const Case cases[] = {
        {"text after closing quote",
         "a,b\n\"x\"y,z\nc,d\n",
         {{"a", "b"}, {"c", "d"}},
         "line 2: text after a closing quote"},
        {"quote in unquoted field", "a\nb\"c,d\ne\n", {{"a"}, {"e"}}, "line 2: quote inside an unquoted field"},
        {"unterminated quote swallows the rest", "a\n\"open,\nb\nc\n", {{"a"}}, "line 2: unterminated quote"},
        {"line counted across quoted newlines",
         "\"1\n2\n3\"\nx\"\n",
         {{"1\n2\n3"}},
         "line 4: quote inside an unquoted field"},
    };
    for (const Case& c : cases) {
        CsvReader reader(c.text);
        EXPECT_EQ(read_all(reader), c.expected) << c.name;
        // Stops this test on a wrong count, since the next line indexes the first error.
        ASSERT_EQ(reader.errors().size(), 1u) << c.name;
        EXPECT_EQ(reader.errors()[0], c.error) << c.name;
    }
}

TEST(CsvReader, LineOfEachRecord) {
    CsvReader reader("a\n\n\"b\nc\"\nd\n");
    std::vector<std::string> fields;
    std::vector<int> lines;
    while (reader.next(fields)) lines.push_back(reader.line());
    EXPECT_EQ(lines, (std::vector<int>{1, 3, 5}));
}

TEST(CsvReader, FromFile) {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("csv_reader_test_" + std::to_string(::getpid()) + ".csv");
    {
        // Binary mode keeps each CRLF as written, and the block closes the stream so that the
        // bytes are on disk before from_file() reads them.
        std::ofstream out(path, std::ios::binary);
        out << "\xEF\xBB\xBFkey,en\r\nHELLO,\"Hi, you\"\r\n";
    }
    std::optional<CsvReader> reader = CsvReader::from_file(path.string());
    ASSERT_TRUE(reader.has_value());
    EXPECT_EQ(read_all(*reader), (Records{{"key", "en"}, {"HELLO", "Hi, you"}}));
    std::filesystem::remove(path);
}

TEST(CsvReader, FromFileFailsOnMissingFileAndDirectory) {
    EXPECT_FALSE(CsvReader::from_file("/nonexistent/strings.csv").has_value());
    // A directory exists, so a check for existence alone would let it through; it must fail like a
    // missing file.
    EXPECT_FALSE(CsvReader::from_file(std::filesystem::temp_directory_path().string()).has_value());
}
