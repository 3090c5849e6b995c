// Content rules of the packaged translation table, checked over every key of the file:
// placeholders, typography, counts, label lengths and the terms of locale/glossary.csv;
// and the keys the game builds at run time, which must all be in it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>

#include "engine/base/csv_reader.h"
#include "engine/base/log.h"
#include "scripts/locale/locale.h"

namespace {

// ---- Keys the game needs. Extend these lists when code starts using new keys. ----

const char* const ENDLESS_TOKENS[] = {
    "SNOWMAN",  "BUTTERFLY", "FORTRESS",  "DAM",        "GEM",          "FROST",         "HOURGLASS", "ROCKET",
    "LATTICE",  "JAR",       "LADYBUG",   "VAULT",      "BOLT",         "STAIRCASE",     "ANCHOR",    "TRAIN",
    "VOLCANO",  "OWL",       "BRIDGE",    "BALLOON",    "WINDMILL",     "WATERFALL",     "CROWN",     "BEEHIVE",
    "BULLSEYE", "SHIP",      "MAZE",      "TURTLE",     "LANTERN",      "METEORS",       "DICE",      "KITE",
    "MUSHROOM", "PIANO",     "GLACIER",   "LIGHTHOUSE", "CAT",          "ABACUS",        "WHIRLPOOL", "PYRAMID",
    "LADDER",   "BICYCLE",   "NEST",      "ARC",        "COMPASS",      "CHANDELIER",    "CABLECAR",  "CORAL",
    "MOSAIC",   "FOUNTAIN",  "SUBMARINE", "HARP",       "KALEIDOSCOPE", "SPIDER",        "AVALANCHE", "TREE",
    "KEY",      "WAVE",      "GEAR",      "PORTCULLIS", "CATACOMBS",    "CHIMES",        "PRISM",     "QUARRY",
    "SLEIGH",   "IGLOO",     "PEACOCK",   "LOOM",       "CANYON",       "FAN",           "ANTHILL",   "JELLYFISH",
    "COMET",    "HELIX",     "PLANE",     "CATHEDRAL",  "OCTOPUS",      "CONSTELLATION", "CAROUSEL",  "MANDALA",
    "CITADEL",  "DRAGON",    "AURORA",    "ORRERY",     "SUMMIT",
};

const char* const CAMPAIGN_NAMES[] = {
    "LV_SWEETHEART",      "LV_TWIN_CATCH",      "LV_FULL_HOUSE", "LV_TIGHT_SQUEEZE", "LV_FIRST_FROST",
    "LV_SCATTER_ICE",     "LV_GLACIER",         "LV_FROSTBLOOM", "LV_ICEBREAKER",    "LV_TRIPLE_FROST",
    "LV_COOKIE_TUTORIAL", "LV_FROSTED_COOKIES", "LV_LAYER_CAKE", "LV_RAINBOW_CROSS", "LV_ICEBOX",
};

const char* const GOAL_SUFFIXES[] = {"ICE", "SCORE", "COLOR", "TOTAL", "CUBES", "COOKIES"};

// Keys used as they stand.
const char* const FIXED_KEYS[] = {"GEN_LEVEL_NAME", "GEN_BLURB_ICE", "AUTH_START_SUBMIT", "INTRO_START"};

// Error codes a player can meet, shown through "ERR_" + code.
const char* const ERROR_CODES[] = {
    "network",
    "unauthorized",
    "unknown",
    "store_purchase_failed",
    "insufficient_coins",
    "INVALID_EMAIL_OR_PASSWORD",
    "USER_ALREADY_EXISTS_USE_ANOTHER_EMAIL",
    "PASSWORD_TOO_SHORT",
    "invalid_input",
    "INVALID_EMAIL",
    "TOO_MANY_ATTEMPTS",
    "unavailable",
    "invalid_amount",
    "unknown_pack",
    "transaction_already_used",
};

// The coin store, the player banner and the order-failed page.
const char* const STORE_KEYS[] = {
    "STORE_TITLE",          "STORE_LOAD_FAIL",        "STORE_CUSTOM_AMOUNT", "STORE_OPENING",
    "STORE_WAITING",        "STORE_POPUP_BLOCKED",    "STORE_OPEN_PAY_PAGE", "STORE_PURCHASING",
    "STORE_PAID",           "STORE_PENDING_APPROVAL", "STORE_TIMEOUT",       "STORE_CANCELLED",
    "STORE_BROWSER_FAILED", "ORDER_FAILED_TITLE",     "ORDER_FAILED_BODY",   "COMMON_BACK",
    "GUEST_NAME",
};

// The player picker.
const char* const PICKER_KEYS[] = {"LOGIN_TITLE", "PICKER_OTHER_ACCOUNT"};
// The wood cards and the settings popup.
const char* const CARDS_KEYS[] = {
    "RESULT_WIN",
    "RESULT_LOSE",
    "RESULT_NEXT",
    "RESULT_RETRY",
    "CONTINUE_MOVES_LABEL",
    "SETTINGS_TITLE",
    "SETTINGS_MUSIC",
    "SETTINGS_SFX",
    "SETTINGS_LANGUAGE",
    "SETTINGS_CAT_ART",
    "SETTINGS_CAT_ART_CLASSIC",
    "SETTINGS_CAT_ART_WOOD",
    "SETTINGS_CAT_ART_RETRO",
    "SETTINGS_RESTART",
    "SETTINGS_QUIT",
    "SWITCH_USER",
    "SETTINGS_LOGIN",
    "SETTINGS_DELETE_ACCOUNT",
};
// The sign-in popup and the account deletion popup.
const char* const SIGNIN_KEYS[] = {
    "AUTH_START_TITLE",
    "AUTH_EMAIL",
    "AUTH_PASSWORD",
    "AUTH_CONSENT_PREFIX",
    "AUTH_TERMS",
    "AUTH_CONSENT_JOIN",
    "AUTH_PRIVACY",
    "AUTH_NEED_FIELDS",
    "AUTH_NEED_CONSENT",
    "AUTH_LINK_FAILED",
    "DELETE_ACCOUNT_TITLE",
    "DELETE_ACCOUNT_WARN",
    "DELETE_ACCOUNT_PROMPT",
    "DELETE_ACCOUNT_PLACEHOLDER",
    "DELETE_ACCOUNT_CONFIRM",
    "DELETE_ACCOUNT_CANCEL",
    "DELETE_ACCOUNT_ERROR",
};
// The leaderboard popup.
const char* const LEADERBOARD_KEYS[] = {
    "LEADERBOARD_TITLE",
    "LEADERBOARD_YOU",
    "LEADERBOARD_SIGN_IN",
    "LEADERBOARD_EMPTY",
};
// The intro video's skip hint.
const char* const SPLASH_KEYS[] = {"SPLASH_SKIP"};
// The start menu's three ways in.
const char* const MENU_KEYS[] = {"MENU_LOGIN", "MENU_CREATE", "MENU_GUEST"};

// The play screen's HUD.
const char* const HUD_KEYS[] = {"HUD_SCORE", "HUD_STEP", "COMMON_LEVEL"};
const char* const FLYER_KEYS[] = {"COMBO"};
// The game screen: the intro card's lines, the purchase confirmations and the guest gate.
const char* const GAME_SCREEN_KEYS[] = {
    "INTRO_TITLE",
    "INTRO_GOAL_MORE",
    "INTRO_IN_MOVES",
    "BOOSTER_RAINBOW_TITLE",
    "BOOSTER_RAINBOW_CONFIRM",
    "BOOSTER_CONFIRM_YES",
    "BOOSTER_CONFIRM_NO",
    "REROLL_TITLE",
    "REROLL_CONFIRM",
    "REROLL_CONFIRM_YES",
    "GUEST_BUY_TITLE",
    "GUEST_BUY_BODY",
    "GUEST_BUY_CONFIRM",
    "COMMON_LATER",
};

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
    for (const char* key : GAME_SCREEN_KEYS) keys.emplace_back(key);
    for (const char* name : CAMPAIGN_NAMES) keys.emplace_back(name);
    for (const char* code : ERROR_CODES) keys.push_back(std::string("ERR_") + code);
    for (size_t i = 0; i < std::size(CAMPAIGN_NAMES); ++i) keys.push_back("BLURB_" + std::to_string(i));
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

bool is_blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

constexpr std::string_view NO_BREAK_SPACE = "\u00A0";
constexpr std::string_view NARROW_NO_BREAK_SPACE = "\u202F";
constexpr std::string_view ELLIPSIS = "\u2026";
constexpr std::string_view DOUBLE_ELLIPSIS = "\u2026\u2026";
constexpr std::string_view OPENING_GUILLEMET = "\u00AB";
constexpr std::string_view OPEN_TITLE = "\u300A";   // 《
constexpr std::string_view CLOSE_TITLE = "\u300B";  // 》

size_t code_points(std::string_view text) {
    return std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
}

bool ends_with_no_break_space(std::string_view text) {
    return text.ends_with(NO_BREAK_SPACE) || text.ends_with(NARROW_NO_BREAK_SPACE);
}

// Lower case for the letters of the alphabetic columns: ASCII, Latin-1 and Cyrillic.
std::string folded(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = out[i];
        const unsigned char next = i + 1 < out.size() ? out[i + 1] : 0;
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {  // À-Þ, not ×
            out[i + 1] = static_cast<char>(next + 0x20);
        } else if (c == 0xD0 && next >= 0x90 && next <= 0x9F) {  // А-П
            out[i + 1] = static_cast<char>(next + 0x20);
        } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) {  // Р-Я
            out[i] = static_cast<char>(0xD1);
            out[i + 1] = static_cast<char>(next - 0x20);
        } else if (c == 0xD0 && next == 0x81) {  // Ё
            out[i] = static_cast<char>(0xD1);
            out[i + 1] = static_cast<char>(0x91);
        }
    }
    return out;
}

