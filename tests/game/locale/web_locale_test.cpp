/*
 * Runs the language bridge between the game and its web page against a recording page, so no
 * browser is needed. Calls from the page enter through page_calls and reach the handler given to
 * install, while scripts the game publishes are read back from the page's record. The fixture sets
 * the "web" feature and the page before each test, and the tests of the inert paths take one of
 * them away before they call install.
 */
#include "scripts/locale/web_locale.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "engine/base/os.h"
#include "engine/base/recording_web_page.h"

class WebLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = engine::OS::features();
        engine::OS::set_features({"web"});
        engine::OS::set_web_page(&page);
    }
    void TearDown() override {
        // The page is a member of this fixture and dies with it, so the static pointer is cleared
        // first; a later test would otherwise reach a destroyed page.
        engine::OS::set_web_page(nullptr);
        engine::OS::set_features(saved);
    }
    std::vector<std::string> saved;
    engine::RecordingWebPage page;
};

TEST_F(WebLocaleTest, Sanitize) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Spaces and case are forgiven, then the whole code must be an offered one: " RU " gives "ru",
    // but "en-US" is not cut down to "en" and gives "".
    const Case cases[] = {{"ja", "ja"}, {" RU ", "ru"}, {"ko", ""}, {"en-US", ""}, {"", ""}, {"zh", ""}, {"<x>", ""}};
    for (const Case& c : cases) EXPECT_EQ(WebLocale::sanitize(c.in), c.out) << c.in;
}

TEST_F(WebLocaleTest, MenuListsTheOfferedLanguages) {
    auto menu = nlohmann::json::parse(WebLocale::menu_json());
    ASSERT_TRUE(menu.is_array());
    ASSERT_EQ(menu.size(), 7u);
    std::vector<std::string> codes;
    for (const auto& entry : menu) {
        codes.push_back(entry["code"]);
        EXPECT_FALSE(entry["name"].get<std::string>().empty());
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "ja", "es", "pt", "de", "fr", "ru"}));
    EXPECT_EQ(WebLocale::menu_json().find(' '), std::string::npos);
}

TEST_F(WebLocaleTest, PageCallsReachTheHandlerOnlyWithOfferedCodes) {
    std::vector<std::string> got;
    WebLocale::install([&](const std::string& code) { got.push_back(code); });
    EXPECT_TRUE(page.page_calls(WebLocale::JS_SET, {"de"}));
    // No argument, a number and an unknown code are all dropped without a call. " FR " arrives as
    // "fr", so the handler gets the sanitized code and not the page's own text.
    page.page_calls(WebLocale::JS_SET, {});
    page.page_calls(WebLocale::JS_SET, {42});
    page.page_calls(WebLocale::JS_SET, {"kl"});
    page.page_calls(WebLocale::JS_SET, {" FR "});
    EXPECT_EQ(got, (std::vector<std::string>{"de", "fr"}));
}

// The script calls the page's function with exactly two JSON literals, whatever the code holds.
TEST_F(WebLocaleTest, PublishedScriptCarriesOnlyTwoJsonValues) {
    for (std::string code : {std::string("de"), std::string("x'); alert(1); ('"), std::string("\"</script><b>")}) {
        WebLocale::publish(code);
        const std::string& script = page.scripts.back();
        std::smatch m;
        std::regex shape(
            R"(^if \(typeof window\.plimmLocaleChanged === 'function'\) \{ window\.plimmLocaleChanged\((.*)\); \}$)");
        ASSERT_TRUE(std::regex_match(script, m, shape)) << script;
        // In brackets, the captured arguments must parse as one JSON array of two values. A quote
        // in the code that ended its literal early would break the parse or change the count.
        std::string args = "[" + m[1].str() + "]";
        auto parsed = nlohmann::json::parse(args, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << args;
        ASSERT_EQ(parsed.size(), 2u);
        EXPECT_EQ(parsed[0], code);
        EXPECT_TRUE(parsed[1].is_array());
    }
}

TEST_F(WebLocaleTest, InertOffTheWeb) {
    // The page stays set, so the absent feature alone must keep the script and the handler from
    // running.
    engine::OS::set_features({});
    bool called = false;
    WebLocale::install([&](const std::string&) { called = true; });
    WebLocale::publish("de");
    EXPECT_TRUE(page.scripts.empty());
    EXPECT_FALSE(page.page_calls(WebLocale::JS_SET, {"de"}) && called);
    EXPECT_FALSE(called);
}

TEST_F(WebLocaleTest, NoWindowNoBridge) {
    page.window = false;
    WebLocale::install([](const std::string&) {});
    EXPECT_TRUE(page.callbacks.empty());
}
