/*
 * Builds a centred card sized from the viewport and fills its column with text, rows and buttons.
 * build() sets the frame and width first, has _populate add the lines, then shrinks label fonts
 * until each line fits or reaches its floor. The add_ helpers create those lines, and an action
 * button reports its press through dismissed.
 */
#include "scripts/play/wood_card.h"

#include <algorithm>
#include <vector>

#include "engine/base/log.h"
#include "engine/ui/margin_container.h"
#include "engine/core/scene_tree.h"
#include "scripts/kit/base_popup.h"
#include "scripts/kit/ui_theme.h"

namespace {

// A line of the column: a label on its own, or the labels of a row.
std::vector<engine::Label*> labels_of(engine::Control& line) {
    // Only a row's direct children are looked at; any other kind of line yields an empty list and
    // so keeps its fonts.
    if (auto* label = dynamic_cast<engine::Label*>(&line)) return {label};
    std::vector<engine::Label*> labels;
    if (dynamic_cast<engine::HBoxContainer*>(&line))
        for (const auto& child : line.children())
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) labels.push_back(label);
    return labels;
}

}  // namespace

float WoodCard::line_width(const engine::Control& line) {
    if (!dynamic_cast<const engine::HBoxContainer*>(&line)) return line.get_combined_minimum_size().x;
    float width = 0;
    int shown = 0;
    for (const auto& child : line.children()) {
        auto* item = dynamic_cast<const engine::Control*>(child.get());
        if (!item || !item->is_visible()) continue;
        width += item->get_combined_minimum_size().x;
        ++shown;
    }
    // Gaps lie between visible items only: three items at separation 8 add 16. The max keeps a row
    // with nothing visible from getting a negative gap.
    return width + float(std::max(0, shown - 1) * line.get_theme_constant("separation"));
}

// Reads the panel style and the minimum width, so both must be set before this is called.
float WoodCard::content_room() const {
    const engine::Sides frame = get_theme_stylebox("panel").content_margin();
    return custom_minimum_size().x - frame.left - frame.right;
}

WoodCard::WoodCard() {
    set_name("WoodCard");
    set_mouse_filter(MouseFilter::Stop);    // a press on the card never reaches the board beneath
    add_to_group(BasePopup::UNDER_POPUPS);  // its frame must not peek out around a popup's
}

float WoodCard::width_for(float viewport_w) { return std::clamp(viewport_w * WIDTH_FRAC, MIN_W, MAX_W); }

void WoodCard::build() {
    // A second call does nothing, so the column is not added or populated twice.
    if (is_built()) return;
    if (!tree()) {
        engine::log_error("WoodCard.build: the card is not in the tree");
        return;
    }
    UITheme::center_overlay(*this);
    add_theme_stylebox_override("panel", UITheme::intro_frame_style());
    // Only the width is fixed; a height of 0 leaves the content to set it.
    set_custom_minimum_size({width_for(tree()->visible_size().x), 0});

    auto column = std::make_unique<engine::VBoxContainer>();
    column->set_name("Content");
    column->set_mouse_filter(MouseFilter::Ignore);
    column->add_theme_constant_override("separation", CONTENT_SEPARATION);
    // The card owns the column from here on; content_box merely points at it, and must be set
    // before _populate adds lines.
    content_box = &add_child(std::move(column));
    _populate();
    // Runs after _populate because it measures the finished lines; a line added later is not
    // fitted.
    fit_content(content_room());
    BasePopup::restack(*tree());  // hidden at once when it comes under an open popup
}

void WoodCard::fit_content(float room) {
    for (const auto& child : content_box->children()) {
        auto* line = dynamic_cast<engine::Control*>(child.get());
        if (!line) continue;
        const std::vector<engine::Label*> labels = labels_of(*line);
        std::vector<int> least;
        // Floors are taken from the starting sizes, before the loop changes them, and the cast
        // rounds down.
        for (const engine::Label* label : labels)
            least.push_back(int(float(label->get_theme_font_size()) * MIN_FONT_FRAC));
        bool shrunk = true;
        // Each pass takes one unit off every label still above its floor, then measures again, so
        // labels in a row shrink in step. A pass that changes nothing ends the loop, and such a
        // line may stay wider than the room.
        while (shrunk && line_width(*line) > room) {
            shrunk = false;
            for (size_t i = 0; i < labels.size(); ++i) {
                const int size = labels[i]->get_theme_font_size();
                if (size <= least[i]) continue;
                labels[i]->add_theme_font_size_override("font_size", size - 1);
                shrunk = true;
            }
        }
    }
}

engine::Button& WoodCard::add_action(std::string_view text) {
    // Needs content_box, so call it from _populate or later. The wrapper puts ACTION_TOP above the
    // button in addition to the column's separation.
    auto& wrapper = content_box->add_child(std::make_unique<engine::MarginContainer>());
    wrapper.set_mouse_filter(MouseFilter::Ignore);
    wrapper.add_theme_constant_override("margin_top", ACTION_TOP);
    auto& button = wrapper.add_child(UITheme::primary_button(text));
    button.pressed.connect(this, [this] { dismissed.emit(); });
    return button;
}

engine::Label& WoodCard::add_text(engine::Container& parent, std::string_view text, int size,
                                  const engine::Color& color, bool translated) {
    auto& label = parent.add_child(std::make_unique<engine::Label>(text));
    // Text that is already translated must not be looked up as a translation key again.
    label.set_auto_translate(!translated);
    label.set_horizontal_alignment(engine::Label::HAlign::Center);
    label.set_vertical_alignment(engine::Label::VAlign::Center);
    label.set_mouse_filter(MouseFilter::Ignore);
    UITheme::style_bold_text(label, size, color);
    return label;
}

engine::HBoxContainer& WoodCard::add_centered_row(engine::Container& parent, int separation) {
    auto& row = parent.add_child(std::make_unique<engine::HBoxContainer>());
    row.set_mouse_filter(MouseFilter::Ignore);
    row.set_size_flags_horizontal(SIZE_SHRINK_CENTER);
    row.add_theme_constant_override("separation", separation);
    return row;
}
