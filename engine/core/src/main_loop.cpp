#include "engine/core/main_loop.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/audio_out.h"
#include "engine/base/log.h"
#include "engine/core/clipboard.h"
#include "engine/core/frame_pacer.h"
#include "engine/render/renderer.h"
#include "engine/core/tree_renderer.h"

namespace engine {

MainLoop::MainLoop(std::unique_ptr<Backend> backend) : _backend(std::move(backend)) {}

MainLoop::~MainLoop() {
    if (Clipboard::backend() == _backend.get()) Clipboard::set_backend(nullptr);
}

bool MainLoop::open() { return open(Config{}); }

bool MainLoop::open(const Config& config) {
    _config = config;
    if (!_backend || !_backend->open(config.window)) {
        log_error("MainLoop.open: the window did not open");
        return false;
    }
    if (config.render) {
        _renderer = std::make_unique<Renderer>();
        if (!_renderer->init()) {
            log_error("MainLoop.open: the renderer did not start");
            _renderer.reset();
            return false;
        }
    }
    fit(_backend->drawable_width(), _backend->drawable_height());
    _last_ticks = _backend->ticks_seconds();
    _audio = config.audio && _backend->open_audio(AudioOut::RATE, AudioOut::CHANNELS);
    Clipboard::set_backend(_backend.get());  // text fields copy and paste through it
    _open = true;
    return true;
}

void MainLoop::run() {
    // What was built since open() (the first screen, its files) is not time the game lived
    // through: the first frame starts the clock, so the intro does not open 0.25 s in.
    _last_ticks = _backend->ticks_seconds();
#ifdef __EMSCRIPTEN__
    run_in_browser();
#else
    FramePacer pacer(FramePacer::period_for(_backend->vsync(), _backend->refresh_rate()), _last_ticks);
    while (step() && !_quitting) {  // a quit asked for in the frame needs no wait for the next
        const double paced = pacer.wait_after(_backend->ticks_seconds());
        // The fixed clock counts frames, not seconds: resting would stop its time.
        const double rest = _config.clock == Clock::Real ? next_frame_in() : 0;
        _resting = rest > paced;
        const double wait = std::max(paced, rest);
        if (wait > 0) _backend->wait(wait);
    }
#endif
}

double MainLoop::next_frame_in() const {
    double rest = _tree.needs_redraw() ? 0 : _tree.next_update_in();
    return _sounding ? std::min(rest, AUDIO_WAKE) : rest;
}

void MainLoop::run_frames(int count) {
    for (int i = 0; i < count && step(); ++i) {}
}

bool MainLoop::step() {
    if (!_open) {
        log_error("MainLoop.step: open() first");
        return false;
    }
    _events.clear();
    _backend->poll(_events);
    // The time of a rest passes before the events that ended it: timers due by then fire,
    // and what the events start (a tween, a process) starts from now, not from the rest.
    const bool rested = std::exchange(_resting, false);
    const bool quit = std::any_of(_events.begin(), _events.end(),
                                  [](const BackendEvent& e) { return std::holds_alternative<QuitEvent>(e); });
    if (rested && !_events.empty() && !quit) _tree.update(next_delta(true));
    for (const BackendEvent& event : _events) handle(event);
    if (_quitting) return false;

    _tree.update(next_delta(rested && _events.empty()));

    CanvasItem* focus = _tree.focus_owner();
    bool want_text = focus && focus->accepts_text_input();
    if (want_text != _text_input) {
        _text_input = want_text;
        _backend->set_text_input(want_text);
    }
    if (_tree.needs_redraw()) {
        draw();
        _backend->present();
        _tree.redrawn();
    }
    pump_audio();
    return true;
}

void MainLoop::pump_audio() {
    if (!_audio) return;
    int missing = int(AUDIO_LEAD * AudioOut::RATE) - _backend->queued_audio_frames();
    if (missing <= 0) return;
    _audio_buffer.resize(size_t(missing) * AudioOut::CHANNELS);
    _sounding = AudioOut::fill(_audio_buffer.data(), missing);
    _backend->queue_audio(_audio_buffer.data(), missing);
}

void MainLoop::handle(const BackendEvent& event) {
    if (std::holds_alternative<QuitEvent>(event)) {
        _quitting = true;
    } else if (const auto* resize = std::get_if<ResizeEvent>(&event)) {
        fit(resize->width, resize->height);
        _tree.queue_redraw();  // the window's pixels changed, whatever the canvas size
    } else if (std::holds_alternative<ExposeEvent>(event)) {
        _tree.queue_redraw();
    } else if (const auto* input = std::get_if<InputEvent>(&event)) {
        InputEvent mapped = *input;
        if (auto* pointer = std::get_if<PointerEvent>(&mapped)) {
            pointer->position = to_canvas(pointer->position);
            pointer->relative = pointer->relative / _scale;
        }
        _tree.input(mapped);
    }
}

void MainLoop::fit(int width, int height) {
    if (width <= 0 || height <= 0) return;  // minimised: keep the last layout
    Vec2 design = _config.canvas_size;
    _scale = std::min(width / design.x, height / design.y);
    _tree.set_visible_size({width / _scale, height / _scale});
}

double MainLoop::next_delta(bool after_rest) {
    if (_config.clock == Clock::Fixed) return FIXED_STEP;
    double now = _backend->ticks_seconds();
    // A stall is cut short so animations do not jump; a rest is time the tree waited for.
    double longest = after_rest ? std::numeric_limits<double>::max() : MAX_STEP;
    double delta = std::clamp(now - _last_ticks, 0.0, longest);
    _last_ticks = now;
    return delta;
}

// Only the part that changed, where the window keeps its last frame.
void MainLoop::draw() {
    if (!_renderer) return;
    Transform2D canvas_to_pixel{{_scale, 0}, {0, _scale}, {0, 0}};
    const int width = _backend->drawable_width(), height = _backend->drawable_height();
    const std::optional<Rect2> area = _backend->keeps_frame() ? _tree.redraw_area() : std::nullopt;
    if (area) _renderer->begin_frame(width, height, canvas_to_pixel, _config.clear, *area);
    else _renderer->begin_frame(width, height, canvas_to_pixel, _config.clear);
    render_tree(_tree.root(), _renderer->canvas());
    _renderer->end_frame();
}

}  // namespace engine