// Whether a placeholder stands right before a word: spaces, then a Latin or Cyrillic letter.
bool placeholder_before_word(std::string_view text, size_t at) {
    size_t next = at + 2;
    for (;;) {
        if (text.substr(next).starts_with(" ")) next += 1;
        else if (text.substr(next).starts_with(NO_BREAK_SPACE)) next += NO_BREAK_SPACE.size();
        else break;
    }
    if (next >= text.size()) return false;
    const unsigned char c = text[next];
    return std::isalpha(c) || c == 0xC3 || c == 0xD0 || c == 0xD1;
}

// A rule that a text keeps or breaks.
using TextRule = bool (*)(std::string_view text);

// The ellipsis of the alphabetic columns: one character, never three full stops.
bool ellipsis_is_single(std::string_view text) {
    return text.find("...") == std::string_view::npos && text.find(DOUBLE_ELLIPSIS) == std::string_view::npos;
}

// The ellipsis of Chinese and Japanese: two ellipsis characters.
bool ellipsis_is_doubled(std::string_view text) {
    std::string rest(text);
    for (size_t at; (at = rest.find(DOUBLE_ELLIPSIS)) != std::string::npos;) rest.erase(at, DOUBLE_ELLIPSIS.size());
    return rest.find("...") == std::string::npos && rest.find(ELLIPSIS) == std::string::npos;
}

