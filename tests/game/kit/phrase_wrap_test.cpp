// Japanese and Chinese texts of the translation table wrap between phrases, by the phrase
// models that the theme installs from the package (setup/phrase_models.sh): the words the
// plain rules used to part stay whole, and the packaged models part every text as budoux's
// own parser does.

#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/base/csv_reader.h"
#include "engine/base/translation_server.h"
#include "engine/text/phrase_model.h"
#include "engine/text/utf8.h"
#include "engine/ui/label.h"
#include "scripts/kit/confirm_popup.h"
#include "scripts/shell/delete_account_popup.h"
#include "tests/support/kit_fixture.h"

using engine::PhraseLanguage;
using engine::PhraseModel;

namespace {

const char* const LANGUAGES[] = {"ja", "zh"};

PhraseLanguage language_of(std::string_view code) {
    return code == "ja" ? PhraseLanguage::Japanese : PhraseLanguage::Chinese;
}

// Every text of a language column, by key.
std::map<std::string, std::string> table_texts(std::string_view language) {
    std::map<std::string, std::string> out;
    auto reader = engine::CsvReader::from_file(PROJECT_DATA_DIR "/locale/strings.csv");
    EXPECT_TRUE(reader);
    if (!reader) return out;
    std::vector<std::string> header, row;
    reader->next(header);
    const size_t column = size_t(std::find(header.begin(), header.end(), language) - header.begin());
    while (reader->next(row))
        if (column < row.size() && !row[column].empty()) out[row[0]] = row[column];
    return out;
}

// The same with the placeholders filled as the game fills them: a number and a level's name.
std::map<std::string, std::string> filled_texts(std::string_view language) {
    std::map<std::string, std::string> out = table_texts(language);
    const std::string name = out["LV_SWEETHEART"];
    for (auto& [key, text] : out) {
        for (size_t at; (at = text.find("%d")) != std::string::npos;) text.replace(at, 2, "12");
        for (size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, name);
    }
    return out;
}

std::u32string code_points(std::string_view text) {
    std::u32string out;
    for (const engine::Codepoint& cp : engine::decode_utf8(text)) out.push_back(cp.value);
    return out;
}

std::string utf8_of(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Where a phrase of the packaged model starts in `text` (code point indices).
std::vector<size_t> phrase_starts(const PhraseModel& model, std::u32string_view text) {
    std::vector<size_t> out;
    for (size_t i = 1; i < text.size(); ++i)
        if (model.starts_phrase(text, i)) out.push_back(i);
    return out;
}

// The code point index at which each line after the first starts.
std::vector<size_t> line_breaks(const engine::TextLayout& layout, std::string_view text) {
    const std::vector<engine::Codepoint> cps = engine::decode_utf8(text);
    std::vector<size_t> out;
    for (size_t l = 1; l < layout.lines.size(); ++l)
        for (size_t k = 0; k < cps.size(); ++k)
            if (cps[k].offset == layout.lines[l].start) out.push_back(k);
    return out;
}

// The texts with the line breaks marked, for messages.
std::string marked(std::u32string_view text, const std::vector<size_t>& breaks) {
    std::u32string out(text);
    for (auto it = breaks.rbegin(); it != breaks.rend(); ++it) out.insert(*it, U"|");
    return utf8_of(out);
}

class PhraseWrapTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        for (const char* language : LANGUAGES)
            ASSERT_TRUE(engine::phrase_model(language_of(language))) << "run setup/phrase_models.sh";
        font = UITheme::bold_font();
        ASSERT_TRUE(font) << "run setup/fonts.sh";
    }
    const PhraseModel& model(std::string_view language) const { return *engine::phrase_model(language_of(language)); }
    std::vector<size_t> wrapped(std::string_view text, int size, float width) const {
        return line_breaks(font->layout(float(size), text, {.max_width = width}), text);
    }
    float width_of(std::u32string_view text, int size) const { return font->measure(float(size), utf8_of(text)).x; }

    // Lays `text` out without the models: what the plain rules did.
    std::vector<size_t> wrapped_plainly(std::string_view text, int size, float width) const {
        PhraseModel ja = model("ja"), zh = model("zh");
        engine::set_phrase_model(PhraseLanguage::Japanese, std::nullopt);
        engine::set_phrase_model(PhraseLanguage::Chinese, std::nullopt);
        std::vector<size_t> breaks = wrapped(text, size, width);
        engine::set_phrase_model(PhraseLanguage::Japanese, std::move(ja));
        engine::set_phrase_model(PhraseLanguage::Chinese, std::move(zh));
        return breaks;
    }

    // Fails for each line break of `text` at `width` that parts a phrase narrower than the line.
    void expect_phrase_breaks(std::string_view language, std::string_view text, int size, float width) const {
        const std::u32string cps = code_points(text);
        const std::vector<size_t> starts = phrase_starts(model(language), cps);
        const std::vector<size_t> breaks = wrapped(text, size, width);
        for (size_t b : breaks) {
            if (std::find(starts.begin(), starts.end(), b) != starts.end() || cps[b - 1] == ' ') continue;
            auto next = std::upper_bound(starts.begin(), starts.end(), b);
            const size_t from = next == starts.begin() ? 0 : *(next - 1);
            const size_t to = next == starts.end() ? cps.size() : *next;
            const std::u32string phrase = cps.substr(from, to - from);
            EXPECT_GT(width_of(phrase, size), width)
                << marked(cps, breaks) << " at " << width << " parts \"" << utf8_of(phrase) << "\"";
        }
    }
    std::optional<engine::Font> font;
};

