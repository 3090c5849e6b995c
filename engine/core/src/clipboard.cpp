/*
 * Text goes through the backend while one is set, otherwise through a process-wide string. The two
 * are not synchronised: text stored before set_backend is not handed to the backend.
 */
#include "engine/core/clipboard.h"

#include "engine/core/backend.h"

namespace engine {

namespace {

struct State {
    Backend* backend = nullptr;
    std::string text;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

std::string Clipboard::text() {
    State& s = state();
    return s.backend ? s.backend->clipboard_text() : s.text;
}

void Clipboard::set_text(std::string_view text) {
    State& s = state();
    if (s.backend) s.backend->set_clipboard_text(std::string(text));
    else s.text = text;
}

// Not owned: MainLoop's destructor resets it to null.
void Clipboard::set_backend(Backend* backend) { state().backend = backend; }

Backend* Clipboard::backend() { return state().backend; }

}  // namespace engine