// French sets ! ? : ; and » off by a no-break space before them, and « by one after it.
bool french_spacing_holds(std::string_view text) {
    for (std::string_view mark : {"!", "?", ":", ";", "\u00BB"}) {
        for (size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + 1)) {
            std::string_view before = text.substr(0, at);
            const bool after_mark = before.ends_with("!") || before.ends_with("?");  // "?!"
            if (!after_mark && !ends_with_no_break_space(before)) return false;
        }
    }
    for (size_t at = text.find(OPENING_GUILLEMET); at != std::string_view::npos;
         at = text.find(OPENING_GUILLEMET, at + 1)) {
        std::string_view after = text.substr(at + OPENING_GUILLEMET.size());
        if (!after.starts_with(NO_BREAK_SPACE) && !after.starts_with(NARROW_NO_BREAK_SPACE)) return false;
    }
    return true;
}

// A Russian noun after a number takes one form for 1, another for 2 to 4 and a third for 5
// to 20, so a count stands after its noun ("Ходы: %d"). A name before a verb has the like
// trouble with gender, and a %s cannot tell which it stands for: neither goes before a word.
bool russian_counts_follow_their_noun(std::string_view text) {
    for (std::string_view placeholder : {"%d", "%s"})
        for (size_t at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, at + 2))
            if (placeholder_before_word(text, at)) return false;
    return true;
}

