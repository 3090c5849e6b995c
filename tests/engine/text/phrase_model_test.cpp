#include "engine/text/phrase_model.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/text/font.h"
#include "tests/support/test_fonts.h"

using engine::Font;
using engine::LogCapture;
using engine::LogLevel;
using engine::PhraseLanguage;
using engine::PhraseModel;
using test_fonts::line_texts;

namespace {

PhraseModel parsed(std::string_view text) {
    std::string error;
    std::optional<PhraseModel> model = PhraseModel::parse(text, error);
    EXPECT_TRUE(model) << error;
    return model ? std::move(*model) : PhraseModel{};
}

// The boundaries of `text` at which the model starts a phrase.
std::vector<size_t> phrase_starts(const PhraseModel& model, std::u32string_view text) {
    std::vector<size_t> out;
    for (size_t i = 1; i < text.size(); ++i)
        if (model.starts_phrase(text, i)) out.push_back(i);
    return out;
}

// Installs models for one test and takes them away after it.
class PhraseBreaking : public ::testing::Test {
protected:
    void SetUp() override {
        std::optional<Font> f = test_fonts::with_chain();
        ASSERT_TRUE(f);
        font.emplace(*f);
    }
    void TearDown() override {
        engine::set_phrase_model(PhraseLanguage::Japanese, std::nullopt);
        engine::set_phrase_model(PhraseLanguage::Chinese, std::nullopt);
    }
    std::vector<std::string> wrapped(std::string_view text, std::string_view fits) const {
        return line_texts(font->layout(24, text, {.max_width = font->measure(24, fits).x + 0.5f}), text);
    }
    std::optional<Font> font;
};

// Phrases after "が" and before "で" in Japanese ("ねこが|すき|です"), after "：" and before "猫"
// in Chinese; a phrase would also start before every "1", but never does after a word. The
// weight of "〓", in no text, brings the total to 0, so any weight found starts a phrase.
constexpr const char* JA_MODEL = "# a model\nUW3\tが\t10\nUW4\tで\t10\nUW4\t1\t10\nUW1\t〓\t-30\n";
constexpr const char* ZH_MODEL = "UW3\t：\t10\nUW4\t猫\t10\nUW4\t1\t10\nUW1\t〓\t-30\n";

}  // namespace

// Each feature weighs the n-gram at its place around the boundary: in "abcdefgh" the
// boundary before "e" (4) is the only one where each of these n-grams stands there.
TEST(PhraseModelScoring, EachFeatureReadsItsPlaceAroundTheBoundary) {
    const std::pair<const char*, const char*> features[] = {
        {"UW1", "b"},  {"UW2", "c"},  {"UW3", "d"},   {"UW4", "e"},   {"UW5", "f"},   {"UW6", "g"},   {"BW1", "cd"},
        {"BW2", "de"}, {"BW3", "ef"}, {"TW1", "bcd"}, {"TW2", "cde"}, {"TW3", "def"}, {"TW4", "efg"},
    };
    for (const auto& [feature, gram] : features) {
        const PhraseModel model = parsed(std::string(feature) + "\t" + gram + "\t7\n");
        EXPECT_EQ(phrase_starts(model, U"abcdefgh"), std::vector<size_t>{4}) << feature;
    }
}

TEST(PhraseModelScoring, APhraseStartsWhereTheWeightsFoundPassHalfTheTotal) {
    // The documented example: {"UW4": {"a": 133}} parts "xyzabc" into "xyz" and "abc".
    EXPECT_EQ(phrase_starts(parsed("UW4\ta\t133\n"), U"xyzabc"), std::vector<size_t>{3});
    // Half of 10 + 6 is 8: "b" after "a" (16) starts a phrase, "b" alone (10) too, "a" alone (6) not.
    const PhraseModel both = parsed("UW4\tb\t10\nUW3\ta\t6\n");
    EXPECT_EQ(phrase_starts(both, U"abxab"), (std::vector<size_t>{1, 4}));
    EXPECT_EQ(phrase_starts(both, U"axa"), std::vector<size_t>{});
    // A negative total raises the bar below zero: a phrase starts wherever nothing is found.
    EXPECT_EQ(phrase_starts(parsed("UW4\ta\t-40\n"), U"xxax"), (std::vector<size_t>{1, 3}));
    // N-grams reaching past either end are not there: nothing pairs "x" with a character before it.
    EXPECT_EQ(phrase_starts(parsed("BW1\tyx\t9\nTW4\txyz\t9\n"), U"xy"), std::vector<size_t>{});
    // Characters outside the model's range are found by nothing and break nothing.
    EXPECT_EQ(phrase_starts(parsed("UW4\ta\t5\n"), U"\U0010FFFDa\U0010FFFD"), std::vector<size_t>{1});
}