TEST_F(PhraseWrapTest, ThePackagedModelsPartTheTableAsBudouxDoes) {
    const std::string package = PROJECT_DATA_DIR "/node_modules/budoux";
    ASSERT_TRUE(std::filesystem::exists(package)) << "run setup/npm_packages.sh";
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("phrases_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/phrases.js") << R"(
        // The parser and its models alone: the package's index also loads its HTML tools,
        // which an older Node cannot require.
        const {Parser} = require(process.argv[2] + "/dist/parser.js");
        const model = (name) => new Parser(require(process.argv[2] + "/dist/data/models/" + name + ".js").model);
        const parsers = {ja: model("ja"), zh: model("zh-hans")};
        for (const line of require("fs").readFileSync(process.argv[3], "utf8").split("\n").filter(Boolean)) {
            const [language, text] = line.split("\t");
            let at = 0;
            console.log(parsers[language].parse(text).slice(0, -1).map((p) => (at += [...p].length)).join(" "));
        })";
    std::vector<std::pair<std::string, std::string>> texts;
    {
        std::ofstream input(dir + "/texts.txt");
        for (const char* language : LANGUAGES)
            for (const auto& [key, text] : filled_texts(language)) {
                texts.emplace_back(language, text);
                input << language << "\t" << text << "\n";
            }
    }
    FILE* node = ::popen(("node " + dir + "/phrases.js " + package + " " + dir + "/texts.txt").c_str(), "r");
    ASSERT_TRUE(node);
    std::string output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, node)) > 0;) output.append(buffer, n);
    EXPECT_EQ(::pclose(node), 0);
    std::filesystem::remove_all(dir);

    std::istringstream lines(output);
    size_t compared = 0;
    for (const auto& [language, text] : texts) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << "budoux stopped before " << text;
        std::vector<size_t> expected;
        std::istringstream numbers(line);
        for (size_t at; numbers >> at;) expected.push_back(at);
        const std::u32string cps = code_points(text);
        EXPECT_EQ(phrase_starts(model(language), cps), expected) << language << ": " << marked(cps, expected);
        compared += cps.size();
    }
    EXPECT_GT(compared, 5000u);
}

// The words the plain rules parted, in their sentences and at their popups' font sizes: at
// every width that holds the phrase around the word, the word stays whole and every line
// starts a phrase; at some of those widths the plain rules parted it.
TEST_F(PhraseWrapTest, TheReportedWordsStayWhole) {
    struct Case {
        const char* language;
        const char* key;
        const char* word;
        int size;
    };
    const Case cases[] = {
        {"ja", "BOOSTER_RAINBOW_CONFIRM", "置きますか", ConfirmPopup::MESSAGE_FONT},
        {"ja", "DELETE_ACCOUNT_WARN", "されます", DeleteAccountPopup::WARN_FONT},
        {"ja", "DELETE_ACCOUNT_WARN", "進行状況", DeleteAccountPopup::WARN_FONT},
        {"ja", "REROLL_CONFIRM", "シャッフルしますか", ConfirmPopup::MESSAGE_FONT},
        {"ja", "GUEST_BUY_BODY", "保存されます", ConfirmPopup::MESSAGE_FONT},
        {"zh", "BOOSTER_RAINBOW_CONFIRM", "棋盘", ConfirmPopup::MESSAGE_FONT},
        {"zh", "REROLL_CONFIRM", "所有", ConfirmPopup::MESSAGE_FONT},
        {"zh", "DELETE_ACCOUNT_WARN", "账号", DeleteAccountPopup::WARN_FONT},
        {"zh", "DELETE_ACCOUNT_WARN", "恢复", DeleteAccountPopup::WARN_FONT},
        {"zh", "GUEST_BUY_BODY", "购买", ConfirmPopup::MESSAGE_FONT},
    };
    for (const Case& c : cases) {
        const std::string text = filled_texts(c.language)[c.key];
        const std::u32string cps = code_points(text), word = code_points(c.word);
        const size_t at = cps.find(word);
        ASSERT_NE(at, std::u32string::npos) << c.key << " lacks " << c.word;
        const std::vector<size_t> starts = phrase_starts(model(c.language), cps);
        auto next = std::upper_bound(starts.begin(), starts.end(), at);
        const size_t from = next == starts.begin() ? 0 : *(next - 1);
        const size_t to = next == starts.end() ? cps.size() : *next;
        ASSERT_GE(to, at + word.size()) << c.word << " is no whole phrase of " << marked(cps, starts);
        const float phrase_width = width_of(cps.substr(from, to - from), c.size);
        int parted_before = 0, widths = 0;
        for (float width = std::ceil(phrase_width); width < width_of(cps, c.size) + 1; width += 5, ++widths) {
            auto parts_word = [&](const std::vector<size_t>& breaks) {
                return std::any_of(breaks.begin(), breaks.end(),
                                   [&](size_t b) { return b > at && b < at + word.size(); });
            };
            parted_before += parts_word(wrapped_plainly(text, c.size, width));
            const std::vector<size_t> breaks = wrapped(text, c.size, width);
            EXPECT_FALSE(parts_word(breaks)) << marked(cps, breaks) << " at " << width;
            expect_phrase_breaks(c.language, text, c.size, width);
        }
        EXPECT_GT(parted_before, 0) << c.word << ": the plain rules never parted it in " << widths << " widths";
    }
}

