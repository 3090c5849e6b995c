/*
 * Maps the active flag to a pink or blue portrait, with green separate.
 */
#include "scripts/avatar_art.h"

#include "scripts/ui_theme.h"

engine::TextureRef AvatarArt::portrait(bool active) { return UITheme::shared_tex(active ? PINK_PATH : BLUE_PATH); }

engine::TextureRef AvatarArt::portrait_green() { return UITheme::shared_tex(GREEN_PATH); }
