#pragma once
// The system clipboard as controls reach it. The MainLoop points it at its backend while it
// is open; without one (tests, tools) the text is kept inside the process, which is also
// what tests use as their clipboard.
//
//   engine::Clipboard::set_text("hello");
//   std::string pasted = engine::Clipboard::text();

#include <string>
#include <string_view>

namespace engine {

class Backend;

class Clipboard {
public:
    static std::string text();
    static void set_text(std::string_view text);
    // The backend whose clipboard to use; nullptr: the in-process text.
    static void set_backend(Backend* backend);
    static Backend* backend();
};

}  // namespace engine
