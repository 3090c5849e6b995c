/*
 * Drives one window's frame loop. After open() has the window, the optional renderer and audio,
 * each step() polls events, updates the tree, draws, presents and tops up the audio queue. Events
 * and drawing share the scale that fit() derives from the window size, so a pointer lands on what
 * is drawn beneath it.
 */
#include "engine/app.h"

#include <algorithm>

#include "engine/audio_mixer.h"
#include "engine/base/log.h"
#include "engine/clipboard.h"
#include "engine/renderer.h"
#include "engine/tree_renderer.h"

namespace engine {

App::App(std::unique_ptr<Backend> backend) : _backend(std::move(backend)) {}

App::~App() {
    // Cleared only while it still points at this backend; one installed later by another owner
    // stays.
    if (Clipboard::backend() == _backend.get()) Clipboard::set_backend(nullptr);
}

bool App::open() { return open(Config{}); }

bool App::open(const Config& config) {
    _config = config;
    if (!_backend || !_backend->open(config.window)) {
        log_error("App.open: the window did not open");
        return false;
    }
    if (config.render) {
        _renderer = std::make_unique<Renderer>();
        if (!_renderer->init()) {
            log_error("App.open: the renderer did not start");
            _renderer.reset();
            return false;
        }
    }
    fit(_backend->drawable_width(), _backend->drawable_height());
    // Taken last thing before the loop, so time spent opening does not count in the first delta.
    _last_ticks = _backend->ticks_seconds();
    _audio = config.audio && _backend->open_audio(AudioMixer::RATE, AudioMixer::CHANNELS);
    Clipboard::set_backend(_backend.get());  // text fields copy and paste through it
    _open = true;
    return true;
}

void App::run() {
    while (step()) {
    }
}

void App::run_frames(int count) {
    for (int i = 0; i < count && step(); ++i) {
    }
}

bool App::step() {
    if (!_open) {
        log_error("App.step: open() first");
        return false;
    }
    _events.clear();
    _backend->poll(_events);
    for (const BackendEvent& event : _events) handle(event);
    // Tested after the whole batch, so input polled alongside a quit still reaches the tree, but
    // no update or draw follows.
    if (_quitting) return false;

    _tree.update(next_delta());

    CanvasItem* focus = _tree.focus_owner();
    bool want_text = focus && focus->accepts_text_input();
    // The backend hears only of changes, not of every frame.
    if (want_text != _text_input) {
        _text_input = want_text;
        _backend->set_text_input(want_text);
    }
    draw();
    _backend->present();
    pump_audio();
    return true;
}

void App::pump_audio() {
    if (!_audio) return;
    // Tops the queue up to the lead: with a lead of 2000 frames and 1500 still queued, 500 are
    // mixed.
    int missing = int(AUDIO_LEAD * AudioMixer::RATE) - _backend->queued_audio_frames();
    if (missing <= 0) return;
    _audio_buffer.resize(size_t(missing) * AudioMixer::CHANNELS);
    AudioMixer::shared().mix(_audio_buffer.data(), missing);
    _backend->queue_audio(_audio_buffer.data(), missing);
}

void App::handle(const BackendEvent& event) {
    if (std::holds_alternative<QuitEvent>(event)) {
        _quitting = true;
    } else if (const auto* resize = std::get_if<ResizeEvent>(&event)) {
        fit(resize->width, resize->height);
    } else if (const auto* input = std::get_if<InputEvent>(&event)) {
        InputEvent mapped = *input;
        if (auto* pointer = std::get_if<PointerEvent>(&mapped)) {
            pointer->position = to_canvas(pointer->position);
            // A movement has no origin, so it is only scaled.
            pointer->relative = pointer->relative / _scale;
        }
        _tree.input(mapped);
    }
}

void App::fit(int width, int height) {
    if (width <= 0 || height <= 0) return;  // minimised: keep the last layout
    Vec2 design = _config.canvas_size;
    // The tighter axis sets the scale and the other shows more canvas: a 540x960 design in
    // 1080x1600 pixels gives min(2, 1.667), so 648x960 is visible.
    _scale = std::min(width / design.x, height / design.y);
    _tree.set_visible_size({width / _scale, height / _scale});
}

double App::next_delta() {
    if (_config.clock == Clock::Fixed) return FIXED_STEP;
    double now = _backend->ticks_seconds();
    // After a long stall the tree advances by MAX_STEP at most; the rest is dropped, since
    // _last_ticks still moves to now.
    double delta = std::clamp(now - _last_ticks, 0.0, MAX_STEP);
    _last_ticks = now;
    return delta;
}

void App::draw() {
    if (!_renderer) return;
    Transform2D canvas_to_pixel{{_scale, 0}, {0, _scale}, {0, 0}};
    _renderer->begin_frame(_backend->drawable_width(), _backend->drawable_height(), canvas_to_pixel, _config.clear);
    render_tree(_tree.root(), _renderer->canvas());
    _renderer->end_frame();
}

}  // namespace engine
