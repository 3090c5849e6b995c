#pragma once
// Cutting one sprite out of a sheet: the rectangle copied out, its red or transparent
// backdrop keyed from the rectangle's border, and the rest trimmed to what is visible.
//
//   auto sprite = SheetSlicer::cut(sheet, {28, 66, 162, 158});   // none: nothing left

#include <optional>

#include "engine/image/image.h"

namespace art {

class SheetSlicer {
public:
    static std::optional<engine::Image> cut(const engine::Image& sheet, const engine::PixelRect& rect);
};

}  // namespace art
