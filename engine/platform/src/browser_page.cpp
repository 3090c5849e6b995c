#include "engine/platform/browser_page.h"

namespace engine {

std::unique_ptr<WebPage> make_browser_page() { return nullptr; }  // no page hosts a desktop program

}  // namespace engine
