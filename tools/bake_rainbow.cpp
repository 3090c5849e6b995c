// Bakes the packaged rainbow texture from its source drawn on white.
#include "tools/art_kit/sprite_bake.h"
#include "tools/art_kit/tool_run.h"

int main() {
    if (!art::ToolRun::enter_project(PROJECT_DATA_DIR)) return 1;
    return art::SpriteBake::run("assets/cats/_rainbow_src.png", "assets/cats/rainbow.png", "cat");
}
