#pragma once
// A number field: a LineEdit that shows the value, with "-" and "+" buttons beside it
// that step it (so do Up and Down in the field). The value is kept within min_value .. max_value and on the step grid
// counted from min_value; a typed number is taken on Enter or when the field loses the
// focus (text that is no number puts the value back).
//
//   auto& level = row.add_child(std::make_unique<engine::SpinBox>());
//   level.set_range(1, 99, 1);
//   level.set_value(5);
//   level.value_changed.connect(this, [this](double v) { _level = int(v); });

#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/line_edit.h"

namespace engine {

class SpinBox : public HBoxContainer {
public:
    SpinBox();

    double value() const { return _value; }
    // Clamps and snaps; emits value_changed when the value changes.
    void set_value(double value);
    double min_value() const { return _min; }
    double max_value() const { return _max; }
    double step() const { return _step; }
    // step <= 0: any value within the range.
    void set_range(double min, double max, double step = 1);

    LineEdit& line_edit() { return _field; }
    Button& decrement_button() { return _down; }
    Button& increment_button() { return _up; }

    Signal<double> value_changed;

protected:
    std::span<const std::string_view> theme_classes() const override;

private:
    double snapped(double value) const;
    void step_by(int direction);
    void show_value();
    void take_typed();

    LineEdit& _field;
    Button& _down;
    Button& _up;
    double _value = 0, _min = 0, _max = 100, _step = 1;
};

}  // namespace engine
