// The packaged fonts hold every character the translation table shows.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <gtest/gtest.h>

#include <set>

#include "engine/base/csv_reader.h"

namespace {

// Collects the characters that the translation table uses and asks FreeType whether the packaged
// fonts have glyphs for them. decode splits UTF-8 text into code points, table_chars sorts these
// into a CJK and a Latin set by column, and Face reports which of a set its font lacks. The tests
// also check Nunito's weight axis and the size of the CJK font.
std::set<char32_t> decode(const std::string& s) {
    std::set<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        // The lead byte gives the sequence length. For C3 A9 it is 2: C3 & 1F leaves 3, and 3 << 6
        // | 29 makes E9. The text must be valid UTF-8, as stray continuation bytes are not
        // detected.
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : (c & (0x7F >> n));
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        out.insert(cp);
        i += n;
    }
    return out;
}

// Characters of the table's columns, split into those the CJK font must hold (the "zh"
// and "ja" columns) and those Nunito must hold (every other column).
struct TableChars {
    std::set<char32_t> cjk, latin;
};

TableChars table_chars() {
    TableChars t;
    auto reader = engine::CsvReader::from_file(PROJECT_DATA_DIR "/locale/strings.csv");
    EXPECT_TRUE(reader.has_value());
    std::vector<std::string> header, row;
    reader->next(header);
    while (reader->next(row)) {
        // Column 0 holds the keys, which are not checked; the bound on the header skips cells that
        // have no language.
        for (size_t i = 1; i < row.size() && i < header.size(); ++i) {
            auto chars = decode(row[i]);
            bool cjk = header[i] == "zh" || header[i] == "ja";
            (cjk ? t.cjk : t.latin).insert(chars.begin(), chars.end());
        }
    }
    for (char32_t c : decode("简体中文日本語")) t.cjk.insert(c);
    for (char32_t c : decode("EnglishEspañolPortuguêsDeutschFrançaisРусский")) t.latin.insert(c);
    return t;
}

class Face {
public:
    explicit Face(const char* path) {
        FT_Init_FreeType(&_lib);
        _ok = FT_New_Face(_lib, path, 0, &_face) == 0;
    }
    ~Face() {
        // The face must go before the library, which would otherwise free it first and leave the
        // handle dangling.
        if (_ok) FT_Done_Face(_face);
        FT_Done_FreeType(_lib);
    }
    bool ok() const { return _ok; }
    FT_Face get() const { return _face; }
    std::vector<char32_t> missing(const std::set<char32_t>& chars) const {
        std::vector<char32_t> out;
        // Control characters, the space and two no-break spaces are exempt. Glyph index 0 means
        // that the font has no glyph for the character.
        for (char32_t c : chars)
            if (c > 0x20 && c != 0xA0 && c != 0x202F && !FT_Get_Char_Index(_face, c)) out.push_back(c);
        return out;
    }

private:
    FT_Library _lib = nullptr;
    FT_Face _face = nullptr;
    bool _ok = false;
};

}  // namespace

TEST(Fonts, NunitoIsAVariableFontCoveringTheTable) {
    Face nunito(PROJECT_DATA_DIR "/assets/fonts/Nunito[wght].ttf");
    ASSERT_TRUE(nunito.ok()) << "run setup/fonts.sh";
    FT_MM_Var* mm = nullptr;
    ASSERT_EQ(FT_Get_MM_Var(nunito.get(), &mm), 0);
    ASSERT_EQ(mm->num_axis, 1u);
    EXPECT_EQ(mm->axis[0].tag, FT_MAKE_TAG('w', 'g', 'h', 't'));
    // Axis limits are 16.16 fixed point, so 200 is stored as 13107200 and the shift recovers the
    // whole number.
    EXPECT_EQ(mm->axis[0].minimum >> 16, 200);
    EXPECT_EQ(mm->axis[0].maximum >> 16, 1000);
    // FreeType allocated this description, so it must be released through the same library,
    // reached here by way of the face's glyph slot.
    FT_Done_MM_Var(nunito.get()->glyph->library, mm);
    auto missing = nunito.missing(table_chars().latin);
    EXPECT_TRUE(missing.empty()) << missing.size() << " characters missing, first U+" << std::hex
                                 << (missing.empty() ? 0u : static_cast<unsigned>(missing[0]));
}

TEST(Fonts, CjkSubsetHoldsEveryChineseAndJapaneseCharacter) {
    Face cjk(PROJECT_DATA_DIR "/assets/fonts/NotoSansSC-Black.ttf");
    ASSERT_TRUE(cjk.ok()) << "run setup/fonts.sh";
    auto chars = table_chars().cjk;
    auto missing = cjk.missing(chars);
    EXPECT_TRUE(missing.empty()) << missing.size() << " characters missing, first U+" << std::hex
                                 << (missing.empty() ? 0u : static_cast<unsigned>(missing[0]));
    // The upper limit makes sure that the font is still a subset, since a full CJK font holds tens
    // of thousands of glyphs.
    EXPECT_LT(cjk.get()->num_glyphs, 5000);
}
