#pragma once
// The wood cards and the settings popup on the kit's off-screen fixture: the translation
// table installed (English unless a test picks another language), a play-screen or map
// background for screenshots, and helpers that read the shown text of pills and labels.

#include <string>
#include <vector>

#include "tests/support/kit_fixture.h"
#include "engine/base/translation_server.h"
#include "engine/image/image.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "scripts/locale/locale.h"
#include "scripts/play/wood_card.h"

class CardsTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        Locale::install();
        engine::TranslationServer::set_language("en");
    }
    void TearDown() override {
        engine::TranslationServer::set_language("en");  // the language is process-wide
        KitTest::TearDown();
    }

    // A card configured by `setup`, added under the screen and built there.
    template <class Card, class F>
    Card& show_card(F setup) {
        auto made = std::make_unique<Card>();
        setup(*made);
        Card& card = root->add_child(std::move(made));
        card.build();
        frame(2);
        return card;
    }

    // A full-screen picture behind everything, as the screen that opens the card would show.
    void add_background(const char* path) {
        auto image = engine::Image::load(path);
        ASSERT_TRUE(image) << path;
        auto& back = root->add_child(std::make_unique<engine::TextureRect>(engine::Texture::from_image(*image)));
        back.set_anchors_preset(engine::Control::Preset::FullRect);
        back.set_ignore_texture_size(true);
        back.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCovered);
        back.set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
    }

    // The whole canvas into cards_<name>.png.
    engine::Image shoot_cards(const std::string& name) {
        frame(2);
        return shoot_as("cards_" + name, tree->visible_size());
    }

    // What a pill's "Label" child shows.
    static std::string pill_text(const engine::Button& button) {
        const auto* label = button.get_node<engine::Label>("Label");
        return label ? label->shown_text() : "<no label>";
    }

    // The labels directly under a container, in order.
    static std::vector<const engine::Label*> labels_in(const engine::Node& parent) {
        std::vector<const engine::Label*> found;
        for (int i = 0; i < parent.child_count(); ++i)
            if (auto* label = dynamic_cast<const engine::Label*>(parent.get_child(i))) found.push_back(label);
        return found;
    }
    template <class T>
    static int count_of(const engine::Node& parent) {
        int n = 0;
        for (int i = 0; i < parent.child_count(); ++i) n += dynamic_cast<const T*>(parent.get_child(i)) != nullptr;
        return n;
    }
    // The first descendant of that type, depth first; nullptr when none.
    template <class T>
    static T* find_first(const engine::Node& parent) {
        for (const auto& child : parent.children()) {
            if (auto* hit = dynamic_cast<T*>(child.get())) return hit;
            if (T* deeper = find_first<T>(*child)) return deeper;
        }
        return nullptr;
    }
    static int font_size_of(const engine::Label& label) { return label.get_theme_font_size("font_size"); }
};
