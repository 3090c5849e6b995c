// The player picker over a real profiles file: cards in file order, the active and leader
// marks, the card's looks and geometry, and every control pressed through the pointer.
#include <gtest/gtest.h>

#include "engine/ui/scroll_container.h"
#include "tests/game/shell/picker_fixture.h"
#include "scripts/store/account_banner.h"
#include "scripts/kit/ui_theme.h"

namespace {

using picker_test::JUNE_28;
using picker_test::PickerTest;
using picker_test::Profile;

// Opens the picker on a short list of profiles, reads the cards' texts, colours and rectangles,
// and sends pointer input to them. What the picker reports lands in the fixture's events as
// strings such as "selected Bo", in order, and the chosen card in selected_card. Comparing the
// whole events list also shows that nothing else was reported. Loops that open several pickers
// detach each one before the next.
bool is_inside(const engine::Node& node, const engine::Node& ancestor) {
    // Starts at the parent, so a node does not count as inside itself.
    for (const engine::Node* at = node.parent(); at; at = at->parent())
        if (at == &ancestor) return true;
    return false;
}

// Takes the frame's origin as zero, so a part that overhangs to the left or above comes out
// negative, as the trash button does at -8.
engine::Rect2 rect_in(const engine::Control& control, const engine::Control& frame) {
    return {control.global_position() - frame.global_position(), control.size()};
}

engine::Color font_color(const engine::Label& label) { return label.get_theme_color("font_color"); }

// Sorting by name, by highest fish count or with the active profile first would each take Zoe off
// the top, so file order is the one of these that passes.
TEST_F(PickerTest, CardsFollowTheProfilesFileOrder) {
    PlayerPicker& picker = open_picker(profiles({{"Zoe", 5}, {"Ada", 900}, {"Mia", 40}}, 2));
    ASSERT_EQ(picker.cards.size(), 3u);
    const char* names[] = {"Zoe", "Ada", "Mia"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(picker.cards[i]->account()->name, names[i]);
        EXPECT_EQ(picker.cards[i]->banner->name_label->text(), names[i]);
        // Straight in the content column, top to bottom.
        EXPECT_EQ(picker.cards[i]->parent(), picker.content_box);
        // Together with the parent check this rules out other nodes before or between the cards.
        EXPECT_EQ(picker.content_box->get_child(i), picker.cards[i]);
    }
    EXPECT_LT(picker.cards[0]->global_position().y, picker.cards[1]->global_position().y);
    // Three cards are the most that go straight into the column; a fourth brings in the scroll.
    EXPECT_EQ(picker.list_scroll, nullptr);
    ASSERT_TRUE(picker.title_label);
    EXPECT_EQ(picker.title_label->text(), "Who's playing?");
    ASSERT_EQ(picker.actions()->child_count(), 2);
    EXPECT_NE(action(picker, "PICKER_OTHER_ACCOUNT"), nullptr);
    EXPECT_NE(action(picker, "COMMON_BACK"), nullptr);
}

struct MarkCase {
    const char* what;
    std::vector<Profile> profiles;
    // Index of the current profile, or -1 for none, which matches no card in the loop.
    int active;
    int crowned;  // -1: no card has the crown
};

// The crown needs a single highest count above zero. With 50, 50 and 10 nobody gets it; with 50,
// 50 and 90 the tie lower down does not matter and card 2 has it. Guests compete like the others,
// and a lone profile with one fish leads.
TEST_F(PickerTest, ActiveAndLeaderMarks) {
    const MarkCase cases[] = {
        {"first leads, second active", {{"Ada", 300}, {"Bo", 20}}, 1, 0},
        {"the active profile leads", {{"Ada", 3}, {"Bo", 20}, {"Cy", 19}}, 1, 1},
        {"tied leaders", {{"Ada", 50}, {"Bo", 50}, {"Cy", 10}}, 0, -1},
        {"tie below a single leader", {{"Ada", 50}, {"Bo", 50}, {"Cy", 90}}, 0, 2},
        {"nobody has fish", {{"Ada", 0}, {"Bo", 0}}, 0, -1},
        {"a guest leads", {{"Ada", 5}, {"Guest", 80, Account::GUEST_EMAIL}}, 0, 1},
        {"no active profile", {{"Ada", 5}, {"Bo", 7}}, -1, 1},
        {"one profile", {{"Ada", 1}}, 0, 0},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPicker& picker = open_picker(profiles(c.profiles, c.active));
        ASSERT_EQ(picker.cards.size(), c.profiles.size());
        for (int i = 0; i < int(picker.cards.size()); ++i) {
            const PlayerCard& card = *picker.cards[i];
            EXPECT_EQ(card.has_crown(), i == c.crowned) << "card " << i;
            // The badge must be missing on the other cards, not just hidden, since a null pointer
            // is expected there.
            EXPECT_EQ(card.leader_badge_tex != nullptr, i == c.crowned) << "card " << i;
            EXPECT_EQ(card.is_current(), i == c.active) << "card " << i;
            EXPECT_EQ(card.banner->trailing_label->text() == "Current", i == c.active) << "card " << i;
            EXPECT_EQ(font_color(*card.banner->name_label), i == c.active ? UITheme::TEXT_BROWN : UITheme::CHIP_MUTED);
        }
        root->remove_child(picker);
    }
}

// Three kinds of tag: a date, an empty text for a last-played time of 0, and the current mark. Cy
// has a date too, three days after June 28, so the third card shows that the mark wins over it.
TEST_F(PickerTest, TrailingTagShowsCurrentOrTheLastPlayedDay) {
    PlayerPicker& picker =
        open_picker(profiles({{"Ada", 1327, "", JUNE_28}, {"Bo", 0, "", 0}, {"Cy", 4, "", JUNE_28 + 86400 * 3}}, 2));
    const engine::Label& dated = *picker.cards[0]->banner->trailing_label;
    EXPECT_EQ(dated.text(), "06/28");
    EXPECT_EQ(dated.get_theme_font_size("font_size"), 14);
    // The date is smaller and fainter than the current mark: size 14 at 0.8 alpha against size 16
    // in the full colour.
    EXPECT_EQ(font_color(dated), UITheme::TEXT_SECONDARY.with_alpha(0.8f));
    EXPECT_EQ(picker.cards[1]->banner->trailing_label->text(), "");  // never played
    const engine::Label& current = *picker.cards[2]->banner->trailing_label;
    EXPECT_EQ(current.text(), "Current");  // the tag of the active profile, not its date
    EXPECT_EQ(current.get_theme_font_size("font_size"), 16);
    EXPECT_EQ(font_color(current), UITheme::TEXT_SECONDARY);
    EXPECT_EQ(picker.cards[0]->score_label->text(), "1,327");
    // Compares pointers: the card's score label is the banner's own fish label, not a second one
    // with the same text.
    EXPECT_EQ(picker.cards[0]->score_label, picker.cards[0]->banner->fish_label);
}

// Either of the two special emails makes a profile a guest, and the name stored with it, here
// "whatever" and "old", is not shown.
TEST_F(PickerTest, GuestCardShowsTheTranslatedGuestName) {
    engine::TranslationServer::set_language("de");
    PlayerPicker& picker =
        open_picker(profiles({{"whatever", 0, Account::GUEST_EMAIL}, {"old", 0, Account::OFFLINE_EMAIL}}));
    EXPECT_EQ(picker.cards[0]->banner->name_label->text(), "Gast");
    EXPECT_EQ(picker.cards[1]->banner->name_label->text(), "Gast");
    EXPECT_EQ(picker.title_label->text(), "Wer spielt?");
}

TEST_F(PickerTest, ActivePortraitIsGreenOthersBlue) {
    PlayerPicker& picker = open_picker(profiles({{"Ada", 300}, {"Bo", 20}}, 1));
    engine::Image shot = shoot_picker("portraits");
    // The whole portrait: the face is the same on both, the ring's colour tells them apart.
    auto hue_at = [&](const PlayerCard& card) {
        // The rectangle is in layout units and the picture has two pixels to a unit, so both ends
        // are doubled: a portrait starting at x 20 is read from pixel 40.
        engine::Rect2 r = card.avatar_tex->global_rect();
        long g = 0, b = 0;
        for (int y = int(r.position.y * 2); y < int(r.end().y * 2); ++y)
            for (int x = int(r.position.x * 2); x < int(r.end().x * 2); ++x) {
                engine::Rgba8 p = shot.pixel(x, y);
                g += p.g, b += p.b;
            }
        // Green comes first, so index 0 is green and index 1 is blue in the checks below.
        return std::array<long, 2>{g, b};
    };
    auto blue = hue_at(*picker.cards[0]);
    auto green = hue_at(*picker.cards[1]);
    EXPECT_GT(blue[1], blue[0]) << "the other profile's portrait is the blue one";
    EXPECT_GT(green[0], green[1]) << "the active profile's portrait is the green one";
}

TEST_F(PickerTest, CardGeometry) {
    PlayerPicker& picker = open_picker(profiles({{"Ada", 300}, {"Bo", 20}}, 1));
    const PlayerCard& card = *picker.cards[0];
    float w = card.size().x;
    EXPECT_NEAR(card.size().y, w * AccountBanner::ASPECT, 0.5f);
    EXPECT_EQ(card.banner->size(), card.size());  // the strip fills the card
    engine::Rect2 badge = rect_in(*card.leader_badge_tex, card);
    // The badge is 56 wide and starts 42 before the right edge, so it sticks out by 56 - 42 = 14,
    // the same as it does above the card. The scrolling list keeps that much room free for it.
    EXPECT_NEAR(badge.position.x, w - 42, 0.5f);
    EXPECT_NEAR(badge.position.y, -14, 0.5f);
    EXPECT_NEAR(badge.size.x, 56, 0.5f);
    EXPECT_NEAR(badge.size.y, 56, 0.5f);
    engine::Rect2 trash = rect_in(*card.delete_button, card);
    // The button begins 8 outside the top left corner and is 36 wide, which puts its centre 10
    // inside the card.
    EXPECT_NEAR(trash.position.x, -8, 0.5f);
    EXPECT_NEAR(trash.position.y, -8, 0.5f);
    EXPECT_NEAR(trash.size.x, 36, 0.5f);
    EXPECT_NEAR(trash.size.y, 36, 0.5f);
    EXPECT_EQ(card.focus_mode(), engine::Control::FocusMode::None);
    EXPECT_EQ(card.delete_button->focus_mode(), engine::Control::FocusMode::None);
}

// The height follows the width, whatever height was asked for: 360 wide gives 126 in place of 10,
// and 300 wide gives 105, both 0.35 of the width.
TEST_F(PickerTest, CardRelocksItsHeightOnResize) {
    auto accounts = profiles({{"Ada", 3}});
    auto made = std::make_unique<PlayerCard>();
    made->configure(accounts->list()[0], false);
    PlayerCard& card = add(std::move(made), {40, 40}, {360, 10});
    EXPECT_NEAR(card.size().y, 126, 0.5f);
    // Changes the width alone; the frames after it give the card time to work out its new height.
    card.set_size({300, card.size().y});
    frame(2);
    EXPECT_NEAR(card.custom_minimum_size().y, 105, 0.5f);
    EXPECT_EQ(card.leader_badge_tex, nullptr);
    EXPECT_FALSE(card.has_crown());
}

TEST_F(PickerTest, PressingACardReportsItAndItsCard) {
    PlayerPicker& picker = open_picker(profiles({{"Ada", 3}, {"Bo", 2}, {"Cy", 1}}, 0));
    click(center_of(*picker.cards[1]));
    EXPECT_EQ(events, std::vector<std::string>{"selected Bo"});
    // The card comes along with the report, so the owner does not have to search for it.
    EXPECT_EQ(selected_card, picker.cards[1]);
    // The owner puts the card it was given into the busy state while it signs in.
    EXPECT_TRUE(UITheme::begin_busy(selected_card));
    click(center_of(*picker.cards[1]));
    // The count stays at 1, from the first click.
    EXPECT_EQ(events.size(), 1u) << "a busy card takes no presses";
}

TEST_F(PickerTest, TrashReportsTheProfileAndDoesNotPressTheCard) {
    PlayerPicker& picker = open_picker(profiles({{"Ada", 3}, {"Bo", 2}}, 0));
    // This point lies over the card as well, so a press that went through would add "selected Bo"
    // to the events.
    click(center_of(*picker.cards[1]->delete_button));
    // Its overhanging corner, outside the card, works as well.
    engine::Rect2 trash = picker.cards[0]->delete_button->global_rect();
    // Three units into a button that starts at -8 is -5 from the card's corner on both axes, which
    // is outside the card.
    click(trash.position + engine::Vec2{3, 3});
    EXPECT_EQ(events, (std::vector<std::string>{"delete Bo", "delete Ada"}));
}

TEST_F(PickerTest, HeldCardIsTintedUntilReleased) {
    PlayerPicker& picker = open_picker(profiles({{"Ada", 3}, {"Bo", 2}}, 0));
    PlayerCard& card = *picker.cards[0];
    engine::Vec2 at = center_of(card);
    press(at);
    // The tint is read after a frame has run, both on press and on release.
    frame();
    EXPECT_EQ(card.modulate(), (engine::Color{0.92f, 0.92f, 0.92f, 1}));
    // The release 400 units lower must still reach the held card, or the tint would stay on.
    release(at + engine::Vec2{0, 400});  // let go elsewhere: no choice
    frame();
    EXPECT_EQ(card.modulate(), (engine::Color{1, 1, 1, 1}));
    EXPECT_TRUE(events.empty());
}

TEST_F(PickerTest, OtherAccountBackAndCloseOnlyReport) {
    PlayerPicker& picker = open_picker(profiles({{"Ada", 3}}, 0));
    click(center_of(*action(picker, "PICKER_OTHER_ACCOUNT")));
    click(center_of(*action(picker, "COMMON_BACK")));
    click(center_of(*picker.close_button));
    click({10, 10});  // the backdrop does not close it
    // "closed" appears twice, once for the back action and once for the close button; the backdrop
    // click adds nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"add", "closed", "closed"}));
    // Watches the picker over the next frames: it would turn false if the picker freed itself
    // after reporting that it was closed.
    engine::Ref<PlayerPicker> ref{&picker};
    frame(2);
    EXPECT_TRUE(ref) << "the owner frees it";
    EXPECT_EQ(picker.cards.size(), 1u);
}

// An empty list is a valid state: no cards, no scroll and an empty column, while the actions still
// respond.
TEST_F(PickerTest, NoProfilesLeavesOnlyTheActions) {
    PlayerPicker& picker = open_picker(profiles({}));
    EXPECT_TRUE(picker.cards.empty());
    EXPECT_EQ(picker.list_scroll, nullptr);
    EXPECT_EQ(picker.content_box->child_count(), 0);
    click(center_of(*action(picker, "PICKER_OTHER_ACCOUNT")));
    EXPECT_EQ(events, std::vector<std::string>{"add"});
}

TEST_F(PickerTest, MoreThanThreeProfilesScrollShowingExactlyThree) {
    for (int count : {4, 5, 8}) {
        SCOPED_TRACE(count);
        PlayerPicker& picker = open_picker(many_profiles(count));
        ASSERT_NE(picker.list_scroll, nullptr);
        ASSERT_EQ(int(picker.cards.size()), count);
        for (PlayerCard* card : picker.cards) EXPECT_TRUE(is_inside(*card, *picker.list_scroll));
        float card_h = picker.cards[0]->size().x * AccountBanner::ASPECT;
        EXPECT_NEAR(picker.cards[0]->size().y, card_h, 0.5f);
        // The 42 is the crown's room of 14 above the first card plus the two gaps of 14 between
        // three cards. The height is the same for 4, 5 and 8 profiles.
        EXPECT_NEAR(picker.list_scroll->custom_minimum_size().y, 3 * card_h + 42, 0.5f);
        EXPECT_NEAR(picker.list_scroll->size().y, 3 * card_h + 42, 0.5f) << "the scroll does not grow";
        // The crown's room above the first card and beside it.
        engine::Rect2 first = rect_in(*picker.cards[0], *picker.list_scroll);
        EXPECT_NEAR(first.position.y, 14, 0.5f);
        EXPECT_NEAR(first.position.x, 14, 0.5f);
        // The crown's room beside it, left of the scroll bar.
        const auto& margin = *static_cast<const engine::Control*>(picker.cards[0]->parent()->parent());
        EXPECT_NEAR(margin.size().x - rect_in(*picker.cards[0], margin).end().x, 14, 0.5f);
        EXPECT_NEAR(rect_in(*picker.cards[1], *picker.list_scroll).position.y, first.end().y + 14, 0.5f);
        engine::Rect2 panel = picker.panel()->global_rect();
        EXPECT_GE(panel.position.y, 0);
        EXPECT_LE(panel.end().y, 960);
        // Without this the next count would open its picker on top of this one.
        root->remove_child(picker);
    }
}

TEST_F(PickerTest, DraggingTheListScrollsAndThenTheLastCardCanBeChosen) {
    PlayerPicker& picker = open_picker(many_profiles(8));
    engine::ScrollContainer& scroll = *picker.list_scroll;
    PlayerCard& last = *picker.cards.back();
    engine::Rect2 view = scroll.global_rect();
    // The rest of the test needs the last card to start below the view; otherwise reaching it
    // would prove nothing.
    EXPECT_GT(last.global_position().y, view.end().y) << "starts out of view";

    // Hidden cards take no presses where they would be drawn.
    click({view.center().x, view.end().y + 20});
    EXPECT_TRUE(events.empty());

    // The drag begins on a card: held, it is tinted, and the drag lets it go again.
    PlayerCard& third = *picker.cards[2];
    engine::Vec2 from = center_of(third);
    press(from);
    frame();
    EXPECT_NE(third.modulate(), (engine::Color{1, 1, 1, 1}));
    for (int i = 1; i <= 30; ++i) {
        // Each event carries the pointer's total position and its step since the last one, and the
        // two have to agree. After 30 steps of 25 the pointer is 750 above the start, where the
        // release follows.
        tree->input(engine::PointerEvent{.type = engine::PointerEvent::Type::Drag,
                                         .position = from - engine::Vec2{0, 25.f * i},
                                         .relative = {0, -25}});
        frame();
    }
    release(from - engine::Vec2{0, 750});
    frame(300);  // any glide runs out on the fixed clock
    EXPECT_TRUE(events.empty()) << "a drag chooses nothing";
    EXPECT_EQ(third.modulate(), (engine::Color{1, 1, 1, 1}));
    EXPECT_GT(scroll.scroll_vertical(), 0);
    // Stops the test here if the card is not fully in view, since the click on its centre would
    // then miss.
    ASSERT_LE(last.global_rect().end().y, view.end().y + 0.5f) << "scrolled to the end";
    click(center_of(last));
    // The name shows that the press found the card at its scrolled place and not one that was
    // there before the drag.
    EXPECT_EQ(events, std::vector<std::string>{"selected Player 8"});
    EXPECT_EQ(selected_card, &last);
}

}  // namespace
