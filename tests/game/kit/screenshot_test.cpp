// Pictures of the kit as a player sees it, drawn off-screen at 2x into
// build/screenshots/kit_*.png: every piece on one sheet, and the confirmation popup in
// several scripts. The checks are what a player would notice: every piece inside the
// window and its own box, texts inside their pills and panels, the pills in their colours.
#include <gtest/gtest.h>

#include "engine/ui/box_container.h"
#include "engine/ui/label.h"
#include "tests/support/kit_fixture.h"
#include "scripts/kit/busy_spinner.h"
#include "scripts/kit/candy_toggle.h"
#include "scripts/kit/confirm_popup.h"
#include "scripts/kit/segmented_picker.h"

namespace {

using kit_test::KitTest;

class KitPictures : public KitTest {
protected:
    // Returns a 460 by 900 column at (40, 30) in the 540 by 960 window, which leaves 40 free at
    // each side and 30 above and below. The backdrop goes in first and the column after it, so the
    // pieces lie over the picture.
    engine::VBoxContainer& sheet() {
        auto& bg = add(std::make_unique<engine::TextureRect>(
                           engine::Texture::from_image(*engine::Image::load("assets/start_bg.png"))),
                       {0, 0}, {540, 960});
        bg.set_ignore_texture_size(true);
        bg.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCovered);
        auto& column = add(std::make_unique<engine::VBoxContainer>(), {40, 30}, {460, 900});
        column.add_theme_constant_override("separation", 16);
        return column;
    }
    // The column owns the new row and the caller only gets a reference, which holds as long as the
    // sheet does.
    static engine::HBoxContainer& row(engine::VBoxContainer& column, int separation = 16) {
        auto& r = column.add_child(std::make_unique<engine::HBoxContainer>());
        r.add_theme_constant_override("separation", separation);
        return r;
    }
    // Hands back its argument with its own type, so it can wrap an add_child call in place. Two
    // expanded neighbours share the width of their row.
    template <class T>
    static T& expand(T& control) {
        control.set_size_flags_horizontal(engine::Control::SIZE_EXPAND_FILL);
        return control;
    }
    // A popup with the game's typical question, in the given texts.
    void popup_picture(const std::string& name, const std::string& title, const std::string& message,
                       const std::string& yes, const std::string& no) {
        auto bg =
            std::make_unique<engine::TextureRect>(engine::Texture::from_image(*engine::Image::load("assets/bg.png")));
        bg->set_ignore_texture_size(true);
        bg->set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCovered);
        add(std::move(bg), {0, 0}, {540, 960});
        auto popup = std::make_unique<ConfirmPopup>();
        // The texts are set while this method still owns the popup. After the move, only the
        // reference returned by add may be used.
        popup->configure(title, message, yes, no);
        ConfirmPopup& shown = add(std::move(popup));
        // Frames run before the picture so that both the picture and the checks below see the
        // popup laid out.
        frame(3);
        shoot(name, {540, 960});
        // The title sits on the frame's band, inside the panel's width, clear of the close button.
        ASSERT_TRUE(shown.title_label);
        // A long title may be drawn smaller to fit its band, but never below TITLE_MIN.
        EXPECT_GE(shown.title_label->get_theme_font_size(), BasePopup::TITLE_MIN);
        expect_popup_whole(shown);
        for (engine::Button* pill : pills_under(shown)) EXPECT_TRUE(shows_inside(*pill, *shown.panel()));
    }
    // The pills under `parent`, depth first.
    static std::vector<engine::Button*> pills_under(const engine::Node& parent) {
        std::vector<engine::Button*> found;
        for (const auto& child : parent.children()) {
            auto* button = dynamic_cast<engine::Button*>(child.get());
            // A button counts as a pill only if it has a node named Label. Others are passed over,
            // but their children are still searched. A pill comes before the pills beneath it, and
            // the pointers own nothing.
            if (button && button->get_node<engine::Label>("Label")) found.push_back(button);
            for (engine::Button* deeper : pills_under(*child)) found.push_back(deeper);
        }
        return found;
    }
};

