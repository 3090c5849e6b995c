#pragma once
// The paw image that turns in place, one full turn every UITheme::BUSY_SPIN_SECS, from the
// moment it enters the tree for as long as it lives. Its pivot follows its centre, so it
// turns about itself instead of orbiting. Used by the loading spinner and the busy state.

#include "engine/ui/texture_rect.h"
#include "engine/core/tween.h"

class SpinningPaw : public engine::TextureRect {
public:
    SpinningPaw();

protected:
    void enter_tree() override;

private:
    engine::Ref<engine::Tween> _spin;
};
