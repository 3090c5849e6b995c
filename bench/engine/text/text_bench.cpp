// Text layout and glyph lookup: the per-frame cost of labels and of fitting label sizes.

#include <benchmark/benchmark.h>

#include "engine/text/font.h"
#include "engine/text/glyph_atlas.h"

namespace {

const char* PARAGRAPH =
    "Match three cats of one colour to clear them from the board. Line cats sweep a whole row or "
    "column, sparkle cats blast everything around them, and a rainbow clears every cat of a colour.";
const char* MIXED = "Привет! 你好，我们的猫很可爱。ねこがすきです 😺👍🏽 Level 12";

engine::Font& chain_font() {
    static engine::Font font = [] {
        engine::Font f = *engine::Font::load("/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf");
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

void BM_LayoutMixedScripts(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(chain_font().layout(26, MIXED, {.max_width = 300}));
}
BENCHMARK(BM_LayoutMixedScripts);

// Quads of a laid-out paragraph once every glyph is in the atlas: what a steady frame pays.
void BM_AtlasQuadsWarm(benchmark::State& state) {
    engine::GlyphAtlas atlas;
    engine::TextLayout layout = chain_font().layout(26, PARAGRAPH, {.max_width = 300});
    std::vector<engine::GlyphQuad> quads;
    atlas.quads(layout, quads, 4);
    for (auto _ : state) {
        atlas.quads(layout, quads, 4);
        benchmark::DoNotOptimize(quads.data());
    }
}
BENCHMARK(BM_AtlasQuadsWarm);

}  // namespace
