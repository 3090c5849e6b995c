// Text layout and glyph lookup: the per-frame cost of labels and of fitting label sizes.

#include <benchmark/benchmark.h>

#include "engine/text/font.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/phrase_model.h"

namespace {

const char* PARAGRAPH =
    "Match three cats of one colour to clear them from the board. Line cats sweep a whole row or "
    "column, sparkle cats blast everything around them, and a rainbow clears every cat of a colour.";
const char* JAPANESE =
    "サーバー上のアカウントと、すべての進行状況・コインが完全に削除されます。元に戻すことはできません。"
    "コインはアカウントに保存されます。購入するにはログインするか、アカウントを作ってください。";
// Cyrillic, Chinese, kana and Latin in one string, with a thumb followed by a skin-tone modifier:
// two code points that form one emoji.
const char* MIXED = "Привет! 你好，我们的猫很可爱。ねこがすきです 😺👍🏽 Level 12";

// Built on the first call and shared by the benchmarks here, so loading happens once per process.
// A benchmark that makes the first call inside its loop pays for the load there; later calls only
// return the reference.
engine::Font& chain_font() {
    static engine::Font font = [] {
        engine::Font f = *engine::Font::load("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf");
        // A family the system lacks is skipped, so the chain depends on the fonts installed. The
        // weight is applied last, to the font that already has its fallbacks.
        for (const char* family : {"Noto Color Emoji", "Noto Sans CJK SC", "Noto Sans CJK JP"})
            if (auto fallback = engine::Font::system(family)) f.add_fallback(*fallback);
        return f.with_weight(800);
    }();
    return font;
}

void BM_MeasureLabel(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(chain_font().measure(22, "Continue"));
}
BENCHMARK(BM_MeasureLabel);

void BM_LayoutWrappedParagraph(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(chain_font().layout(26, PARAGRAPH, {.max_width = 300}));
}
BENCHMARK(BM_LayoutWrappedParagraph);

// By the plain rules, then between the phrases of the packaged model (setup/phrase_models.sh).
void BM_LayoutWrappedJapanese(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(chain_font().layout(26, JAPANESE, {.max_width = 300}));
}
BENCHMARK(BM_LayoutWrappedJapanese);

void BM_LayoutWrappedJapanesePhrases(benchmark::State& state) {
    std::optional<engine::PhraseModel> model = engine::PhraseModel::load(PROJECT_DATA_DIR "/assets/phrases/ja.tsv");
    if (!model) {
        state.SkipWithError("no phrase model: run setup/phrase_models.sh");
        return;
    }
    // The model is set globally and not passed to layout(), so it must be in place before the
    // loop. Loading it stays outside the timing.
    engine::set_phrase_model(engine::PhraseLanguage::Japanese, std::move(model));
    for (auto _ : state) benchmark::DoNotOptimize(chain_font().layout(26, JAPANESE, {.max_width = 300}));
    // Without this reset the model would stay set, and the plain-rules benchmark would no longer
    // measure plain rules if it ran afterwards.
    engine::set_phrase_model(engine::PhraseLanguage::Japanese, std::nullopt);
}
BENCHMARK(BM_LayoutWrappedJapanesePhrases);

// Reading the packaged Japanese model, as the game does once at start-up.
void BM_LoadPhraseModel(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(engine::PhraseModel::load(PROJECT_DATA_DIR "/assets/phrases/ja.tsv"));
}
BENCHMARK(BM_LoadPhraseModel);

void BM_LayoutMixedScripts(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(chain_font().layout(26, MIXED, {.max_width = 300}));
}
BENCHMARK(BM_LayoutMixedScripts);

// Quads of a laid-out paragraph once every glyph is in the atlas: what a steady frame pays.
void BM_AtlasQuadsWarm(benchmark::State& state) {
    engine::GlyphAtlas atlas;
    engine::TextLayout layout = chain_font().layout(26, PARAGRAPH, {.max_width = 300});
    std::vector<engine::GlyphQuad> quads;
    // This untimed pass puts the paragraph's glyphs into the atlas; the loop repeats the same
    // call, with the same layout and the same 4, and finds them there.
    atlas.quads(layout, quads, 4);
    for (auto _ : state) {
        atlas.quads(layout, quads, 4);
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(BM_AtlasQuadsWarm);

}  // namespace
