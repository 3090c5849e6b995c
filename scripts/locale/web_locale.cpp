/*
 * Carries language changes both ways between the game and the web page around it. A call from the
 * page goes through on_page_call(), which passes only an offered code to the game's handler;
 * publish() answers by running a small script in the page. The handler and the page callback live
 * in one process-wide Bridge, so a second install() replaces the first.
 */
#include "scripts/locale/web_locale.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/base/os.h"
#include "engine/base/web_page.h"
#include "scripts/locale/locale.h"

namespace {

// Kept for the whole process: the page may call the callback at any time.
struct Bridge {
    std::function<void(const std::string&)> on_change;
    std::shared_ptr<engine::PageCallback> callback;
};

Bridge& bridge() {
    static Bridge b;
    return b;
}

// The page may pass anything: a call without arguments, with a non-string or with a code that is
// not offered is dropped silently.
void on_page_call(const std::vector<engine::PageValue>& args) {
    if (args.empty() || !bridge().on_change) return;
    if (!args[0].is_string()) return;
    std::string code = WebLocale::sanitize(args[0].get<std::string>());
    if (!code.empty()) bridge().on_change(code);
}

}  // namespace

bool WebLocale::available() { return engine::OS::has_feature("web"); }

std::string WebLocale::menu_json() {
    // Starts as an explicit array, so that an empty list would print as [] and not as null.
    nlohmann::json menu = nlohmann::json::array();
    for (const std::string& code : Locale::offered()) menu.push_back({{"code", code}, {"name", Locale::endonym(code)}});
    return menu.dump();
}

// " DE\n" becomes "de". Lower-casing suffices for the match because the codes in LOCALES are all
// lower case.
std::string WebLocale::sanitize(const std::string& code) {
    size_t a = code.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = code.find_last_not_of(" \t\r\n");
    std::string c = code.substr(a, b - a + 1);
    std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return Locale::is_offered(c) ? c : "";
}

void WebLocale::install(std::function<void(const std::string&)> on_change) {
    if (!available()) return;
    engine::WebPage* page = engine::OS::web_page();
    if (!page || !page->has_window()) return;
    // Stored before the callback is put on the page, so that the first call finds its handler.
    bridge().on_change = std::move(on_change);
    bridge().callback = page->create_callback(on_page_call);
    page->set_window_callback(JS_SET, bridge().callback);
}

std::string WebLocale::publish_script(const std::string& code) {
    // dump() escapes quotes, backslashes and control characters, and "</" cannot appear in
    // codes the game offers; nothing the page or a player sends can leave the two literals.
    std::string fn = std::string("window.") + JS_CHANGED;
    // The typeof test makes the script do nothing while the page has not defined the function.
    return "if (typeof " + fn + " === 'function') { " + fn + "(" + nlohmann::json(code).dump() + ", " + menu_json() +
           "); }";
}

void WebLocale::publish(const std::string& code) {
    if (!available()) return;
    if (engine::WebPage* page = engine::OS::web_page()) page->eval(publish_script(code));
}
