#pragma once
// The HUD's score tray at the top left: "HUD_SCORE" over the fish counted so far. It swings
// when the score rises; a reset to 0 and the first value shown do not swing it.
//
//   tray.set_value(hud_score);

#include "scripts/play/hanging_tray.h"

class ScoreTray : public HangingTray {
public:
    static constexpr float TRAY = 104;        // px, square tray image
    static constexpr float LEFT_MARGIN = 20;  // px from the left edge
    static constexpr const char* TEXTURE_PATH = "assets/ui/step_tray.png";

    void set_value(int n) { _set_counter(n, true); }

protected:
    void ready() override;
};
