#include <emscripten.h>

#include "engine/base/log.h"
#include "engine/base/src/browser_launch.h"

namespace engine {

namespace {

// A blank tab first: a blocked one comes back as null (a tab opened with "noopener" comes back
// as null too, so it could not be told apart). The tab is then cut off from the game's page
// before it goes to the address.
// The body is JavaScript, not for the C++ formatter.
// clang-format off
EM_JS(int, open_tab, (const char* url), {
  let tab = null;
  try {
    tab = window.open("about:blank", "_blank");
  } catch (e) {
    tab = null;
  }
  if (!tab) return 0;
  try {
    tab.opener = null;
    tab.location.href = UTF8ToString(url);
    return 1;
  } catch (e) {
    try { tab.close(); } catch (e2) {}
    return 0;
  }
});
// clang-format on

}  // namespace

bool open_in_browser(const std::string&, const std::string& url) {
    if (open_tab(url.c_str())) return true;
    log_warning("OS.open_url: the browser opened no tab (a pop-up blocker?)");
    return false;
}

}  // namespace engine
