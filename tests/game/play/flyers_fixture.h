#pragma once
// Flyers over a real HUD and round: a full-screen fish layer under the themed screen, a
// FishFlight built as the play screen builds it, and helpers that read the layer's images.

#include <memory>
#include <vector>

#include "tests/game/play/hud_fixture.h"
#include "scripts/play/fish_flight.h"

class FlyersTest : public HudTest {
protected:
    // A HUD for the level and a flight over it with its layer.
    FishFlight& show_flight(int level_index) {
        start_level(level_index);
        show_hud();
        auto made = std::make_unique<FishFlight>(hud, assets);
        flight = &root->add_child(std::move(made));
        auto layer = std::make_unique<engine::Control>();
        layer->set_anchors_preset(engine::Control::Preset::FullRect);
        layer->set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
        fish_layer = &root->add_child(std::move(layer));
        flight->set_fish_layer(fish_layer);
        flight->seed(SEED);
        frame();
        return *flight;
    }
    std::vector<engine::CanvasItem*> flyers() const {
        std::vector<engine::CanvasItem*> out;
        for (const auto& child : fish_layer->children()) out.push_back(static_cast<engine::CanvasItem*>(child.get()));
        return out;
    }
    engine::CanvasItem* only_flyer() const {
        auto all = flyers();
        return all.size() == 1 ? all[0] : nullptr;
    }
    // Frames for that many seconds on the fixed clock (rounded up).
    void run(double seconds) { frame(int(seconds / STEP) + 1); }
    void run_out() { frame(600); }

    FishFlight* flight = nullptr;           // owned by the tree
    engine::Control* fish_layer = nullptr;  // owned by the tree
};
