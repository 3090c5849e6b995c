// Content rules of the packaged translation table, checked over every key of the file,
// and the keys the game builds at run time, which must all be in it.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/base/csv_reader.h"
#include "engine/base/log.h"
#include "scripts/locale/locale.h"

namespace {

// ---- Keys the game needs. Extend these lists when code starts using new keys. ----

const char* const ENDLESS_TOKENS[] = {
    "SNOWMAN", "BUTTERFLY", "FORTRESS", "DAM", "GEM", "FROST", "HOURGLASS", "ROCKET",
    "LATTICE", "JAR", "LADYBUG", "VAULT", "BOLT", "STAIRCASE", "ANCHOR", "TRAIN", "VOLCANO",
    "OWL", "BRIDGE", "BALLOON", "WINDMILL", "WATERFALL", "CROWN", "BEEHIVE", "BULLSEYE",
    "SHIP", "MAZE", "TURTLE", "LANTERN", "METEORS", "DICE", "KITE", "MUSHROOM", "PIANO",
    "GLACIER", "LIGHTHOUSE", "CAT", "ABACUS", "WHIRLPOOL", "PYRAMID", "LADDER", "BICYCLE",
    "NEST", "ARC", "COMPASS", "CHANDELIER", "CABLECAR", "CORAL", "MOSAIC", "FOUNTAIN",
    "SUBMARINE", "HARP", "KALEIDOSCOPE", "SPIDER", "AVALANCHE", "TREE", "KEY", "WAVE", "GEAR",
    "PORTCULLIS", "CATACOMBS", "CHIMES", "PRISM", "QUARRY", "SLEIGH", "IGLOO", "PEACOCK",
    "LOOM", "CANYON", "FAN", "ANTHILL", "JELLYFISH", "COMET", "HELIX", "PLANE", "CATHEDRAL",
    "OCTOPUS", "CONSTELLATION", "CAROUSEL", "MANDALA", "CITADEL", "DRAGON", "AURORA",
    "ORRERY", "SUMMIT",
};

const char* const CAMPAIGN_NAMES[] = {
    "LV_SWEETHEART", "LV_TWIN_CATCH", "LV_FULL_HOUSE", "LV_TIGHT_SQUEEZE", "LV_FIRST_FROST",
    "LV_SCATTER_ICE", "LV_GLACIER", "LV_FROSTBLOOM", "LV_ICEBREAKER", "LV_TRIPLE_FROST",
    "LV_COOKIE_TUTORIAL", "LV_FROSTED_COOKIES", "LV_LAYER_CAKE", "LV_RAINBOW_CROSS",
    "LV_ICEBOX",
};

const char* const GOAL_SUFFIXES[] = {"ICE", "SCORE", "COLOR", "TOTAL", "CUBES", "COOKIES"};

// Keys used as they stand.
const char* const FIXED_KEYS[] = {"GEN_LEVEL_NAME", "GEN_BLURB_ICE", "AUTH_START_SUBMIT", "INTRO_START"};

// Error codes a player can meet, shown through "ERR_" + code.
const char* const ERROR_CODES[] = {
    "network", "unauthorized", "unknown", "store_purchase_failed", "insufficient_coins",
    "INVALID_EMAIL_OR_PASSWORD", "USER_ALREADY_EXISTS_USE_ANOTHER_EMAIL", "PASSWORD_TOO_SHORT",
    "invalid_input", "INVALID_EMAIL", "TOO_MANY_ATTEMPTS", "unavailable", "invalid_amount",
    "unknown_pack", "transaction_already_used",
};

// The coin store, the player banner and the order-failed page.
const char* const STORE_KEYS[] = {
    "STORE_TITLE", "STORE_LOAD_FAIL", "STORE_CUSTOM_AMOUNT", "STORE_OPENING", "STORE_WAITING",
    "STORE_POPUP_BLOCKED", "STORE_OPEN_PAY_PAGE", "STORE_PURCHASING", "STORE_PAID",
    "STORE_PENDING_APPROVAL", "STORE_TIMEOUT", "ORDER_FAILED_TITLE", "ORDER_FAILED_BODY",
    "COMMON_BACK", "GUEST_NAME",
};

// The player picker.
const char* const PICKER_KEYS[] = {"LOGIN_TITLE", "PICKER_OTHER_ACCOUNT"};
// The wood cards and the settings popup.
const char* const CARDS_KEYS[] = {
    "RESULT_WIN", "RESULT_LOSE", "RESULT_NEXT", "RESULT_RETRY", "CONTINUE_MOVES_LABEL",
    "SETTINGS_TITLE", "SETTINGS_MUSIC", "SETTINGS_SFX", "SETTINGS_LANGUAGE", "SETTINGS_CAT_ART",
    "SETTINGS_CAT_ART_CLASSIC", "SETTINGS_CAT_ART_WOOD", "SETTINGS_CAT_ART_RETRO", "SETTINGS_RESTART",
    "SETTINGS_QUIT", "SWITCH_USER", "SETTINGS_LOGIN", "SETTINGS_DELETE_ACCOUNT",
};
// The sign-in popup and the account deletion popup.
const char* const SIGNIN_KEYS[] = {
    "AUTH_START_TITLE", "AUTH_EMAIL", "AUTH_PASSWORD", "AUTH_CONSENT_PREFIX", "AUTH_TERMS",
    "AUTH_CONSENT_JOIN", "AUTH_PRIVACY", "AUTH_NEED_FIELDS", "AUTH_NEED_CONSENT",
    "DELETE_ACCOUNT_TITLE", "DELETE_ACCOUNT_WARN", "DELETE_ACCOUNT_PROMPT",
    "DELETE_ACCOUNT_PLACEHOLDER", "DELETE_ACCOUNT_CONFIRM", "DELETE_ACCOUNT_CANCEL",
    "DELETE_ACCOUNT_ERROR",
};
// The leaderboard popup.
const char* const LEADERBOARD_KEYS[] = {
    "LEADERBOARD_TITLE", "LEADERBOARD_YOU", "LEADERBOARD_SIGN_IN", "LEADERBOARD_EMPTY",
};
// The intro video's skip hint.
const char* const SPLASH_KEYS[] = {"SPLASH_SKIP"};
// The start menu's three ways in.
const char* const MENU_KEYS[] = {"MENU_LOGIN", "MENU_CREATE", "MENU_GUEST"};

// The play screen's HUD.
const char* const HUD_KEYS[] = {"HUD_SCORE", "HUD_STEP", "COMMON_LEVEL"};
const char* const FLYER_KEYS[] = {"COMBO"};

std::vector<std::string> required_keys() {
    std::vector<std::string> keys(std::begin(FIXED_KEYS), std::end(FIXED_KEYS));
    for (const char* key : STORE_KEYS) keys.emplace_back(key);
    for (const char* key : PICKER_KEYS) keys.emplace_back(key);
    for (const char* key : CARDS_KEYS) keys.emplace_back(key);
    for (const char* key : SIGNIN_KEYS) keys.emplace_back(key);
    for (const char* key : LEADERBOARD_KEYS) keys.emplace_back(key);
    for (const char* key : SPLASH_KEYS) keys.emplace_back(key);
    for (const char* key : HUD_KEYS) keys.emplace_back(key);
    for (const char* key : MENU_KEYS) keys.emplace_back(key);
    for (const char* key : FLYER_KEYS) keys.emplace_back(key);
    for (const char* name : CAMPAIGN_NAMES) keys.emplace_back(name);
    for (const char* code : ERROR_CODES) keys.push_back(std::string("ERR_") + code);
    for (size_t i = 0; i < std::size(CAMPAIGN_NAMES); ++i)
        keys.push_back("BLURB_" + std::to_string(i));
    for (const char* suffix : GOAL_SUFFIXES) {
        keys.push_back(std::string("OBJ_") + suffix);
        keys.push_back(std::string("OBJ2_") + suffix);
    }
    for (const char* token : ENDLESS_TOKENS) {
        keys.push_back(std::string("ELV_") + token);
        keys.push_back(std::string("EBLURB_") + token);
    }
    return keys;
}

// ---- The table's rules. ----

int count_of(const std::string& text, std::string_view placeholder) {
    int count = 0;
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + placeholder.size()))
        ++count;
    return count;
}

