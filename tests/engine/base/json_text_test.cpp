/*
 * Checks the bracket depth that JsonText counts in raw text, and that parse() discards malformed
 * or too deeply nested text.
 */
#include "engine/base/json_text.h"

#include <gtest/gtest.h>

#include <string>

using engine::JsonText;

namespace {

// nested(2) gives "[[]]".
std::string nested(int levels, const std::string& open = "[", const std::string& close = "]") {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
}

}  // namespace

TEST(JsonText, DepthCountsOnlyBracketsOutsideStrings) {
    struct Case {
        std::string text;
        int depth;
    };
    // In the third text the object, its array, the object within and its empty array make 4. In
    // the last one on that row an escaped quote does not end its string, while an escaped
    // backslash leaves the quote after it to do so.
    const Case cases[] = {
        {"1", 0},   {"{}", 1}, {R"({"a":[1,{"b":[]}],"c":{}})", 4}, {R"(["[[[{{{"])", 1}, {R"(["\"[[", "\\", "]"])", 1},
        {"[[[", 3},  // cut short: still as deep as it went
    };
    for (const Case& c : cases) EXPECT_EQ(JsonText::depth(c.text), c.depth) << c.text;
}

TEST(JsonText, ParsesUpToTheDepthBoundAndDiscardsBeyond) {
    EXPECT_EQ(JsonText::parse(R"({"a":[1,2]})")["a"][1], 2);
    EXPECT_TRUE(JsonText::parse("{oops").is_discarded());
    EXPECT_FALSE(JsonText::parse(nested(JsonText::MAX_DEPTH)).is_discarded());
    EXPECT_TRUE(JsonText::parse(nested(JsonText::MAX_DEPTH + 1)).is_discarded());
    EXPECT_TRUE(JsonText::parse("{\"a\":" + nested(300000, "[", "]") + "}").is_discarded());
}