TEST(PhraseModelFile, BadLinesAreRefusedWithTheirNumber) {
    const std::pair<const char*, const char*> bad[] = {
        {"UW1\ta\n", "line 1: not three fields"},
        {"# ok\nUW1\ta\t1\t2\n", "line 2: not three fields"},
        {"UW7\ta\t1\n", "line 1: unknown feature"},
        {"BW1\ta\t1\n", "line 1: n-gram of the wrong length"},
        {"TW1\t\xe7\x8c\xab\xe7\x8c\xab\t1\n", "line 1: n-gram of the wrong length"},
        {"UW1\ta\tten\n", "line 1: weight is not an integer"},
        {"UW1\ta\t12x\n", "line 1: weight is not an integer"},
        {"UW1\ta\t\n", "line 1: weight is not an integer"},
        {"UW1\ta\t99999999999\n", "line 1: weight is not an integer"},
        {"UW1\ta\t1\nUW1\ta\t2\n", "line 2: n-gram given twice"},
        {"UW1\t\xf4\x8f\xbf\xbd\t1\n", "line 1: character out of range"},
    };
    for (const auto& [text, message] : bad) {
        std::string error;
        EXPECT_FALSE(PhraseModel::parse(text, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
    // Comments, blank lines, Windows line ends and a last line without its end are fine.
    const PhraseModel model = parsed("# a model\r\n\r\nUW4\t猫\t-3\r\nBW2\tab\t4");
    EXPECT_EQ(model.weight_count(), 2u);
}

TEST(PhraseModelFile, AMissingOrBadFileIsOneLogLine) {
    {
        LogCapture log;
        EXPECT_FALSE(PhraseModel::load("/no/such/phrases.tsv"));
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_TRUE(log.contains(LogLevel::Error, "PhraseModel.load: cannot open /no/such/phrases.tsv"));
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("phrases_" + std::to_string(::getpid()) + ".tsv")).string();
    std::ofstream(path) << "UW4\ta\t1\nnonsense\n";
    LogCapture log;
    EXPECT_FALSE(PhraseModel::load(path));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "PhraseModel.load: " + path + ", line 2: not three fields"));
    std::filesystem::remove(path);
    std::ofstream(path) << JA_MODEL;
    std::optional<PhraseModel> good = PhraseModel::load(path);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->weight_count(), 4u);
    std::filesystem::remove(path);
}

