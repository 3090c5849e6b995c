#include <emscripten.h>

#include "engine/base/src/browser_launch.h"

namespace engine {

namespace {

// Without an opener link back to the game's page. Such a tab comes back as no handle, so a
// blocked one cannot be told from one that opened.
EM_JS(void, open_tab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

}  // namespace

bool open_in_browser(const std::string&, const std::string& url) {
    open_tab(url.c_str());
    return true;
}

}  // namespace engine
