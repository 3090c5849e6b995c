#pragma once
// The HUD's tray of moves left at the top right: "HUD_STEP" over the count. It swings when a
// move is spent; more moves (a restart, a continue) and the first value do not swing it.
//
//   tray.set_value(logic.moves_left);

#include "scripts/play/hanging_tray.h"

class StepTray : public HangingTray {
public:
    static constexpr float TRAY = 104;         // px, square tray image (the score tray's)
    static constexpr float RIGHT_MARGIN = 20;  // px from the right edge
    static constexpr const char* TEXTURE_PATH = "assets/ui/step_tray.png";

    void set_value(int n) { _set_counter(n, false); }

protected:
    void ready() override;
};