bool is_blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

class StringsTable : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogCapture log;
        table = Locale::read_table(Locale::CSV_PATH);
        for (const engine::LogEntry& entry : log.entries()) ADD_FAILURE() << entry.message;
        english = table.texts("en");
        ASSERT_NE(english, nullptr);
    }
    Locale::Table table;
    const engine::TranslationServer::Catalogue* english = nullptr;
};

}  // namespace

TEST_F(StringsTable, HasAColumnForEveryLanguage) {
    ASSERT_EQ(table.columns.size(), Locale::LOCALES.size());
    for (size_t i = 0; i < Locale::LOCALES.size(); ++i)
        EXPECT_EQ(table.columns[i].code, Locale::LOCALES[i]);
}

TEST_F(StringsTable, EveryKeyTranslatedInEveryLanguage) {
    for (const auto& [key, english_text] : *english) {
        const int ints = count_of(english_text, "%d");
        const int strings = count_of(english_text, "%s");
        for (const Locale::Column& column : table.columns) {
            auto text = column.texts.find(key);
            ASSERT_NE(text, column.texts.end()) << key << " missing in " << column.code;
            EXPECT_FALSE(is_blank(text->second)) << key << " blank in " << column.code;
            EXPECT_EQ(count_of(text->second, "%d"), ints) << key << " in " << column.code;
            EXPECT_EQ(count_of(text->second, "%s"), strings) << key << " in " << column.code;
        }
    }
}

TEST_F(StringsTable, NoKeyOutsideTheEnglishColumn) {
    for (const Locale::Column& column : table.columns)
        for (const auto& [key, text] : column.texts)
            EXPECT_TRUE(english->contains(key)) << key << " only in " << column.code;
}

TEST_F(StringsTable, KeysAreUpperCaseWordsJoinedByUnderscores) {
    // A server error code may follow "ERR_" in its own spelling ("ERR_unknown").
    const std::regex shape("[A-Z][A-Z0-9]*(_[A-Za-z0-9]+)*");
    for (const auto& [key, text] : *english)
        EXPECT_TRUE(std::regex_match(key, shape)) << key;
}

TEST_F(StringsTable, NoKeyStandsTwice) {
    std::optional<engine::CsvReader> reader = engine::CsvReader::from_file(Locale::CSV_PATH);
    ASSERT_TRUE(reader.has_value());
    std::vector<std::string> fields;
    reader->next(fields);  // header
    std::set<std::string> seen;
    while (reader->next(fields))
        EXPECT_TRUE(seen.insert(fields[0]).second)
            << fields[0] << " again on line " << reader->line();
}

TEST_F(StringsTable, HoldsEveryKeyTheGameUses) {
    EXPECT_EQ(std::size(ENDLESS_TOKENS), 85u);
    std::vector<std::string> keys = required_keys();
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size())
        << "a required key is listed twice";
    for (const std::string& key : keys) EXPECT_TRUE(english->contains(key)) << key;
}