// Texts shown in controls of a fixed width: buttons, segments, field placeholders, the skip
// hint and the HUD's captions.
const char* const SHORT_LABEL_KEYS[] = {
    "INTRO_START",
    "RESULT_NEXT",
    "RESULT_RETRY",
    "CONTINUE_MOVES_LABEL",
    "SETTINGS_RESTART",
    "SETTINGS_QUIT",
    "SWITCH_USER",
    "SETTINGS_LOGIN",
    "SETTINGS_DELETE_ACCOUNT",
    "SETTINGS_CAT_ART_CLASSIC",
    "SETTINGS_CAT_ART_WOOD",
    "SETTINGS_CAT_ART_RETRO",
    "AUTH_START_SUBMIT",
    "AUTH_EMAIL",
    "AUTH_PASSWORD",
    "COMMON_BACK",
    "DELETE_ACCOUNT_PLACEHOLDER",
    "DELETE_ACCOUNT_CONFIRM",
    "DELETE_ACCOUNT_CANCEL",
    "PICKER_OTHER_ACCOUNT",
    "LEADERBOARD_SIGN_IN",
    "MENU_LOGIN",
    "MENU_CREATE",
    "MENU_GUEST",
    "STORE_OPEN_PAY_PAGE",
    "STORE_CUSTOM_AMOUNT",
    "SPLASH_SKIP",
    "HUD_SCORE",
    "HUD_STEP",
    "COMMON_LEVEL",
    "BOOSTER_CONFIRM_YES",
    "BOOSTER_CONFIRM_NO",
    "REROLL_CONFIRM_YES",
    "GUEST_BUY_CONFIRM",
    "COMMON_LATER",
};

// The concepts the game names, one term per language and the variants it rules out.
constexpr const char* GLOSSARY_PATH = "locale/glossary.csv";
constexpr std::string_view FORBIDDEN_COLUMN = "forbidden";

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

class StringsTable : public ::testing::Test {
protected:
    // Every key of a column whose text breaks the rule.
    std::vector<std::string> keys_breaking(std::string_view code, TextRule holds) const {
        std::vector<std::string> keys;
        const engine::TranslationServer::Catalogue* texts = table.texts(code);
        EXPECT_NE(texts, nullptr) << code;
        if (!texts) return keys;
        for (const auto& [key, text] : *texts)
            if (!holds(text)) keys.push_back(key);
        return keys;
    }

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
    for (size_t i = 0; i < Locale::LOCALES.size(); ++i) EXPECT_EQ(table.columns[i].code, Locale::LOCALES[i]);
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
    for (const auto& [key, text] : *english) EXPECT_TRUE(std::regex_match(key, shape)) << key;
}

TEST_F(StringsTable, NoKeyStandsTwice) {
    std::optional<engine::CsvReader> reader = engine::CsvReader::from_file(Locale::CSV_PATH);
    ASSERT_TRUE(reader.has_value());
    std::vector<std::string> fields;
    reader->next(fields);  // header
    std::set<std::string> seen;
    while (reader->next(fields))
        EXPECT_TRUE(seen.insert(fields[0]).second) << fields[0] << " again on line " << reader->line();
}

TEST_F(StringsTable, HoldsEveryKeyTheGameUses) {
    EXPECT_EQ(std::size(ENDLESS_TOKENS), 85u);
    std::vector<std::string> keys = required_keys();
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "a required key is listed twice";
    for (const std::string& key : keys) EXPECT_TRUE(english->contains(key)) << key;
}

TEST_F(StringsTable, EveryLanguageWritesItsEllipsisOneWay) {
    using Keys = std::vector<std::string>;
    for (const Locale::Column& column : table.columns) {
        // Chinese and Japanese write it as two ellipsis characters, the others as one.
        const bool doubled = column.code == "zh" || column.code == "ja";
        TextRule rule = doubled ? ellipsis_is_doubled : ellipsis_is_single;
        EXPECT_EQ(keys_breaking(column.code, rule), Keys{}) << column.code;
    }
}

