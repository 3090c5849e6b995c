/*
 * Decides whether a phrase starts at a place in a text by adding up the weights of the n-grams
 * around it and comparing the sum with half of all the model's weights. Parsing turns each line of
 * a tab-separated table into a packed key and a weight, and scoring builds its keys with the same
 * function, so both depend on one feature table. A slot per language holds the installed model for
 * later lookup.
 */
#include "engine/text/phrase_model.h"

#include <array>
#include <charconv>

#include "engine/base/file_util.h"
#include "engine/base/log.h"
#include "engine/text/utf8.h"

namespace engine {

namespace {

// Where each feature's n-gram lies, relative to the character after the boundary.
struct Feature {
    std::string_view name;
    int from;
    int length;
};
// An entry's index goes into its keys, so the 4 bits leave room for 16 entries, and no length may
// exceed 3. At position 5, TW2 reads characters 3, 4 and 5.
constexpr std::array<Feature, 13> FEATURES{{
    {"UW1", -3, 1},
    {"UW2", -2, 1},
    {"UW3", -1, 1},
    {"UW4", 0, 1},
    {"UW5", 1, 1},
    {"UW6", 2, 1},
    {"BW1", -2, 2},
    {"BW2", -1, 2},
    {"BW3", 0, 2},
    {"TW1", -3, 3},
    {"TW2", -2, 3},
    {"TW3", -1, 3},
    {"TW4", 0, 3},
}};

// A key packs the feature's index into the top 4 bits and up to three code points into 20
// bits each. Code points above U+FFFFF (private use only) have no key: no model holds them.
constexpr char32_t MAX_KEYED = 0xFFFFF;

std::optional<uint64_t> key_of(size_t feature, std::u32string_view gram) {
    uint64_t packed = 0;
    for (char32_t c : gram) {
        if (c > MAX_KEYED) return std::nullopt;
        packed = packed << 20 | c;
    }
    // The index keeps the same character apart by place: "a" is 0x61 under UW1 (index 0) but 1 <<
    // 60 | 0x61 under UW2.
    return uint64_t(feature) << 60 | packed;
}

std::optional<size_t> feature_named(std::string_view name) {
    for (size_t f = 0; f < FEATURES.size(); ++f)
        if (FEATURES[f].name == name) return f;
    return std::nullopt;
}

std::u32string code_points(std::string_view utf8) {
    std::u32string out;
    for (const Codepoint& cp : decode_utf8(utf8)) out.push_back(cp.value);
    return out;
}

std::optional<PhraseModel>& installed(PhraseLanguage language) {
    static std::array<std::optional<PhraseModel>, 2> models;
    return models[size_t(language)];
}

}  // namespace

std::optional<PhraseModel> PhraseModel::load(const std::string& path) {
    std::optional<std::string> text = read_text_file(path);
    if (!text) {
        log_error("PhraseModel.load: cannot open %s", path.c_str());
        return std::nullopt;
    }
    std::string error;
    std::optional<PhraseModel> model = parse(*text, error);
    if (!model) log_error("PhraseModel.load: %s, %s", path.c_str(), error.c_str());
    return model;
}

std::optional<PhraseModel> PhraseModel::parse(std::string_view text, std::string& error) {
    PhraseModel model;
    int number = 0;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // For a last line without a newline, end is already the size, and removing end + 1 would
        // overrun the view.
        text.remove_prefix(std::min(end + 1, text.size()));
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        auto fail = [&](const char* what) {
            error = "line " + std::to_string(number) + ": " + what;
            return std::nullopt;
        };
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == line.npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == line.npos || line.find('\t', tab2 + 1) != line.npos) return fail("not three fields");
        const std::optional<size_t> feature = feature_named(line.substr(0, tab1));
        if (!feature) return fail("unknown feature");
        const std::u32string gram = code_points(line.substr(tab1 + 1, tab2 - tab1 - 1));
        if (int(gram.size()) != FEATURES[*feature].length) return fail("n-gram of the wrong length");
        const std::optional<uint64_t> key = key_of(*feature, gram);
        if (!key) return fail("character out of range");
        const std::string_view digits = line.substr(tab2 + 1);
        int weight = 0;
        auto [rest, status] = std::from_chars(digits.data(), digits.data() + digits.size(), weight);
        // The number must fill the field: "12x" leaves a rest, and a value too large for int sets
        // the status.
        if (status != std::errc() || rest != digits.data() + digits.size() || digits.empty())
            return fail("weight is not an integer");
        if (!model._weights.emplace(*key, weight).second) return fail("n-gram given twice");
        model._total += weight;
    }
    return model;
}

bool PhraseModel::starts_phrase(std::u32string_view text, size_t i) const {
    int64_t sum = 0;
    for (size_t f = 0; f < FEATURES.size(); ++f) {
        const long from = long(i) + FEATURES[f].from;
        const size_t length = size_t(FEATURES[f].length);
        // A window reaching past either end of the text adds nothing, while its weights still
        // count in the total. At i = 0, only features whose offset is not negative can score.
        if (from < 0 || size_t(from) + length > text.size()) continue;
        const std::optional<uint64_t> key = key_of(f, text.substr(size_t(from), length));
        if (!key) continue;
        auto it = _weights.find(*key);
        if (it != _weights.end()) sum += it->second;
    }
    // Doubling the sum avoids rounding half of an odd total: with a total of 9, a sum of 5 passes
    // (10 > 9) and 4 does not. A tie means no start, so an empty model never starts a phrase.
    return 2 * sum > _total;
}

void set_phrase_model(PhraseLanguage language, std::optional<PhraseModel> model) {
    installed(language) = std::move(model);
}

// The pointer leads into the language's slot, so it must not be kept across a set_phrase_model
// call for that language, which may empty or replace it.
const PhraseModel* phrase_model(PhraseLanguage language) {
    const std::optional<PhraseModel>& model = installed(language);
    return model ? &*model : nullptr;
}

}  // namespace engine
