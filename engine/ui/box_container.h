#pragma once
// A row (HBoxContainer) or column (VBoxContainer) of children at their minimum sizes,
// `separation` units apart (theme constant). Children with SIZE_EXPAND share the spare
// length by their stretch ratios; without any, `alignment` places the group.
//
//   auto& column = add_child(std::make_unique<engine::VBoxContainer>());
//   column.add_theme_constant_override("separation", 14);
//   column.set_alignment(engine::BoxContainer::Alignment::Center);
//   spacer.set_size_flags_vertical(engine::Control::SIZE_EXPAND_FILL);

#include <vector>

#include "engine/ui/container.h"

namespace engine {

class BoxContainer : public Container {
public:
    enum class Alignment { Begin, Center, End };

    explicit BoxContainer(bool vertical) : _vertical(vertical) {}

    bool is_vertical() const { return _vertical; }
    Alignment alignment() const { return _alignment; }
    void set_alignment(Alignment alignment) { _alignment = alignment; }

    Vec2 get_minimum_size() const override;

protected:
    std::span<const std::string_view> theme_classes() const override;
    void sort_children() override;

private:
    struct Slot {
        Control* control;
        float min;     // along the box's axis
        float length;  // given
        bool stretch;  // still sharing the spare room
    };
    float along(Vec2 v) const { return _vertical ? v.y : v.x; }
    float across(Vec2 v) const { return _vertical ? v.x : v.y; }
    void share_spare(float room);

    bool _vertical;
    Alignment _alignment = Alignment::Begin;
    std::vector<Slot> _slots;  // reused each frame
};

class VBoxContainer : public BoxContainer {
public:
    VBoxContainer() : BoxContainer(true) {}

protected:
    std::span<const std::string_view> theme_classes() const override;
};

class HBoxContainer : public BoxContainer {
public:
    HBoxContainer() : BoxContainer(false) {}

protected:
    std::span<const std::string_view> theme_classes() const override;
};

}  // namespace engine
