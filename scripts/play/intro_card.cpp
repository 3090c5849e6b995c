/*
 * Fills the wood card from what configure stored: title, goals, moves and the start action,
 * stacked in that order in content_box. The goals are first laid out on a single row and measured
 * there; if that row is too wide, _populate empties it and lays them out again, one row each.
 */
#include "scripts/play/intro_card.h"

#include "engine/base/log.h"
#include "engine/base/translation_server.h"
#include "scripts/kit/ui_theme.h"

IntroCard::IntroCard() {
    set_name("IntroCard");
    dismissed.connect(this, [this] { queue_free(); });
}

void IntroCard::configure(std::string title_text, std::vector<std::string> goal_texts,
                          std::vector<std::string> goal_icon_paths, std::string moves_text) {
    // A mismatch is only logged. With 2 texts and 1 icon, add_goal shows the second goal as text
    // alone; icons beyond the last text are not read.
    if (goal_texts.size() != goal_icon_paths.size())
        engine::log_error("IntroCard.configure: %zu goal texts but %zu icons", goal_texts.size(),
                          goal_icon_paths.size());
    _title_text = std::move(title_text);
    _goal_texts = std::move(goal_texts);
    _goal_icon_paths = std::move(goal_icon_paths);
    _moves_text = std::move(moves_text);
}

// The caller's texts are translated once, here: the card keeps the language it was built in.
void IntroCard::_populate() {
    add_text(*content_box, engine::tr(_title_text), TITLE_FONT, UITheme::CORAL, true).set_name("Title");

    _goal_row = &add_centered_row(*content_box, GOAL_SEPARATION);
    _goal_row->set_name("Goals");
    for (size_t i = 0; i < _goal_texts.size(); ++i) add_goal(*_goal_row, i);
    if (_goal_texts.size() > 1 && line_width(*_goal_row) > content_room()) {
        // Too wide for one line: one goal to a line.
        while (_goal_row->child_count() > 0) _goal_row->remove_child(*_goal_row->children().back());
        // The emptied row is used again for the first goal, so goal_row() stays valid. The further
        // rows land right below it because the moves text has not been added yet.
        add_goal(*_goal_row, 0);
        for (size_t i = 1; i < _goal_texts.size(); ++i) add_goal(add_centered_row(*content_box, GOAL_SEPARATION), i);
    }

    add_text(*content_box, engine::tr(_moves_text), MOVES_FONT, UITheme::TEXT_BROWN, true).set_name("Moves");
    add_action("INTRO_START");
}

void IntroCard::add_goal(engine::HBoxContainer& row, size_t index) {
    add_text(row, engine::tr(_goal_texts[index]), GOAL_FONT, UITheme::TEXT_BROWN, true);
    // A goal without its icon still shows its text.
    if (index < _goal_icon_paths.size()) row.add_child(UITheme::icon(_goal_icon_paths[index], GOAL_ICON));
}
