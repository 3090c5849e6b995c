#pragma once
// Phrases of languages written without spaces, for line breaking: Japanese and Chinese wrap
// between phrases ("置きますか", not "置き|ますか"), as a reader expects, where the Unicode
// rules alone would break between any two characters.
//
// A phrase model is trained data: weights of the characters around a boundary. The boundary
// before text[i] is scored from the single characters text[i-3] .. text[i+2] (features UW1 ..
// UW6), the pairs starting at i-2, i-1 and i (BW1 .. BW3) and the triples starting at i-3 ..
// i (TW1 .. TW4); only n-grams wholly inside the text count. A phrase starts there when the
// weights of the n-grams found add up to more than half the model's total weight.
//
// The file holds one weight a line, "<feature>\t<n-gram>\t<weight>" (UTF-8; lines starting
// with "#" are comments), as budoux's trained models give them.
//
//   if (auto ja = engine::PhraseModel::load("assets/phrases/ja.tsv"))
//       engine::set_phrase_model(engine::PhraseLanguage::Japanese, std::move(*ja));
//   font.layout(20, text, {.max_width = 300});  // breaks Japanese paragraphs between phrases

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class PhraseModel {
public:
    // Reads a model file; logs one line and returns nullopt when it cannot be read or holds
    // a line that is not a weight.
    static std::optional<PhraseModel> load(const std::string& path);
    // The model in `text`; nullopt with `error` set ("line N: ...") on a bad line.
    static std::optional<PhraseModel> parse(std::string_view text, std::string& error);

    // Whether a phrase starts at text[i], for 0 < i < text.size().
    bool starts_phrase(std::u32string_view text, size_t i) const;
    size_t weight_count() const { return _weights.size(); }

private:
    std::unordered_map<uint64_t, int> _weights;  // by feature and n-gram (see key_of)
    int64_t _total = 0;                          // of every weight
};

// The models the line breaker uses: a paragraph with kana wraps between the phrases of the
// Japanese model, one with Chinese characters but no kana between those of the Chinese
// model. Without its model a paragraph wraps by the Unicode rules alone. Set at start-up,
// before any text is laid out; nullopt removes a model.
enum class PhraseLanguage { Japanese, Chinese };
void set_phrase_model(PhraseLanguage language, std::optional<PhraseModel> model);
const PhraseModel* phrase_model(PhraseLanguage language);

}  // namespace engine
