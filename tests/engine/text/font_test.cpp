#include "engine/text/font.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "tests/support/test_fonts.h"

using engine::Font;
using engine::LogCapture;
using engine::LogLevel;
using engine::TextLayout;
using test_fonts::line_texts;

namespace {

std::vector<int> fonts_used(const TextLayout& layout) {
    std::vector<int> out;
    for (const engine::PlacedGlyph& g : layout.glyphs) out.push_back(g.font);
    return out;
}

class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        std::optional<Font> f = test_fonts::with_chain();
        ASSERT_TRUE(f);
        ASSERT_EQ(f->layout(10, "x").fonts.size(), 4u) << "emoji, Chinese and Japanese system fonts expected";
        font.emplace(*f);
    }
    std::optional<Font> font;
};

}  // namespace

TEST(FontLoading, MissingOrCorruptFilesGiveNulloptAndLog) {
    std::string corrupt =
        (std::filesystem::temp_directory_path() / ("engine_text_corrupt_" + std::to_string(::getpid()) + ".ttf"))
            .string();
    std::ofstream(corrupt) << "not a font at all";
    LogCapture log;
    EXPECT_FALSE(Font::load("/no/such/font.ttf"));
    EXPECT_FALSE(Font::load(corrupt));
    EXPECT_EQ(log.entries().size(), 2u);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Font.load: cannot open /no/such/font.ttf"));
    std::filesystem::remove(corrupt);
}

TEST(FontLoading, SystemFamiliesAreMatchedExactly) {
    LogCapture log;
    std::optional<Font> noto = Font::system("noto sans");
    ASSERT_TRUE(noto);
    EXPECT_EQ(noto->family(), "Noto Sans");
    EXPECT_FALSE(Font::system("Apple Color Emoji"));  // fontconfig would substitute another font
    std::optional<Font> emoji = Font::first_system({"Apple Color Emoji", "Noto Color Emoji", "Segoe UI Emoji"});
    ASSERT_TRUE(emoji);
    EXPECT_EQ(emoji->family(), "Noto Color Emoji");
    EXPECT_FALSE(Font::first_system({"Hiragino Sans", "Yu Gothic"}));
    EXPECT_TRUE(log.entries().empty());
    std::optional<Font> cjk = Font::system("Noto Sans CJK SC");  // a face inside a collection
    ASSERT_TRUE(cjk);
    EXPECT_TRUE(cjk->has_glyph(U'你'));
}

TEST(FontWeight, WeightAxisIsSetAndClamped) {
    std::optional<Font> base = Font::load(test_fonts::VARIABLE_FONT);
    ASSERT_TRUE(base);
    ASSERT_TRUE(base->is_variable());
    EXPECT_FLOAT_EQ(base->weight(), 400);
    Font heavy = base->with_weight(1000);
    EXPECT_FLOAT_EQ(heavy.weight(), 900);  // the font's axis ends at 900
    EXPECT_FLOAT_EQ(base->with_weight(10).weight(), 100);
    // Heavier letters are wider in this face.
    EXPECT_GT(heavy.measure(40, "Weight").x, base->measure(40, "Weight").x + 4);
    EXPECT_FALSE(Font::system("Noto Sans")->is_variable());
}

TEST(FontFallback, ChainIsSharedByVariationsMadeBefore) {
    std::optional<Font> base = Font::load(test_fonts::VARIABLE_FONT);
    ASSERT_TRUE(base);
    Font bold = base->with_weight(800);
    EXPECT_EQ(fonts_used(bold.layout(20, "猫")), std::vector<int>{0});  // not-def in the primary
    base->add_fallback(*Font::system("Noto Sans CJK SC"));
    TextLayout text = bold.layout(20, "猫");
    ASSERT_EQ(text.fonts.size(), 2u);
    EXPECT_EQ(fonts_used(text), std::vector<int>{1});
    EXPECT_NE(text.glyphs[0].glyph, 0u);

    LogCapture log;
    base->add_fallback(bold);  // its own face: refused
    EXPECT_TRUE(log.contains(LogLevel::Warning, "cannot fall back on itself"));
    EXPECT_EQ(base->layout(20, "a").fonts.size(), 2u);
}

