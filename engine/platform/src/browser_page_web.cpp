// The bridge to the hosting page (eval, page-callable functions, window properties) over
// Emscripten's JavaScript interface is not built yet: until it is, the game runs without a
// page, as on desktop (the language bridge and the web checkout do nothing).

#include "engine/platform/browser_page.h"

#include "engine/base/log.h"

namespace engine {

std::unique_ptr<WebPage> make_browser_page() {
    log_warning("BrowserPage: the page bridge is not built yet; the game runs without its page");
    return nullptr;
}

}  // namespace engine
