// The size a portrait window opens at, for the screens it may meet.

#include <gtest/gtest.h>

#include "engine/core/window_fit.h"

namespace {

using engine::DisplayArea;
using engine::WindowFit;
using engine::WindowSize;

// The size is the base times the display scale, cut down to fit inside the margins with its shape
// kept. Full HD leaves 1040 - 96 = 944 in height, and 944 * 540 / 960 = 531 in width.
TEST(WindowFitTest, APortraitWindowOpensAsLargeAsTheScreenAllowsUpToTheDisplaysScale) {
    struct Case {
        const char* screen;
        DisplayArea area;
        WindowSize size;
    };
    const Case cases[] = {
        {"unknown (off-screen)", {0, 0, 1}, {540, 960}},
        {"full HD, panel at the bottom", {1920, 1040, 1}, {531, 944}},
        {"full HD at twice the scale", {1920, 1040, 2}, {531, 944}},
        {"4K at twice the scale", {3840, 2112, 2}, {1080, 1920}},
        {"4K at one", {3840, 2112, 1}, {540, 960}},  // no larger than the art reads at
        {"4K at one and a half", {3840, 2112, 1.5f}, {810, 1440}},
        {"small laptop", {1366, 738, 1}, {361, 642}},
        {"portrait monitor", {1080, 1880, 1}, {540, 960}},
        {"narrow and tall", {400, 2000, 2}, {304, 540}},  // the width limits
        {"scale below one counts as one", {3840, 2112, 0.5f}, {540, 960}},
        {"smaller than the margins", {90, 90, 1}, {540, 960}},
    };
    for (const Case& c : cases) {
        const WindowSize size = WindowFit::opening_size({540, 960}, c.area);
        EXPECT_EQ(size, c.size) << c.screen << ": " << size.width << "x" << size.height;
        // An area with no room inside the margins, or an unknown one, gets the base size
        // unchanged, so the fit can't be asserted for it.
        if (c.area.width > 2 * WindowFit::MARGIN && c.area.height > 2 * WindowFit::MARGIN) {
            EXPECT_LE(size.width, c.area.width - 2 * WindowFit::MARGIN) << c.screen;
            EXPECT_LE(size.height, c.area.height - 2 * WindowFit::MARGIN) << c.screen;
        }
        // Whole pixels can't keep the ratio exactly: 361 / 642 is 0.5623 against 0.5625.
        EXPECT_NEAR(float(size.width) / float(size.height), 540.f / 960.f, 0.005f) << c.screen;
    }
}

}  // namespace