// A fallback given as a way to open it costs nothing while the texts stay in the face's
// own script; the first text that needs one opens the chain, in its order.
TEST(FontFallback, AClosedFallbackOpensWithTheFirstTextThatNeedsIt) {
    std::optional<Font> base = Font::load(test_fonts::VARIABLE_FONT);
    ASSERT_TRUE(base);
    std::vector<std::string> opened;
    auto open = [&opened](const char* family) {
        return [&opened, family] {
            opened.push_back(family);
            return Font::system(family);
        };
    };
    base->add_fallback(open("No Such Family"));
    base->add_fallback(open("Noto Color Emoji"));
    base->add_fallback(open("Noto Sans CJK SC"));
    Font bold = base->with_weight(800);
    for (const char* text : {"Play", "Да, 1\n2", ""}) {
        TextLayout latin = bold.layout(20, text);
        EXPECT_EQ(latin.fonts.size(), 1u) << text;
    }
    EXPECT_TRUE(opened.empty());
    TextLayout text = bold.layout(20, "A猫");
    EXPECT_EQ(opened, (std::vector<std::string>{"No Such Family", "Noto Color Emoji", "Noto Sans CJK SC"}));
    ASSERT_EQ(text.fonts.size(), 3u);  // the family the system lacks left the chain
    EXPECT_EQ(fonts_used(text), (std::vector<int>{0, 2}));
    EXPECT_NE(text.glyphs[1].glyph, 0u);
    EXPECT_EQ(fonts_used(base->layout(20, "x😺")), (std::vector<int>{0, 1}));
    EXPECT_EQ(opened.size(), 3u);  // each opened once
}

TEST_F(Fonts, FallbackIsChosenPerCluster) {
    struct Case {
        const char* text;
        std::vector<int> fonts;
    };
    const Case cases[] = {
        {"Да", {0, 0}},               // Cyrillic in the primary
        {"A猫B", {0, 2, 0}},          // Chinese from the CJK font
        {"ねこ", {2, 2}},             // kana: the SC font has them before the JP one
        {"x😺", {0, 1}},               // emoji
        {"👍🏽", {1}},            // a skin tone modifier stays with its emoji, one glyph
        {"👨‍👩‍👧", {1}},  // a ZWJ family: one ligature in the emoji font
        {"é", {0}},                   // e + combining acute stays in the primary
        {"1", {0}},                   // a digit the emoji font also has: the primary's
        {"1️⃣", {1}},             // ... unless asked for as an emoji: a keycap
    };
    for (const Case& c : cases) {
        TextLayout text = font->layout(24, c.text);
        EXPECT_EQ(fonts_used(text), c.fonts) << c.text;
        for (const engine::PlacedGlyph& g : text.glyphs) EXPECT_NE(g.glyph, 0u) << c.text;
    }
}

TEST_F(Fonts, MeasureSingleLines) {
    EXPECT_EQ(font->measure(20, ""), engine::Vec2{});
    engine::Vec2 one = font->measure(20, "Play");
    EXPECT_GT(one.x, 20);
    EXPECT_NEAR(one.y, font->layout(20, "x").line_height, 1e-4);
    engine::Vec2 twice = font->measure(40, "Play");
    EXPECT_NEAR(twice.x, 2 * one.x, 0.5);
    EXPECT_NEAR(twice.y, 2 * one.y, 0.5);
    // A line is never wrapped by measure, and each '\n' adds a line.
    EXPECT_NEAR(font->measure(20, "Play Play").x, font->measure(20, "Play Play Play Play").x / 2, 4);
    EXPECT_NEAR(font->measure(20, "a\n\nb").y, 3 * one.y, 1e-3);
    EXPECT_NEAR(font->measure(20, "Play\nPlay").x, one.x, 1e-3);
    EXPECT_NEAR(font->measure(20, "Play   ").x, one.x, 1e-3);  // trailing spaces are not ink
}