TEST_F(StringsTable, FrenchPunctuationTakesNoBreakSpaces) {
    EXPECT_EQ(keys_breaking("fr", french_spacing_holds), std::vector<std::string>{});
    // The rule itself, on texts of both kinds.
    EXPECT_TRUE(french_spacing_holds("Qui joue\u00A0? Toi\u202F!"));
    EXPECT_TRUE(french_spacing_holds("Quoi\u00A0?!"));
    EXPECT_TRUE(french_spacing_holds("\u00AB\u00A0Chat\u00A0\u00BB"));
    EXPECT_FALSE(french_spacing_holds("Qui joue ?"));
    EXPECT_FALSE(french_spacing_holds("Qui joue?"));
    EXPECT_FALSE(french_spacing_holds("Arr\u00EAt\u00A0: la victoire ; bravo\u00A0!"));
    EXPECT_FALSE(french_spacing_holds("\u00ABChat\u00A0\u00BB"));
}

TEST_F(StringsTable, RussianCountsStandAfterTheirNoun) {
    EXPECT_EQ(keys_breaking("ru", russian_counts_follow_their_noun), std::vector<std::string>{});
    EXPECT_TRUE(russian_counts_follow_their_noun("\u0425\u043E\u0434\u044B: +%d"));
    EXPECT_TRUE(russian_counts_follow_their_noun("%d-\u0439"));  // an ordinal ending
    EXPECT_TRUE(russian_counts_follow_their_noun("%d \u2014 %s!"));
    EXPECT_FALSE(russian_counts_follow_their_noun("+%d \u0445\u043E\u0434\u043E\u0432"));
    EXPECT_FALSE(russian_counts_follow_their_noun("%s\u00A0\u043C\u043E\u043D\u0435\u0442"));
    EXPECT_FALSE(russian_counts_follow_their_noun("%d coins"));
}

TEST_F(StringsTable, ChineseNamesTheLegalPagesInTitleMarks) {
    const engine::TranslationServer::Catalogue* chinese = table.texts("zh");
    ASSERT_NE(chinese, nullptr);
    for (const char* link : {"AUTH_TERMS", "AUTH_PRIVACY"}) {
        const std::string& marked = chinese->at(link);
        ASSERT_TRUE(marked.starts_with(OPEN_TITLE) && marked.ends_with(CLOSE_TITLE)) << link;
        const std::string name =
            marked.substr(OPEN_TITLE.size(), marked.size() - OPEN_TITLE.size() - CLOSE_TITLE.size());
        for (const auto& [key, text] : *chinese)
            EXPECT_EQ(count_of(text, name), count_of(text, marked)) << link << " named bare in " << key;
    }
}

// Chinese and Japanese count with a word that names the kind of thing counted: each kind
// takes one counter in every text that counts it, right after the number.
TEST_F(StringsTable, ChineseAndJapaneseCountEachKindWithOneCounter) {
    struct Kind {
        const char* name;
        std::vector<const char*> keys;
        const char* zh;
        const char* ja;
    };
    const Kind kinds[] = {
        {"cats", {"OBJ2_COLOR", "OBJ2_TOTAL", "INTRO_GOAL_MORE"}, "\u53EA", "\u5339"},                   // 只 匹
        {"fish", {"OBJ2_SCORE"}, "\u6761", "\u5339"},                                                    // 条 匹
        {"moves", {"CONTINUE_MOVES_LABEL", "INTRO_IN_MOVES"}, "\u6B65", "\u624B"},                       // 步 手
        {"iced cells", {"OBJ2_ICE"}, "\u5904", "\u500B"},                                                // 处 個
        {"cubes", {"OBJ2_CUBES"}, "\u4E2A", "\u500B"},                                                   // 个 個
        {"cookie layers", {"OBJ2_COOKIES"}, "\u5C42", "\u53E3"},                                         // 层 口
        {"coins", {"BOOSTER_RAINBOW_CONFIRM", "REROLL_CONFIRM"}, "\u91D1\u5E01", "\u30B3\u30A4\u30F3"},  // 金币 コイン
    };
    for (const Kind& kind : kinds)
        for (const char* key : kind.keys)
            for (const auto& [code, counter] : {std::pair{"zh", kind.zh}, std::pair{"ja", kind.ja}}) {
                const std::string& text = table.texts(code)->at(key);
                EXPECT_NE(text.find(std::string("%d") + counter), std::string::npos)
                    << kind.name << " in " << key << " (" << code << "): " << text;
            }
}

