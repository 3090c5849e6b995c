#pragma once
// The HUD on the kit's off-screen fixture over a real round: the packaged textures loaded
// by GameAssets, a GameLogic started on a catalogue level, the translation table installed
// (English unless a test picks another language) and the play background for screenshots.

#include <memory>
#include <string>

#include "tests/support/kit_fixture.h"
#include "tests/support/game_logic_peer.h"
#include "engine/base/translation_server.h"
#include "engine/image/image.h"
#include "engine/ui/texture_rect.h"
#include "scripts/rules/board.h"
#include "scripts/play/game_assets.h"
#include "scripts/rules/game_logic.h"
#include "scripts/play/hud.h"
#include "scripts/rules/levels.h"
#include "scripts/locale/locale.h"

class HudTest : public kit_test::KitTest {
protected:
    static constexpr uint64_t SEED = 7;

    void SetUp() override {
        KitTest::SetUp();
        Locale::install();
        engine::TranslationServer::set_language("en");
        assets = std::make_shared<GameAssets>();
        assets->load_all();
        logic = std::make_shared<GameLogic>(std::make_shared<Board>(SEED));
        GameLogicPeer::rng(*logic).seed(SEED);
    }
    void TearDown() override {
        engine::TranslationServer::set_language("en");  // process-wide state back as found
        KitTest::TearDown();
    }

    // Starts the round on that level (the record changed by `edit` first).
    template <class F>
    void start_level(int index, F edit) {
        level = Levels().get_level(index);
        edit(level);
        logic->start_round(level);
    }
    void start_level(int index) {
        start_level(index, [](Level&) {});
    }

    // A HUD over the current round, built and started as the play screen does at a level start.
    Hud& show_hud() {
        auto made = std::make_unique<Hud>();
        made->configure(logic, assets);
        Hud& built = root->add_child(std::move(made));
        built.build();
        built.current_level = level;
        built.set_score(0);
        built.refresh();
        frame(2);
        hud = &built;
        return built;
    }

    // The play screen's background, filling the canvas behind everything.
    void add_background() {
        ASSERT_TRUE(assets->bg);
        auto& back = root->add_child(std::make_unique<engine::TextureRect>(assets->bg));
        back.set_anchors_preset(engine::Control::Preset::FullRect);
        back.set_ignore_texture_size(true);
        back.set_stretch_mode(engine::TextureRect::Stretch::KeepAspectCovered);
        back.set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
    }

    // Lets every swing run out.
    void settle() { frame(int(HangingTray::SWING_TIME / STEP) + 20); }

    std::shared_ptr<GameAssets> assets;
    std::shared_ptr<GameLogic> logic;
    Level level;
    Hud* hud = nullptr;  // owned by the tree
};
