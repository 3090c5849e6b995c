/*
 * Checks rules for text, numbers, masked names and prices by calling the classes directly, with no
 * server started. Text is measured in characters and not bytes, and an integer is accepted only
 * where JSON carries it exactly.
 */
#include "scripts/rules/economy.h"
#include "server/game_service.h"
#include "server/json_request.h"
#include "server/utf8_text.h"

#include <gtest/gtest.h>

TEST(Utf8Text, CleanTexts) {
    struct Case {
        // A std::string and not a char pointer, because one case has a NUL inside. Its length of
        // 10 is given by hand; without it the text would end at "nul" and be clean.
        std::string text;
        bool clean;
    };
    const Case cases[] = {
        {"Plain name", true},
        {"Кот Мурзик", true},
        {"\xe7\x8c\xab\xf0\x9f\x90\x88", true},
        {"tab\tinside", false},
        {std::string("nul\0inside", 10), false},
        {"\x7f", false},
        {"\xc2\x85", false},          // a C1 control
        {"\xc0\xaf", false},          // overlong '/'
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\xe7\x8c", false},          // cut short
        {"\x80", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8Text::is_clean(c.text), c.clean) << c.text;
}

TEST(Utf8Text, CountAndTruncateByCharacter) {
    // Five bytes but three characters: cutting to 2 keeps 3 bytes, and a cut by bytes could split
    // a letter.
    const std::string text = "\xc3\xa9t\xc3\xa9";  // "été"
    EXPECT_EQ(Utf8Text::char_count(text), 3u);
    EXPECT_EQ(Utf8Text::truncate(text, 1), "\xc3\xa9");
    EXPECT_EQ(Utf8Text::truncate(text, 2), "\xc3\xa9t");
    EXPECT_EQ(Utf8Text::truncate(text, 9), text);
}

TEST(GameService, MaskedNames) {
    EXPECT_EQ(GameService::mask_name("Whiskers"), "Wh***");
    EXPECT_EQ(GameService::mask_name("Bob"), "B***");
    // Five letters in ten bytes: two letters, so four bytes, are kept. The three stars do not
    // vary, so they do not give the length away.
    EXPECT_EQ(GameService::mask_name("\xd0\x9a\xd0\xbe\xd1\x82\xd0\xb8\xd0\xba"), "\xd0\x9a\xd0\xbe***");
    EXPECT_EQ(GameService::mask_name(""), "***");
}

TEST(GameService, SinkPricesComeFromTheEconomy) {
    EXPECT_EQ(GameService::sink_price("continue").value_or(-1), Economy::CONTINUE_COST);
    EXPECT_EQ(GameService::sink_price("rainbow_booster").value_or(-1), Economy::RAINBOW_BOOSTER_COST);
    EXPECT_EQ(GameService::sink_price("reroll").value_or(-1), Economy::REROLL_COST);
    // Names match by exact case, and an unknown one gives no price instead of 0.
    EXPECT_FALSE(GameService::sink_price("Reroll"));
    EXPECT_FALSE(GameService::sink_price(""));
}

// Beyond 2^53 - 1 a JSON number need not arrive as it was sent: such numbers are refused.
TEST(JsonRequest, IntegersOnlyWhereJsonCarriesThemExactly) {
    struct Case {
        const char* body;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {R"({"n": 9007199254740991})", 9007199254740991},
        {R"({"n": -9007199254740991})", -9007199254740991},
        {R"({"n": 9007199254740991.0})", 9007199254740991},
        {R"({"n": 12.0})", 12},
        {R"({"n": 9007199254740992})", std::nullopt},
        {R"({"n": 9007199254740993})", std::nullopt},
        {R"({"n": -9007199254740993})", std::nullopt},
        {R"({"n": 18446744073709551615})", std::nullopt},
        {R"({"n": 9007199254740992.0})", std::nullopt},
        {R"({"n": 1e300})", std::nullopt},
        {R"({"n": 12.5})", std::nullopt},
    };
    for (const Case& c : cases) {
        JsonRequest request(c.body);
        EXPECT_EQ(request.integer("n"), c.value) << c.body;
        // Read after integer(), since it is the refused field that turns ok() false.
        EXPECT_EQ(request.ok(), c.value.has_value()) << c.body;
    }
}
