#pragma once
// Hands an address that OS::open_url accepted to the browser: on desktop through the opener
// program (xdg-open), in the web build to the page's own browser, in a new tab.

#include <string>

namespace engine {

bool open_in_browser(const std::string& opener, const std::string& url);

}  // namespace engine
