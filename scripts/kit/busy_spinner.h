#pragma once
// The busy state of a button, kept on the button itself as its child "BusySpinner": a
// turning paw at the button's right end that also remembers the tints it dimmed, so any
// code holding the button can end the state. UITheme::begin_busy / end_busy use it.

#include <utility>
#include <vector>

#include "engine/ui/base_button.h"
#include "scripts/kit/spinning_paw.h"

class BusySpinner : public SpinningPaw {
public:
    static constexpr const char* NAME = "BusySpinner";

    // Disables and dims the button and adds the spinner. False when it is busy already.
    static bool attach(engine::BaseButton& button);
    // Frees the spinner now, restores the tints and enables the button. False when idle.
    static bool detach(engine::BaseButton& button);
    static BusySpinner* of(const engine::BaseButton& button);
    // The room the spinner takes at the right end of a button `height` high, with the gap
    // a text beside it keeps.
    static float room(float height);

private:
    // Places the spinner at the right end of the button, as far from its right edge as
    // from its top and bottom; centred on a button narrower than it is high.
    void place(const engine::BaseButton& button);

    engine::Color _button_tint;
    std::vector<std::pair<engine::Ref<engine::CanvasItem>, engine::Color>> _dimmed;  // child, tint before
};
