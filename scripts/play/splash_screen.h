#pragma once
// The intro video, full screen over everything, once at the first start (and again from the
// developer panel). A tap anywhere skips it. It only reports its end; the owner frees it.
//
//   auto& splash = add_child(std::make_unique<SplashScreen>());   // builds on entering the tree
//   splash.finished.connect(this, [this] { intro_done(); });

#include <string>

#include "engine/ui/control.h"
#include "engine/base/geometry.h"
#include "engine/ui/label.h"
#include "engine/core/signal.h"
#include "engine/video/video_player.h"

class SplashScreen : public engine::Control {
public:
    static constexpr const char* VIDEO_PATH = "assets/splash.ogv";
    static constexpr engine::Vec2 VIDEO_SIZE = {1080, 1920};
    static constexpr const char* SKIP_TEXT = "SPLASH_SKIP";
    static constexpr float HINT_MARGIN = 16;
    static constexpr int HINT_FONT_SIZE = 20;
    static constexpr engine::Color HINT_COLOR = {1, 1, 1, 0.85f};

    // Set before the screen enters the tree to play another video.
    std::string video_path = VIDEO_PATH;

    // Exactly once: the video ended, was skipped, or its file is missing.
    engine::Signal<> finished;

    SplashScreen();
    void draw(engine::Canvas& canvas) override;

protected:
    void enter_tree() override;
    void handle_input(const engine::InputEvent& event) override;

private:
    void fit();
    void add_skip_hint();
    void finish();

    bool _done = false;
    engine::VideoPlayer* _player = nullptr;  // children, owned by the tree
    engine::Label* _hint = nullptr;
};
