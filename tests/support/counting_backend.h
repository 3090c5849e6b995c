#pragma once
// A backend that hands every call on to a real one and counts the frames presented, so a
// test or benchmark of the frame loop sees how often it drew on a real window.
//
//   auto counting = std::make_unique<CountingBackend>(engine::make_sdl_backend());
//   CountingBackend& backend = *counting;
//   engine::MainLoop loop(std::move(counting));
//   ... loop.step(); ... backend.presents

#include <memory>
#include <string>
#include <vector>

#include "engine/core/backend.h"

class CountingBackend final : public engine::Backend {
public:
    explicit CountingBackend(std::unique_ptr<engine::Backend> inner) : _inner(std::move(inner)) {}

    int presents = 0;

    bool open(const engine::WindowConfig& config) override { return _inner->open(config); }
    void poll(std::vector<engine::BackendEvent>& out) override { _inner->poll(out); }
    void present() override {
        ++presents;
        _inner->present();
    }
    int drawable_width() const override { return _inner->drawable_width(); }
    int drawable_height() const override { return _inner->drawable_height(); }
    double ticks_seconds() const override { return _inner->ticks_seconds(); }
    std::string clipboard_text() const override { return _inner->clipboard_text(); }
    void set_clipboard_text(const std::string& text) override { _inner->set_clipboard_text(text); }
    void set_text_input(bool on) override { _inner->set_text_input(on); }
    bool vsync() const override { return _inner->vsync(); }
    double refresh_rate() const override { return _inner->refresh_rate(); }
    void wait(double seconds) override { _inner->wait(seconds); }
    bool keeps_frame() const override { return _inner->keeps_frame(); }
    bool open_audio(int rate, int channels) override { return _inner->open_audio(rate, channels); }
    int queued_audio_frames() const override { return _inner->queued_audio_frames(); }
    void queue_audio(const float* samples, int frames) override { _inner->queue_audio(samples, frames); }

private:
    std::unique_ptr<engine::Backend> _inner;
};
