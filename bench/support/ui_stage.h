#pragma once
// What a benchmark of a screen or popup stands on: an off-screen GL context (the kit makes
// textures), the translation table, and a scene tree under a control wearing the theme.

#include <unistd.h>

#include <memory>

#include "engine/core/backend.h"
#include "engine/render/renderer.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/sdl_backend.h"
#include "scripts/locale/locale.h"
#include "scripts/kit/ui_theme.h"

struct UiStage {
    std::unique_ptr<engine::Backend> backend = engine::make_sdl_backend();
    engine::Renderer renderer;
    std::unique_ptr<engine::SceneTree> tree;
    engine::Control* screen = nullptr;
    bool ok = false;

    UiStage() {
        if (chdir(PROJECT_DATA_DIR) != 0) return;
        if (!backend->open({.width = 64, .height = 64, .offscreen = true, .vsync = false}) || !renderer.init()) return;
        Locale::install();
        tree = std::make_unique<engine::SceneTree>(engine::Vec2{540, 960});
        auto root = std::make_unique<engine::Control>();
        root->set_anchors_preset(engine::Control::Preset::FullRect);
        root->set_theme(UITheme::build());
        screen = &tree->root().add_child(std::move(root));
        ok = true;
    }
    ~UiStage() { tree.reset(); }  // textures go before the GL context
};
