/*
 * Maps each portrait choice to its packaged path and fetches it from UITheme's shared textures.
 */
#include "scripts/store/avatar_art.h"

#include "scripts/kit/ui_theme.h"

engine::TextureRef AvatarArt::portrait(bool active) { return UITheme::shared_tex(active ? PINK_PATH : BLUE_PATH); }

engine::TextureRef AvatarArt::portrait_green() { return UITheme::shared_tex(GREEN_PATH); }
