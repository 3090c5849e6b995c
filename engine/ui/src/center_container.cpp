/*
 * Gives each child its combined minimum size and centres it at a whole-number offset, which turns
 * negative when the child is larger than the container.
 */
#include "engine/ui/center_container.h"

namespace engine {

std::span<const std::string_view> CenterContainer::theme_classes() const {
    static constexpr std::string_view TYPES[] = {"CenterContainer", "Container", "Control"};
    return TYPES;
}

void CenterContainer::sort_children() {
    for_each_child([&](Control& c) {
        Vec2 min = c.get_combined_minimum_size();
        Vec2 at{std::floor((size().x - min.x) / 2), std::floor((size().y - min.y) / 2)};
        place_child(c, {at, min});
    });
}

}  // namespace engine