// Builds the whole sheet, brings some pieces into their held and busy states, takes one picture
// and then checks the pieces against it. The references stay usable throughout because the column
// keeps every piece alive.
TEST_F(KitPictures, EveryPiece) {
    engine::VBoxContainer& column = sheet();
    auto& normal = column.add_child(UITheme::primary_button("Play"));
    auto& pressed_row = row(column);
    auto& held = expand(pressed_row.add_child(UITheme::primary_button("Held", 70)));
    auto& disabled = expand(pressed_row.add_child(UITheme::primary_button("Off", 70, false)));
    disabled.set_disabled(true);
    auto& busy = column.add_child(UITheme::primary_button("Signing in"));
    auto& busy_row = row(column);
    auto& busy_green = expand(busy_row.add_child(UITheme::secondary_button("Saving", 70)));
    auto& price = expand(busy_row.add_child(UITheme::price_button("$4.99")));
    // Without this the price pill would be stretched to the height of its neighbour in the row.
    price.set_size_flags_vertical(engine::Control::SIZE_SHRINK_CENTER);
    auto& later = column.add_child(UITheme::secondary_button("Maybe later"));
    auto& price_row = row(column);
    expand(price_row.add_child(UITheme::price_button("$0.99")));
    expand(price_row.add_child(UITheme::price_button("1,200")));

    auto& board = column.add_child(std::make_unique<engine::TextureRect>(
        engine::Texture::from_image(*engine::Image::load("assets/ui/start_board.png"))));
    board.set_ignore_texture_size(true);
    board.set_stretch_mode(engine::TextureRect::Stretch::Scale);
    // With the texture's size ignored, the board asks for no room of its own. The minimum height
    // of 150 keeps the column from squeezing it flat, and its width comes from the column.
    board.set_custom_minimum_size({0, 150});
    auto& woods = board.add_child(std::make_unique<engine::VBoxContainer>());
    // The board is a picture and not a box container, so the inner column has to anchor itself to
    // fill it.
    woods.set_anchors_preset(engine::Control::Preset::FullRect);
    woods.set_alignment(engine::BoxContainer::Alignment::Center);
    auto& wood = woods.add_child(UITheme::wood_text_button("Levels", 56));
    auto& wood_held = woods.add_child(UITheme::wood_text_button("Settings", 56));

    auto& toggles = row(column, 24);
    auto& chip = toggles.add_child(std::make_unique<engine::PanelContainer>());
    auto& chip_row = chip.add_child(std::make_unique<engine::HBoxContainer>());
    chip_row.add_theme_constant_override("separation", 14);
    chip_row.add_child(UITheme::icon(UITheme::ICON_MUSIC, 32));
    auto& off = chip_row.add_child(std::make_unique<CandyToggle>());
    // Both toggles keep their own height in the chip instead of filling the row.
    off.set_size_flags_vertical(engine::Control::SIZE_SHRINK_CENTER);
    chip_row.add_child(UITheme::icon(UITheme::ICON_SPARKLE, 32));
    auto& on = chip_row.add_child(std::make_unique<CandyToggle>());
    on.set_size_flags_vertical(engine::Control::SIZE_SHRINK_CENTER);
    on.set_on(true);
    auto& picker = row(column).add_child(std::make_unique<SegmentedPicker>());
    // The options must come before the selection, because select_index ignores an index beyond the
    // last one. Here 1 marks "Wood".
    picker.setup({"Classic", "Wood", "Retro"});
    picker.select_index(1);
    auto& spinner = column.add_child(UITheme::paw_spinner());
    // The presses below aim at the centres of pieces, and those are known only after layout has
    // run.
    frame(2);

    press(center_of(held));
    // The first press is the mouse and this one is touch 1, so two pieces can be held down at the
    // same time for a single picture.
    press(center_of(wood_held), 1);
    // The paw checks further down need both pills busy, so the test stops here if either refuses.
    ASSERT_TRUE(UITheme::begin_busy(&busy));
    ASSERT_TRUE(UITheme::begin_busy(&busy_green));
    // Twenty frames are a third of a second at 60 a second, which gives the held and busy looks
    // time to appear before the picture.
    frame(20);
    const engine::Image shot = shoot("pieces", {540, 960});
    for (engine::Button* pill : {&normal, &held, &disabled, &busy, &busy_green, &price, &later}) {
        EXPECT_TRUE(shows_inside(*pill, *pill));
        // The label is dereferenced directly, so this list may only hold buttons that have a node
        // named Label.
        EXPECT_TRUE(shows_inside(*pill->get_node<engine::Label>("Label"), *pill));
    }
    // Away from the text, the pills show their colours.
    for (engine::Button* pill : {&normal, &later}) {
        engine::PixelRect box = box_of(*pill);
        // The band lies above the centred text. A box 400 wide and 96 high gives a strip that
        // starts 50 in and 16 down, 300 wide and 12 high, clear of the rounded ends.
        const engine::PixelRect top_band{box.x + box.width / 8, box.y + box.height / 6, box.width * 3 / 4,
                                         box.height / 8};
        // Only pills in their ordinary state are sampled, since a held, disabled or busy one is
        // drawn differently.
        EXPECT_TRUE(picture::mostly(shot, top_band, pill == &normal ? picture::is_red : picture::is_green));
    }
    // The busy paw turns inside its dimmed pill.
    for (engine::Button* pill : {&busy, &busy_green}) {
        // The paw is found by name under the pill. The assertion comes first because the next
        // check dereferences it.
        auto* paw = pill->get_node<engine::CanvasItem>(BusySpinner::NAME);
        ASSERT_TRUE(paw);
        EXPECT_TRUE(shows_inside(*paw, *pill));
    }
    EXPECT_TRUE(shows_inside(wood, board));
    EXPECT_TRUE(shows_inside(wood_held, board));
    for (engine::Control* piece : {static_cast<engine::Control*>(&off), static_cast<engine::Control*>(&on)})
        EXPECT_TRUE(shows_inside(*piece, chip));
    EXPECT_TRUE(shows_in_window(picker));
    EXPECT_TRUE(shows_in_window(spinner));
    // Both pointers stay down until the checks are over. Each is released with the index it was
    // pressed with.
    release(center_of(held));
    release(center_of(wood_held), 1);
}

TEST_F(KitPictures, ConfirmPopupEnglish) {
    popup_picture("popup_en", "Shuffle?", "Shuffle the board for 50 coins? Your moves stay the same.", "Shuffle",
                  "Not now");
}

// The same question in Cyrillic, where the words on the title and the first pill are longer than
// the English ones.
TEST_F(KitPictures, ConfirmPopupRussian) {
    popup_picture("popup_ru", "Перемешать?", "Перемешать поле за 50 монет? Ходов останется столько же.", "Перемешать",
                  "Не сейчас");
}

// The Japanese message has no spaces, so its lines cannot be broken at word gaps as in the other
// languages.
TEST_F(KitPictures, ConfirmPopupJapanese) {
    popup_picture("popup_ja", "シャッフル？", "50コインでボードをシャッフルしますか？", "シャッフル", "あとで");
}

// Emoji stand at the end of the title and of the message, so each shares a line with Latin
// letters.
TEST_F(KitPictures, ConfirmPopupWithAnEmojiTitle) {
    popup_picture("popup_emoji", "Rainbow 🌈", "Use a rainbow cat for 100 coins? 🐱", "Use it", "Not now");
}

}  // namespace