// Every Japanese and Chinese text of the table, at the widths of the wrapping popups' texts
// and narrower ones, at their font sizes: lines part phrases only where a phrase is wider
// than the line, and no line is wider than its width.
TEST_F(PhraseWrapTest, EveryTextWrapsBetweenPhrases) {
    auto popup = std::make_unique<ConfirmPopup>();
    popup->configure("?", filled_texts("ja")["REROLL_CONFIRM"], "OK", "NO");
    ConfirmPopup& shown = root->add_child(std::move(popup));
    frame(3);
    const auto* message = shown.content_box->get_node<engine::Label>("Message");
    ASSERT_TRUE(message);
    const float widest = message->size().x;
    EXPECT_GT(widest, 300);
    for (const char* language : LANGUAGES)
        for (const auto& [key, text] : filled_texts(language))
            for (int size : {ConfirmPopup::MESSAGE_FONT, DeleteAccountPopup::WARN_FONT})
                for (float width = widest; width > 200; width -= 37) {
                    SCOPED_TRACE(key + " in " + language);
                    expect_phrase_breaks(language, text, size, width);
                    for (const engine::TextLine& line : font->layout(float(size), text, {.max_width = width}).lines)
                        EXPECT_LE(line.width, width);
                }
}

// A level's title keeps its number with "レベル" or "第 … 关" on one line at any width that
// holds them up to the colon, whatever the number, the level's name and the text before it.
TEST_F(PhraseWrapTest, LevelNumbersStayWithTheirWord) {
    const std::pair<const char*, std::u32string> titles[] = {{"ja", U"レベル"}, {"zh", U"第"}};
    for (const auto& [language, word] : titles) {
        std::map<std::string, std::string> table = table_texts(language);
        for (const std::string& before :
             {std::string(), table["RESULT_WIN"], table["GEN_BLURB_ICE"], table["BLURB_10"]})
            for (int number : {1, 12, 1234, 100000})
                for (const char* name : {"LV_SWEETHEART", "GEN_LEVEL_NAME"}) {
                    const std::string text = before + engine::fill(table["INTRO_TITLE"], {number, table[name]});
                    const std::u32string cps = code_points(text);
                    const size_t at = code_points(before).size(), colon = cps.find(U'：', at);  // "：" starts no line
                    const float head = width_of(cps.substr(at, colon + 1 - at), 26);
                    for (float width = std::ceil(head); width < width_of(cps, 26) + 1; width += 6)
                        for (size_t b : wrapped(text, 26, width))
                            EXPECT_FALSE(b > at && b <= colon)
                                << marked(cps, wrapped(text, 26, width)) << " at " << width;
                }
    }
}

// The confirmations in Japanese and Chinese, drawn: their lines start phrases.
TEST_F(PhraseWrapTest, ConfirmationsLook) {
    struct Popup {
        const char *title, *key, *confirm;
    };
    const Popup popups[] = {{"REROLL_TITLE", "REROLL_CONFIRM", "REROLL_CONFIRM_YES"},
                            {"BOOSTER_RAINBOW_TITLE", "BOOSTER_RAINBOW_CONFIRM", "BOOSTER_CONFIRM_YES"},
                            {"GUEST_BUY_TITLE", "GUEST_BUY_BODY", "GUEST_BUY_CONFIRM"}};
    for (const char* language : LANGUAGES) {
        int wrapped_messages = 0;
        for (const Popup& p : popups) {
            std::map<std::string, std::string> texts = filled_texts(language);
            const std::string text = texts[p.key];
            auto popup = std::make_unique<ConfirmPopup>();
            popup->configure(texts[p.title], text, texts[p.confirm], texts["COMMON_LATER"]);
            ConfirmPopup& shown = root->add_child(std::move(popup));
            frame(3);
            const auto* message = shown.content_box->get_node<engine::Label>("Message");
            ASSERT_TRUE(message && message->text_layout());
            if (message->text_layout()->lines.size() > 1) ++wrapped_messages;
            expect_phrase_breaks(language, text, ConfirmPopup::MESSAGE_FONT, message->size().x);
            shoot(std::string("phrases_") + p.key + "_" + language, {540, 960});
            root->remove_child(shown);
        }
        // A short message may fit one line; most must wrap, or the pictures show no breaks.
        EXPECT_GE(wrapped_messages, 2) << language;
    }
}

}  // namespace
