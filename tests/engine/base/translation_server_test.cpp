/*
 * Checks how TranslationServer looks up keys in its catalogues and how fill() puts values into a
 * text. The server's language, catalogues and revision are shared by the whole process, so the
 * fixture clears them before and after each test and loads a small English and German catalogue.
 * fill() is tested apart from that state, with plain texts and values.
 */
#include "engine/base/translation_server.h"

#include <gtest/gtest.h>

using engine::fill;
using engine::tr;
using engine::TranslationServer;

namespace {

class TranslationServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to bring the language back to "en" as well: no language is set here, and
        // StartsInFallbackLanguage relies on it after tests that switched.
        TranslationServer::clear();
        TranslationServer::add_catalogue("en", {{"PLAY", "Play"}, {"ONLY_EN", "English only"}});
        // ONLY_EN and ONLY_DE are each in one catalogue, which shows where a lookup went.
        TranslationServer::add_catalogue("de", {{"PLAY", "Spielen"}, {"ONLY_DE", "Nur Deutsch"}});
    }
    void TearDown() override { TranslationServer::clear(); }
};

}  // namespace

TEST_F(TranslationServerTest, StartsInFallbackLanguage) {
    EXPECT_EQ(TranslationServer::language(), "en");
    EXPECT_EQ(tr("PLAY"), "Play");
}

TEST_F(TranslationServerTest, LanguageSwitch) {
    TranslationServer::set_language("de");
    EXPECT_EQ(TranslationServer::language(), "de");
    EXPECT_EQ(tr("PLAY"), "Spielen");
    TranslationServer::set_language("en");
    EXPECT_EQ(tr("PLAY"), "Play");
}

TEST_F(TranslationServerTest, MissingKeyFallsBackToEnglishThenToTheKey) {
    TranslationServer::set_language("de");
    EXPECT_EQ(tr("ONLY_EN"), "English only");
    EXPECT_EQ(tr("ERR_nothing"), "ERR_nothing");
    TranslationServer::set_language("en");
    EXPECT_EQ(tr("ONLY_DE"), "ONLY_DE");    // other languages are no fallback
    TranslationServer::set_language("kl");  // a language without a catalogue
    EXPECT_EQ(tr("PLAY"), "Play");
}

TEST_F(TranslationServerTest, LaterCatalogueReplacesEarlier) {
    TranslationServer::add_catalogue("de", {{"PLAY", "Los"}});
    TranslationServer::set_language("de");
    EXPECT_EQ(tr("PLAY"), "Los");
    // The new catalogue takes the place of the whole old one instead of being merged into it, so
    // this key is gone and English has none to fall back on.
    EXPECT_EQ(tr("ONLY_DE"), "ONLY_DE");
}

TEST_F(TranslationServerTest, RevisionGrowsOnlyWhenLookupsMayChange) {
    int start = TranslationServer::revision();
    TranslationServer::set_language("en");
    // Choosing the language already in use changes no lookup and leaves the number as it was.
    EXPECT_EQ(TranslationServer::revision(), start);
    TranslationServer::set_language("de");
    EXPECT_GT(TranslationServer::revision(), start);
    int after_switch = TranslationServer::revision();
    // A catalogue counts as a change even when it is empty and not in the current language.
    TranslationServer::add_catalogue("fr", {});
    EXPECT_GT(TranslationServer::revision(), after_switch);
}

TEST(Fill, PlaceholdersTakeTheValuesInOrder) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Position decides which value goes where, not the letter: "%s%d" puts the number into %s and
    // the name into %d. "%%" gives one percent sign and uses up no value.
    const Case cases[] = {
        {"Break %d ice", "Break 12 ice"},
        {"Level %d: %s", "Level 12: Snowman"},
        {"%s%d", "12Snowman"},
        {"100%% fun, %d", "100% fun, 12"},
        {"no placeholders", "no placeholders"},
        {"%", "%"},
        {"%x %n %5d", "%x %n %5d"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fill(c.text, {12, "Snowman"}), c.expected) << c.text;
}

TEST(Fill, MissingAndExtraValues) {
    // A placeholder left without a value stays in the text as written, and values left over are
    // dropped.
    EXPECT_EQ(fill("%d of %d", {3}), "3 of %d");
    EXPECT_EQ(fill("%s", {}), "%s");
    EXPECT_EQ(fill("just %d", {1, 2, "three"}), "just 1");
    EXPECT_EQ(fill("%d", {-7}), "-7");
    EXPECT_EQ(fill("%d", {size_t{40}}), "40");
    EXPECT_EQ(fill("%s", {std::string("Katze")}), "Katze");
}
