#pragma once
// The move player of a board view: replays the rules' record of one move on the view's
// tiles and emits the view's signals while it does. Created by BoardView::setup and bound
// to that view for its life; reached through BoardView::play_move.
//
// This player does not animate yet: the move's end shows at the caller's reconcile, and the
// waves are announced one after another at once.

#include <vector>

#include "engine/task.h"
#include "scripts/cell.h"
#include "scripts/step_record.h"

class BoardView;

class BoardEffects {
public:
    explicit BoardEffects(BoardView& view) : _view(view) {}
    BoardEffects(const BoardEffects&) = delete;
    BoardEffects& operator=(const BoardEffects&) = delete;

    // Returns when the whole replay has finished; a refused move (!ok) announces nothing.
    engine::Task<> play_move(Cell a, Cell b, bool ok, std::vector<StepRecord> steps);

private:
    BoardView& _view;
};