TEST_F(Fonts, WrapsAtWordBoundaries) {
    const std::string text = "the quick brown fox jumps";
    float two_words = std::max(font->measure(24, "the quick").x, font->measure(24, "brown fox").x);
    float widest_word = 0;
    for (const char* word : {"the", "quick", "brown", "fox", "jumps"})
        widest_word = std::max(widest_word, font->measure(24, word).x);
    for (const char* pair : {"the quick", "quick brown", "brown fox", "fox jumps"})
        ASSERT_GT(font->measure(24, pair).x, widest_word + 1);
    struct Case {
        float max_width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {0, {"the quick brown fox jumps"}},
        {10000, {"the quick brown fox jumps"}},
        {two_words + 1, {"the quick", "brown fox", "jumps"}},
        {widest_word + 1, {"the", "quick", "brown", "fox", "jumps"}},
    };
    for (const Case& c : cases) {
        TextLayout layout = font->layout(24, text, {.max_width = c.max_width});
        EXPECT_EQ(line_texts(layout, text), c.lines) << c.max_width;
        for (const engine::TextLine& line : layout.lines)
            if (c.max_width > 0) {
                EXPECT_LE(line.width, c.max_width);
            }
        EXPECT_NEAR(layout.size.y, float(c.lines.size()) * layout.line_height, 1e-3);
    }
}

TEST_F(Fonts, BreaksWordsLongerThanTheLine) {
    const std::string text = "Supercalifragilistic";
    float width = font->measure(24, "Super").x + 0.5f;
    TextLayout layout = font->layout(24, text, {.max_width = width});
    std::vector<std::string> lines = line_texts(layout, text);
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const std::string& l : lines) joined += l;
    EXPECT_EQ(joined, text);
    EXPECT_EQ(lines[0], "Super");
    for (const engine::TextLine& line : layout.lines) EXPECT_LE(line.width, width);
    // The word after a long one starts a line of its own when it does not fit behind it.
    const std::string two = "Superca Superca";
    EXPECT_EQ(line_texts(font->layout(24, two, {.max_width = width}), two),
              (std::vector<std::string>{"Super", "ca", "Super", "ca"}));
    // A line narrower than one letter still takes a letter per line.
    EXPECT_EQ(font->layout(24, "abc", {.max_width = 1}).lines.size(), 3u);
}

TEST_F(Fonts, CjkBreaksBetweenCharactersButNotBeforeClosingPunctuation) {
    float three = font->measure(24, "我们的").x + 0.5f;
    const std::string text = "我们的猫很可爱";
    EXPECT_EQ(line_texts(font->layout(24, text, {.max_width = three}), text),
              (std::vector<std::string>{"我们的", "猫很可", "爱"}));
    const std::string stop = "我们的。你好";  // "。" may not start a line: it takes "的" along
    EXPECT_EQ(line_texts(font->layout(24, stop, {.max_width = three}), stop),
              (std::vector<std::string>{"我们", "的。你", "好"}));
    const std::string japanese = "ねこがすきです";
    TextLayout jp = font->layout(24, japanese, {.max_width = font->measure(24, "ねこが").x + 0.5f});
    EXPECT_EQ(line_texts(jp, japanese), (std::vector<std::string>{"ねこが", "すきで", "す"}));
}

TEST_F(Fonts, AlignsLinesWithinTheWidest) {
    const std::string text = "wide line here\nnarrow";
    TextLayout left = font->layout(20, text);
    TextLayout center = font->layout(20, text, {.align = engine::TextAlign::Center});
    TextLayout right = font->layout(20, text, {.align = engine::TextAlign::Right});
    ASSERT_EQ(left.lines.size(), 2u);
    float slack = left.size.x - left.lines[1].width;
    size_t first_of_second = 0;
    for (size_t i = 0; i < left.glyphs.size(); ++i)
        if (left.glyphs[i].pen.y > 0) {
            first_of_second = i;
            break;
        }
    EXPECT_FLOAT_EQ(left.glyphs[first_of_second].pen.x, 0);
    EXPECT_NEAR(center.glyphs[first_of_second].pen.x, slack / 2, 1e-3);
    EXPECT_NEAR(right.glyphs[first_of_second].pen.x, slack, 1e-3);
    EXPECT_NEAR(center.glyphs[0].pen.x, 0, 1e-3);  // the widest line does not move
    EXPECT_NEAR(left.glyphs[first_of_second].pen.y, left.line_height, 1e-3);
}

