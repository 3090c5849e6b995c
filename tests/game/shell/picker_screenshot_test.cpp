// Pictures of the picker as a player sees it, in English and in Chinese and Japanese;
// each also checks that the panel stays inside the portrait window.
#include <gtest/gtest.h>

#include "tests/game/shell/picker_fixture.h"
#include "scripts/shell/player_card.h"
#include "scripts/store/account_banner.h"

namespace {

using picker_test::JUNE_28;
using picker_test::PickerTest;
using picker_test::Profile;

// Opens the picker on the first few entries of one fixed profile list, in one language after
// another, and measures it in the 540 by 960 window. Each round sets the language, opens the
// picker, checks rectangles, may take a picture, then detaches the picker so that the next round
// starts without it. One test looks at the panel as a whole; the other looks at the leader's crown
// against the two texts beside it.
constexpr int64_t DAY = 86400;

// The tests take their profiles from the front, so the order matters. Noor's 12840 is the highest
// count of all eight, which keeps the leader at index 0 in a list of one, three or eight.
const std::vector<Profile> EIGHT = {
    {"Noor", 12840, "noor@example.com", JUNE_28 + 2 * DAY},
    {"Guest", 410, Account::GUEST_EMAIL, JUNE_28 + DAY},
    {"Mia", 1327, "mia@example.com", JUNE_28},
    {"Leo", 96, "", JUNE_28 - 9 * DAY},
    {"Sam", 0, "", 0},
    {"Ivy", 77, "", JUNE_28 - 30 * DAY},
    {"Kai", 5150, "kai@example.com", JUNE_28},
    {"Ren", 3, "", JUNE_28 - 60 * DAY},
};

struct Shot {
    const char* name;
    const char* language;
    size_t count;
    // Index into the shortened list, so it has to stay below count.
    int active;
};

TEST_F(PickerTest, Screenshots) {
    const Shot shots[] = {
        {"one_en", "en", 1, 0},   {"three_en", "en", 3, 1}, {"eight_en", "en", 8, 2},
        {"three_zh", "zh", 3, 1}, {"three_de", "de", 3, 1}, {"eight_ja", "ja", 8, 2},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        engine::TranslationServer::set_language(shot.language);
        // A count above eight would read past the end of the list.
        std::vector<Profile> list(EIGHT.begin(), EIGHT.begin() + shot.count);
        PlayerPicker& picker = open_picker(profiles(list, shot.active));
        engine::Rect2 panel = picker.panel()->global_rect();
        EXPECT_GE(panel.position.y, 0);
        EXPECT_LE(panel.end().y, 960);
        EXPECT_GE(panel.position.x, 0);
        EXPECT_LE(panel.end().x, 540);
        shoot_picker(shot.name);
        expect_popup_whole(picker);
        auto gone = root->remove_child(picker);
    }
}

// The crown on the leader's card keeps off its tag ("Current" or the date) and its name,
// in every language, whether or not the leader is the current player.
TEST_F(PickerTest, TheCrownKeepsOffTheLeadersTexts) {
    for (std::string_view code : Locale::LOCALES) {
        engine::TranslationServer::set_language(std::string(code));
        // With 0 the leader is also the current player and its tag reads as current; with 1 its
        // tag is the date.
        for (int active : {0, 1}) {
            SCOPED_TRACE(std::string(code) + " active " + std::to_string(active));
            std::vector<Profile> list(EIGHT.begin(), EIGHT.begin() + 3);
            PlayerPicker& picker = open_picker(profiles(list, active));
            const PlayerCard* leader = nullptr;
            for (const PlayerCard* card : picker.cards)
                if (card->leader_badge_tex) leader = card;
            ASSERT_NE(leader, nullptr);
            const engine::Rect2 crown = leader->leader_badge_tex->global_rect();
            for (const engine::Label* text : {leader->banner->trailing_label, leader->banner->name_label}) {
                const engine::Rect2 shared = crown.intersection(text->global_rect());
                // The area is 0 as soon as width or height is 0, so rectangles that merely touch
                // pass.
                EXPECT_EQ(shared.size.x * shared.size.y, 0) << text->text();
            }
            EXPECT_EQ(shared_ink(*leader->leader_badge_tex, *leader->banner->trailing_label, {540, 960}), 0);
            // Pictures come from two languages, with the leader as the current player.
            if (active == 0 && (code == "de" || code == "ja")) shoot_picker(std::string("three_") + std::string(code));
            auto gone = root->remove_child(picker);
        }
    }
}

}  // namespace
