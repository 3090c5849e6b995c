/*
 * Replays a move's records as view signals: each step's combo number, then its special if it has
 * one, and combo_ended last, even without steps.
 */
#include "scripts/board_effects.h"

#include "scripts/board_view.h"
#include "scripts/specials.h"

engine::Task<> BoardEffects::play_move(Cell a, Cell b, bool ok, std::vector<StepRecord> steps) {
    (void)a, (void)b;
    if (!ok) co_return;
    for (size_t i = 0; i < steps.size(); ++i) {
        _view.combo_advanced.emit(int(i) + 1);
        const int kind = BoardView::special_kind_for_step(steps[i]);
        if (kind != Special::NONE) _view.special_fired.emit(kind);
    }
    _view.combo_ended.emit();
}