TEST_F(Fonts, InvalidUtf8IsShapedAsReplacementCharacters) {
    TextLayout text = font->layout(20, std::string("a\xff\xc3") + "b");
    EXPECT_EQ(text.glyphs.size(), 4u);
    EXPECT_EQ(text.lines.size(), 1u);
}

// Each text is laid out just wide enough for `fits`, so the greedy breaker wants to end the
// first line right after it; the rules decide where the line really ends.
TEST_F(Fonts, LinesBreakWhereTheUnicodeRulesAllow) {
    struct Case {
        const char* text;
        const char* fits;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Japanese: closing punctuation and small kana never start a line; a number keeps its unit.
        {"シャッフルしますか？", "シャッフルしますか", {"シャッフルします", "か？"}},
        {"できません。", "できません", {"できませ", "ん。"}},
        {"ねシャッフル", "ねシャ", {"ね", "シャッ", "フル"}},
        {"すラーメン", "すラ", {"す", "ラー", "メン"}},
        {"ねこ「猫」", "ねこ「", {"ねこ", "「猫」"}},
        {"コイン100枚", "コイン100", {"コイン", "100枚"}},
        {"あと+5 手", "あと+5", {"あと", "+5 手"}},
        {"残り１０個", "残り１", {"残り", "１０個"}},
        // Chinese: between characters, not before "。", not after "《".
        {"我们的猫很可爱。", "我们的猫很可爱", {"我们的猫很可", "爱。"}},
        {"你好《猫》", "你好《", {"你好", "《猫》"}},
        {"价格100元", "价格100", {"价格", "100元"}},
        // English: at spaces and after hyphens, never before "!", inside "100%" or "100 coins".
        {"Don't stop now!", "Don't stop now", {"Don't stop", "now!"}},
        {"Get 100%", "Get 100", {"Get", "100%"}},
        {"Use it for 100 coins?", "Use it for 100 co", {"Use it for", "100 coins?"}},
        {"match-three", "match-th", {"match-", "three"}},
        // French: a no-break space before "!" or "?" keeps the mark on its word's line.
        {"C'est gagné\u00A0!", "C'est gagné", {"C'est", "gagné\u00A0!"}},
        {"On y va\u202F?", "On y va", {"On y", "va\u202F?"}},
        // Russian.
        {"Разбей весь лёд!", "Разбей весь лёд", {"Разбей весь", "лёд!"}},
        {"Ходы: +5", "Ходы: +", {"Ходы:", "+5"}},
        {"Купи 100 монет", "Купи 100 мо", {"Купи", "100 монет"}},
    };
    for (const Case& c : cases) {
        TextLayout layout = font->layout(24, c.text, {.max_width = font->measure(24, c.fits).x + 0.5f});
        EXPECT_EQ(line_texts(layout, c.text), c.lines) << c.text;
    }
}

// At any width that holds their longest unbreakable piece ("（ちょっ", 4 em), no line of these
// texts starts with closing punctuation or a small kana, or ends with opening punctuation or
// with a number parted from its unit.
TEST_F(Fonts, NoWidthBreaksTheCjkRules) {
    const std::vector<std::string> never_first = {"、", "。", "，", "？", "！", "」", "》", "）", "ー", "ッ",
                                                  "ャ", "ュ", "ョ", "ィ", "ェ", "っ", "ゃ", "ょ", "ぁ"};
    const std::vector<std::string> never_last = {"「", "《", "（", "0", "5", "０"};
    const std::string texts[] = {
        "お住まいの地域では、まだコインを購入できません。シャッフルしますか？あと+5 手で（ちょっと）、残り１０個！",
        "你所在的地区暂时无法购买金币，未产生任何扣款。《猫咪》还剩10块冰！",
    };
    for (const std::string& text : texts)
        for (float width = 4 * 24 + 1; width < 420; width += 7)
            for (const std::string& line : line_texts(font->layout(24, text, {.max_width = width}), text)) {
                for (const std::string& mark : never_first)
                    EXPECT_FALSE(line.starts_with(mark)) << line << " @" << width;
                for (const std::string& mark : never_last) EXPECT_FALSE(line.ends_with(mark)) << line << " @" << width;
            }
}
