// How pointer travel reads as a drag: dead zone, direction with its tie rule, the preview
// fraction and the commit distance.

#include <gtest/gtest.h>

#include "scripts/play/drag_gesture.h"

namespace {

struct DirectionCase {
    engine::Vec2 offset;
    Cell dir;
};

TEST(DragGesture, DirectionOfAnOffset) {
    const DirectionCase cases[] = {
        {{3, 2}, {0, 0}},    {{0, 0}, {0, 0}},   {{7.9f, 0}, {0, 0}},  {{8, 0}, {1, 0}},  // exactly 8 is a drag
        {{0, -8}, {0, -1}},  {{20, 20}, {1, 0}}, {{-20, 20}, {-1, 0}},                    // ties go sideways
        {{-40, 5}, {-1, 0}}, {{5, 40}, {0, 1}},  {{-3, -30}, {0, -1}}, {{5.7f, 5.7f}, {1, 0}},
    };
    for (const auto& c : cases) {
        const Cell dir = DragGesture::direction(c.offset);
        EXPECT_EQ(dir, c.dir) << "offset (" << c.offset.x << ", " << c.offset.y << ")";
    }
}

struct CommitCase {
    engine::Vec2 offset;
    Cell dir;
    float fraction;
    bool commits;
};

TEST(DragGesture, PreviewAndCommitCountOnlyTravelAlongTheDirection) {
    const CommitCase cases[] = {
        {{21, 0}, {1, 0}, 21 / 22.0f, false},  {{22, 0}, {1, 0}, 1, true},  // exactly 22 commits
        {{-30, 3}, {-1, 0}, 1, true},          {{11, 0}, {1, 0}, 0.5f, false},
        {{40, 12}, {0, 1}, 12 / 22.0f, false},                                // 40 px sideways of a vertical direction
        {{0, -22}, {0, -1}, 1, true},          {{30, 30}, {0, 0}, 0, false},  // no direction never commits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset (" << c.offset.x << ", " << c.offset.y << ")");
        EXPECT_FLOAT_EQ(DragGesture::preview_fraction(c.offset, c.dir), c.fraction);
        EXPECT_EQ(DragGesture::commits(c.offset, c.dir), c.commits);
    }
}

}  // namespace
