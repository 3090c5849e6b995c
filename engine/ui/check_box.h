#pragma once
// A toggle button that shows a box, ticked while pressed, left of its text. Theme type
// "CheckBox" (then "Button"): icons "checked", "unchecked", "checked_disabled",
// "unchecked_disabled"; without them a drawn box of "check_size" units, its border in
// the text colour and its tick in the icon tint. The Button's style boxes and colours.
//
//   auto& consent = row.add_child(std::make_unique<engine::CheckBox>("AUTH_CONSENT"));
//   consent.toggled.connect(this, [this](bool on) { _agreed = on; });

#include "engine/ui/button.h"

namespace engine {

class CheckBox : public Button {
public:
    explicit CheckBox(std::string_view text = {});

protected:
    std::span<const std::string_view> theme_classes() const override;
    Vec2 icon_size() const override;
    void draw_icon(Canvas& canvas, const Rect2& rect) const override;

private:
    const TextureRef& box_icon() const;
};

}  // namespace engine
