/*
 * Sets up the hanging tray first, then its value column.
 */
#include "scripts/play/score_tray.h"

void ScoreTray::ready() {
    setup(TEXTURE_PATH, TRAY, TRAY, Placement::TOP_LEFT, LEFT_MARGIN);
    _build_value_column("HUD_SCORE");
}
