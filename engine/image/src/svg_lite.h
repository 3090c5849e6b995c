#pragma once
// A small SVG renderer for the web build, which has no librsvg: the shapes that small inline
// glyphs are made of (paths of straight lines, rectangles with round corners), filled and
// stroked in flat colours by FreeType's rasteriser. A document that asks for anything else
// (another element or path command, a transform, a style attribute) is refused with a log
// line rather than drawn wrongly. Built on desktop too, where its tests hold it to librsvg.
//
//   std::optional<Image> glyph = SvgLite::render(svg, 40, 40);   // <= 0: the document's size

#include <optional>
#include <string_view>

#include "engine/image/image.h"

namespace engine {

class SvgLite {
public:
    static std::optional<Image> render(std::string_view svg, int width = 0, int height = 0);
};

}  // namespace engine
