/*
 * Plays a Theora video in a control's rectangle. process() adds up elapsed time and decodes the
 * frames that have come due, while draw() uploads the newest image to a texture, so decoding and
 * rendering meet only in _frame and its dirty flag.
 */
#include "engine/video/video_player.h"

#include "engine/render/canvas.h"

namespace engine {

VideoPlayer::VideoPlayer() { set_mouse_filter(MouseFilter::Pass); }

VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::load(const std::string& path) {
    _playing = false;
    _decoder = TheoraDecoder::open(path);
    _frame = Image();
    _texture.reset();
    _frame_dirty = false;
    _position = 0;
    _frames_shown = 0;
    set_process(false);
    queue_redraw();
    return _decoder != nullptr;
}

void VideoPlayer::play() {
    if (!_decoder) return;
    // A freshly loaded decoder already stands at the start, so only one that has been advanced is
    // rewound.
    if (_frames_shown > 0 && !_decoder->rewind()) {
        _decoder.reset();
        return;
    }
    _position = 0;
    _frames_shown = 0;
    _playing = show_next_frame();
    set_process(_playing);
    if (!_playing) finished.emit();
}

void VideoPlayer::stop() {
    _playing = false;
    set_process(false);
}

bool VideoPlayer::skip_frame() {
    if (!_decoder->advance()) return false;
    ++_frames_shown;
    return true;
}

bool VideoPlayer::show_next_frame() {
    if (!skip_frame()) return false;
    _decoder->convert(_frame);
    _frame_dirty = true;
    queue_redraw();
    return true;
}

void VideoPlayer::process(double delta) {
    if (!_playing) return;
    _position += delta;
    const double duration = _decoder->frame_duration();
    // Frames skipped by a long delta are decoded (each builds on the one before) but not shown.
    while (_position >= _frames_shown * duration) {
        // With 0.04 s frames, one shown and the position at 0.13, frames two and three are skipped
        // and the fourth is shown.
        bool last_due = _position < (_frames_shown + 1) * duration;
        if (!(last_due ? show_next_frame() : skip_frame())) {
            // Stopping comes before the signal, so a handler can call play() to loop without being
            // undone.
            stop();
            finished.emit();
            return;
        }
    }
}

void VideoPlayer::draw(Canvas& canvas) {
    if (_frame.empty()) return;
    if (_frame_dirty) {
        // A texture of the same size is updated in place.
        if (_texture && _texture->width() == _frame.width() && _texture->height() == _frame.height())
            _texture->update(_frame);
        else _texture = Texture::from_image(_frame);
        _frame_dirty = false;
    }
    if (_texture) canvas.draw_texture(*_texture, {{0, 0}, size()});
}

}  // namespace engine
