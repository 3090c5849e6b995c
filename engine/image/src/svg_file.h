#pragma once
// An SVG file as an image at the document's own size. The desktop renders it with librsvg;
// the web build, which has no librsvg, loads the PNG that the build baked from it beside it
// (PATH.png, web/stage_data.sh).

#include <optional>
#include <string>

#include "engine/image/image.h"

namespace engine {

std::optional<Image> load_svg_file(const std::string& path);

// The pixel size of a document of the given intrinsic size when the caller gives none or
// only one side (<= 0): the other follows the document's shape. False when neither is known.
bool svg_pixel_size(double intrinsic_width, double intrinsic_height, int& width, int& height);

}  // namespace engine