TEST_F(StringsTable, ShortLabelsStayNearTheLengthOfTheEnglish) {
    // Alphabetic scripts only: a Chinese or Japanese character is about twice as wide, so a
    // count of characters says little there. Half as long again, plus a little for tiny words.
    for (const char* key : SHORT_LABEL_KEYS) {
        ASSERT_TRUE(english->contains(key)) << key;
        const size_t english_length = code_points(english->at(key));
        for (std::string_view code : {"es", "pt", "de", "fr", "ru"}) {
            const std::string& text = table.texts(code)->at(key);
            EXPECT_LE(2 * code_points(text), 3 * english_length + 3) << key << " in " << code << ": " << text;
        }
    }
}

TEST_F(StringsTable, FixedTextsStandAsGiven) {
    EXPECT_EQ(english->at("STORE_TITLE"), "Get Coins");
    EXPECT_EQ(english->at("ORDER_FAILED_TITLE"), "Order creation failed");
    // The player types this word exactly, whatever the language.
    for (const Locale::Column& column : table.columns)
        for (const char* key : {"DELETE_ACCOUNT_PROMPT", "DELETE_ACCOUNT_PLACEHOLDER"})
            EXPECT_NE(column.texts.at(key).find("DELETE"), std::string::npos) << key << " in " << column.code;
}

TEST_F(StringsTable, GlossaryTermsAreUsedAndTheirVariantsAreNot) {
    engine::LogCapture log;
    Locale::Table glossary = Locale::read_table(GLOSSARY_PATH);
    for (const engine::LogEntry& entry : log.entries()) ADD_FAILURE() << entry.message;
    ASSERT_EQ(glossary.columns.size(), Locale::LOCALES.size() + 1);
    for (size_t i = 0; i < Locale::LOCALES.size(); ++i) EXPECT_EQ(glossary.columns[i].code, Locale::LOCALES[i]);
    const engine::TranslationServer::Catalogue* forbidden = glossary.texts(FORBIDDEN_COLUMN);
    ASSERT_NE(forbidden, nullptr);
    ASSERT_GE(forbidden->size(), 10u);

    // Language code -> (key, lower-cased text).
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> folded_texts;
    for (const Locale::Column& column : table.columns)
        for (const auto& [key, text] : column.texts) folded_texts[column.code].emplace_back(key, folded(text));
    auto keys_using = [&](std::string_view code, const std::string& word) {
        std::vector<std::string> keys;
        for (const auto& [key, text] : folded_texts[std::string(code)])
            if (text.find(folded(word)) != std::string::npos) keys.push_back(key);
        return keys;
    };

    for (const std::string_view code : Locale::LOCALES)
        for (const auto& [concept_name, term] : *glossary.texts(code)) {
            EXPECT_FALSE(is_blank(term)) << concept_name << " has no term in " << code;
            EXPECT_FALSE(keys_using(code, term).empty())
                << concept_name << ": no " << code << " text uses \"" << term << "\"";
        }
    for (const auto& [concept_name, variants] : *forbidden) {
        if (variants.empty()) continue;
        for (const std::string& entry : split(variants, ';')) {
            const size_t colon = entry.find(':');
            ASSERT_NE(colon, std::string::npos) << concept_name << ": " << entry;
            const std::string code = entry.substr(0, colon), variant = entry.substr(colon + 1);
            EXPECT_NE(table.texts(code), nullptr) << concept_name << ": no language " << code;
            EXPECT_EQ(keys_using(code, variant), std::vector<std::string>{})
                << concept_name << ": " << code << " says \"" << variant << "\"";
        }
    }
}
