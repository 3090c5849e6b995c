/*
 * Sets the tray's picture, size and corner, then builds its captioned count.
 */
#include "scripts/play/step_tray.h"

void StepTray::ready() {
    setup(TEXTURE_PATH, TRAY, TRAY, Placement::TOP_RIGHT, RIGHT_MARGIN);
    _build_value_column("HUD_STEP");
}
