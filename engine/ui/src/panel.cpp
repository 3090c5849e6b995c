/*
 * Fills its whole rectangle with the theme's "panel" stylebox and does nothing else.
 */
#include "engine/ui/panel.h"

namespace engine {

std::span<const std::string_view> Panel::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"Panel", "Control"};
    return TYPES;
}

void Panel::draw(Canvas& canvas) { get_theme_stylebox("panel").draw(canvas, {{}, size()}); }

}  // namespace engine
