// SVG in the web build, which has no librsvg: files come baked to PNG by the build (at the
// size the desktop renders them), inline documents are drawn by SvgLite.

#include "engine/image/image.h"
#include "engine/image/src/svg_file.h"
#include "engine/image/src/svg_lite.h"

namespace engine {

std::optional<Image> load_svg_file(const std::string& path) { return Image::load(path + ".png"); }

std::optional<Image> Image::from_svg(std::string_view svg, int width, int height) {
    return SvgLite::render(svg, width, height);
}

}  // namespace engine
