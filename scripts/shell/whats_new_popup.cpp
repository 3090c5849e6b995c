/*
 * Fills the popup with one block per changelog entry, the date above the text. Both lines come
 * from add_line, so they wrap and fall back alike and differ only in size and colour.
 */
#include "scripts/shell/whats_new_popup.h"

#include "scripts/shell/changelog.h"

namespace {

engine::Label& add_line(engine::VBoxContainer& block, const std::string& text, int size, const engine::Color& color) {
    auto& label = block.add_child(std::make_unique<engine::Label>(text));
    label.set_auto_translate(false);  // the notes are English only
    label.set_autowrap(true);
    label.set_size_flags_horizontal(engine::Control::SIZE_EXPAND_FILL);
    label.add_theme_font_size_override("font_size", size);
    label.add_theme_color_override("font_color", color);
    // Without a bold font the label keeps the theme's own.
    if (auto bold = UITheme::bold_font()) label.add_theme_font_override("font", *bold);
    return label;
}

}  // namespace

void WhatsNewPopup::_populate() {
    // Nothing is sorted here: the blocks stand in the order Changelog returns them.
    for (const Changelog::Entry& entry : Changelog::entries()) {
        auto& block = content_box->add_child(std::make_unique<engine::VBoxContainer>());
        block.set_name("Entry");
        block.add_theme_constant_override("separation", BLOCK_SEPARATION);
        block.set_size_flags_horizontal(SIZE_EXPAND_FILL);
        // Lets presses and drags pass through to what lies behind the block.
        block.set_mouse_filter(MouseFilter::Ignore);
        add_line(block, entry.date, DATE_FONT, UITheme::TEXT_SECONDARY);
        add_line(block, entry.text, TEXT_FONT, UITheme::TEXT_BROWN);
    }
}
