#pragma once
// The way into BoardEffects for the tests, the benches and the beam screenshot tool: one
// step record replayed on its own, without the move around it.

#include "scripts/play/board_effects.h"

struct BoardEffectsPeer {
    static engine::Task<> play_step(BoardEffects& effects, StepRecord step) {
        return effects._play_step(std::move(step));
    }
};
