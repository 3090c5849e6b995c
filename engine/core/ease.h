#pragma once
// The standard easing equations (Robert Penner's), as functions of progress t in [0, 1]
// that start at 0 and end at 1. Back overshoots (below 0 or above 1) on its way.

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
};

// The eased progress for t in [0, 1].
float ease(Ease kind, float t);

}  // namespace engine
