/*
 * Maps progress t to eased progress. Each family has one ease-in formula, and its other two forms
 * are derived by mirroring that. The curves start at 0 and end at 1, but t is not clamped, and the
 * back curves leave that range on the way.
 */
#include "engine/core/ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float BACK = 1.70158f;              // Penner's overshoot, about 10 %
constexpr float BACK_IN_OUT = BACK * 1.525f;  // the same overshoot on each half

// Negative until t reaches BACK / (BACK + 1), about 0.63: t = 0.5 gives 0.25 * (1.35079 -
// 1.70158), about -0.088.
float in_back(float t) { return t * t * ((BACK + 1) * t - BACK); }

// Ease-out and ease-in-out mirror the ease-in curve.
template <class In>
float out_of(In in, float t) {
    return 1 - in(1 - t);
}
template <class In>
float in_out_of(In in, float t) {
    // The halves meet at 0.5. With in_quad, t = 0.25 gives 0.25 / 2 = 0.125 and t = 0.75 gives 1 -
    // 0.125 = 0.875.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float in_sine(float t) { return 1 - std::cos(t * PI / 2); }
float in_quad(float t) { return t * t; }
float in_cubic(float t) { return t * t * t; }

}  // namespace

float ease(Ease kind, float t) {
    switch (kind) {
        case Ease::Linear: return t;
        case Ease::InSine: return in_sine(t);
        case Ease::OutSine: return out_of(in_sine, t);
        case Ease::InOutSine: return in_out_of(in_sine, t);
        case Ease::InQuad: return in_quad(t);
        case Ease::OutQuad: return out_of(in_quad, t);
        case Ease::InOutQuad: return in_out_of(in_quad, t);
        case Ease::InCubic: return in_cubic(t);
        case Ease::OutCubic: return out_of(in_cubic, t);
        case Ease::InOutCubic: return in_out_of(in_cubic, t);
        case Ease::InBack: return in_back(t);
        case Ease::OutBack: return out_of(in_back, t);
        case Ease::InOutBack: {
            auto in = [](float u) { return u * u * ((BACK_IN_OUT + 1) * u - BACK_IN_OUT); };
            return in_out_of(in, t);
        }
    }
    return t;
}

}  // namespace engine
