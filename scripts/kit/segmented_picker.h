#pragma once
// A row of mutually exclusive segments (the cat art choice of the settings popup): the
// active one coral with white text, the others flat with muted text. Pressing a segment
// selects it and emits `selected`, also when it was selected already.
//
//   auto& picker = row.add_child(std::make_unique<SegmentedPicker>());
//   picker.setup({tr("ART_CLASSIC"), tr("ART_WOOD"), tr("ART_RETRO")});   // translated texts
//   picker.select_index(current);
//   picker.selected.connect(this, [this](int i) { ... });

#include <string>
#include <vector>

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/panel_container.h"

class SegmentedPicker : public engine::PanelContainer {
public:
    static constexpr int SEGMENT_FONT = 16;  // px

    // Replaces the segments with one per option, shown as given; the selection is kept.
    void setup(const std::vector<std::string>& options);
    // Selects idx and emits `selected(idx)` when emit; an index outside the options is ignored.
    void select_index(int idx, bool emit = false);
    int selected_index() const { return _selected; }
    engine::Signal<int> selected;

    int segment_count() const { return int(_segments.size()); }
    engine::Button* segment(int idx) const;  // nullptr out of range

private:
    void restyle();

    std::vector<engine::Button*> _segments;  // children of _row: live as long as it
    engine::HBoxContainer* _row = nullptr;
    int _selected = 0;
};
