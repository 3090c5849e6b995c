/*
 * Keys the copied piece before measuring it, so that red backdrop doesn't count as visible
 * content; the sheet itself stays unchanged.
 */
#include "tools/art_kit/sheet_slicer.h"

#include "tools/art_kit/content_box.h"
#include "tools/art_kit/key_out.h"

namespace art {

std::optional<engine::Image> SheetSlicer::cut(const engine::Image& sheet, const engine::PixelRect& rect) {
    engine::Image piece = sheet.sub_image(rect);
    KeyOut::red_border(piece);
    auto box = ContentBox::find(piece, ContentBox::VISIBLE);
    if (!box) return std::nullopt;
    return piece.sub_image(*box);
}

}  // namespace art