// Each text is laid out just wide enough for `fits`; the plain rules would end the first
// line right after it, inside a phrase.
TEST_F(PhraseBreaking, JapaneseAndChineseWrapBetweenPhrases) {
    engine::set_phrase_model(PhraseLanguage::Japanese, parsed(JA_MODEL));
    engine::set_phrase_model(PhraseLanguage::Chinese, parsed(ZH_MODEL));
    struct Case {
        const char* text;
        const char* fits;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"ねこがすきです", "ねこがす", {"ねこが", "すきです"}},
        {"ねこがすきです", "ねこがすきで", {"ねこがすき", "です"}},
        {"我们的小猫很可爱", "我们的小猫很", {"我们的小", "猫很可爱"}},
        // A number stays with the word before it, though the models start phrases at "1".
        {"ねこがレベル12", "ねこがレベル1", {"ねこが", "レベル12"}},
        {"小猫第12关", "小猫第12", {"小", "猫第12关"}},
        {"ねこが100個です。", "ねこが100個で", {"ねこが100個", "です。"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapped(c.text, c.fits), c.lines) << c.text;
}

// A phrase wider than the line is parted where the plain rules allow, and only a run without
// any such place is cut between characters: no line overflows.
TEST_F(PhraseBreaking, APhraseWiderThanTheLineStillBreaks) {
    engine::set_phrase_model(PhraseLanguage::Japanese, parsed(JA_MODEL));
    EXPECT_EQ(wrapped("ねこがすきです", "ねこ"), (std::vector<std::string>{"ねこ", "が", "すき", "です"}));
    EXPECT_EQ(wrapped("ねこがすきです", "ね"), (std::vector<std::string>{"ね", "こ", "が", "す", "き", "で", "す"}));
    const std::string text = "シャッフルしますか？ねこがすきです";
    for (float width = 30; width < 420; width += 9) {
        engine::TextLayout layout = font->layout(24, text, {.max_width = width});
        for (const engine::TextLine& line : layout.lines) EXPECT_LE(line.width, width) << width;
    }
}

// Latin paragraphs never meet a model, and the Latin words of a mixed paragraph part at
// their spaces as before.
TEST_F(PhraseBreaking, LatinAndMixedTextWrapAsWithoutAModel) {
    const std::string texts[] = {
        "Don't stop now! Use it for 100 coins?",
        "Разбей весь лёд! Купи 100 монет",
        "Sign in with Google, then ねこがすきです.",
        "Level 12 ねこがすきです Next level",
    };
    std::vector<std::vector<std::string>> plain;
    for (float width = 60; width < 420; width += 13)
        for (const std::string& text : texts)
            plain.push_back(line_texts(font->layout(24, text, {.max_width = width}), text));
    engine::set_phrase_model(PhraseLanguage::Japanese, parsed(JA_MODEL));
    size_t k = 0;
    for (float width = 60; width < 420; width += 13)
        for (const std::string& text : texts) {
            std::vector<std::string> lines = line_texts(font->layout(24, text, {.max_width = width}), text);
            if (text.find("ね") == std::string::npos) {
                EXPECT_EQ(lines, plain[k]) << text << " @" << width;
            }
            ++k;
        }
    const std::string sign_in = "Sign in with Google, then ねこがすきです.";
    EXPECT_EQ(wrapped(sign_in, "Sign in with Goo"),
              (std::vector<std::string>{"Sign in with", "Google, then", "ねこがすきです."}));
    EXPECT_EQ(wrapped(sign_in, "Sign in with Google, then ねこがす"),
              (std::vector<std::string>{"Sign in with Google, then ねこが", "すきです."}));
    EXPECT_EQ(wrapped("Level 12 ねこがすきです Next level", "Level 12 ねこがす"),
              (std::vector<std::string>{"Level 12 ねこが", "すきです Next", "level"}));
}

// Without a model (the file missing) Japanese wraps by the plain rules again.
TEST_F(PhraseBreaking, WithoutItsModelAParagraphWrapsByThePlainRules) {
    const std::string text = "ねこがすきです";
    const std::vector<std::string> plain = wrapped(text, "ねこがす");
    EXPECT_EQ(plain, (std::vector<std::string>{"ねこがす", "きです"}));
    engine::set_phrase_model(PhraseLanguage::Japanese, parsed(JA_MODEL));
    EXPECT_EQ(wrapped(text, "ねこがす"), (std::vector<std::string>{"ねこが", "すきです"}));
    {
        LogCapture log;
        engine::set_phrase_model(PhraseLanguage::Japanese, PhraseModel::load("/no/such/ja.tsv"));
        EXPECT_EQ(log.entries().size(), 1u);
    }
    EXPECT_EQ(engine::phrase_model(PhraseLanguage::Japanese), nullptr);
    EXPECT_EQ(wrapped(text, "ねこがす"), plain);
    // The Chinese model does not stand in for a missing Japanese one.
    engine::set_phrase_model(PhraseLanguage::Chinese, parsed(ZH_MODEL));
    EXPECT_EQ(wrapped(text, "ねこがす"), plain);
}
