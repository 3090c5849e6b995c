#pragma once
// The card shown before every level starts: the level's title, its goals with their icons,
// the move budget and the start pill. The caller composes every text (filled); the card
// translates each once, when built, and lays them out. Pressing start frees the card.
//
//   auto& card = overlay.add_child(std::make_unique<IntroCard>());
//   card.configure(title, {goal_text}, {goal_icon_path}, moves_text);
//   card.build();

#include <string>
#include <vector>

#include "scripts/play/wood_card.h"

class IntroCard : public WoodCard {
public:
    static constexpr int TITLE_FONT = 34;  // px
    static constexpr int GOAL_FONT = 30;   // px
    static constexpr int GOAL_ICON = 38;   // px, square
    static constexpr int GOAL_SEPARATION = 7;
    static constexpr int MOVES_FONT = 24;  // px

    IntroCard();

    // Before build. goal_icon_paths holds one image path per goal text, in the same order.
    void configure(std::string title_text, std::vector<std::string> goal_texts,
                   std::vector<std::string> goal_icon_paths, std::string moves_text);

    // The row of goal texts and icons (the first goal's alone when the goals take a line
    // each); nullptr before build.
    engine::HBoxContainer* goal_row() const { return _goal_row; }

protected:
    void _populate() override;

private:
    // The goal's text and, when it has one, its icon, appended to row.
    void add_goal(engine::HBoxContainer& row, size_t index);

    std::string _title_text;
    std::vector<std::string> _goal_texts;
    std::vector<std::string> _goal_icon_paths;
    std::string _moves_text;
    engine::HBoxContainer* _goal_row = nullptr;  // a grandchild: lives as long as the card
};
