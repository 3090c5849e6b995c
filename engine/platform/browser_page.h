#pragma once
// The page that hosts the web build, as the engine's WebPage: scripts evaluated in the page,
// functions the page can call, properties of its window. Null outside the browser; the
// program installs it at start-up with OS::set_web_page.
//
//   static std::unique_ptr<engine::WebPage> page = engine::make_browser_page();
//   engine::OS::set_web_page(page.get());

#include <memory>

#include "engine/base/web_page.h"

namespace engine {

std::unique_ptr<WebPage> make_browser_page();

}  // namespace engine
