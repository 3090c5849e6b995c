#pragma once
// A control that plays an Ogg Theora video, drawn stretched over its rectangle. Frames
// follow the frame loop's delta (no threads); while it plays, a frame is decoded in
// process() when due, and uploaded to the texture when drawn. A video that cannot be loaded leaves the player empty.
//
//   auto& video = add_child(std::make_unique<engine::VideoPlayer>());
//   if (video.load("assets/splash.ogv")) video.play();   // false (logged): draws nothing
//   video.finished.connect(this, [this] { done(); });    // once at the end of playback

#include <memory>
#include <string>

#include "engine/ui/control.h"
#include "engine/image/image.h"
#include "engine/core/signal.h"
#include "engine/render/texture.h"
#include "engine/video/theora_decoder.h"

namespace engine {

class VideoPlayer : public Control {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    // Playback reached the end of the video (not emitted by stop()).
    Signal<> finished;

    // Replaces the video; false (logged) leaves the player empty. Stops playback.
    bool load(const std::string& path);
    bool has_video() const { return _decoder != nullptr; }
    // Starts from the first frame (again, after the end or a stop).
    void play();
    // Halts on the frame shown.
    void stop();
    bool is_playing() const { return _playing; }
    // Seconds into the video; the frame shown is the one due at this time.
    double position() const { return _position; }
    // The frame shown, pixels; empty before the first frame.
    const Image& frame() const { return _frame; }

    void process(double delta) override;
    void draw(Canvas& canvas) override;

private:
    bool skip_frame();
    bool show_next_frame();

    std::unique_ptr<TheoraDecoder> _decoder;
    Image _frame;
    TextureRef _texture;
    bool _frame_dirty = false;  // _frame is newer than _texture
    bool _playing = false;
    double _position = 0;
    int _frames_shown = 0;
};

}  // namespace engine
