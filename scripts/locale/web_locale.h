#pragma once
// Ties the game's language to the hosting web page of a browser build: the page may call
// window.plimmSetLocale(code) to set the language, and is told the language and the menu
// of offered languages through window.plimmLocaleChanged(code, menu) whenever the game
// publishes it. Inert on builds without the "web" feature.

#include <functional>
#include <string>

class WebLocale {
public:
    static constexpr const char* JS_SET = "plimmSetLocale";
    static constexpr const char* JS_CHANGED = "plimmLocaleChanged";

    static bool available();
    // [{"code":"en","name":"English"}, ...] for the offered languages, compact.
    static std::string menu_json();
    // Trimmed and lower-cased when offered, else "".
    static std::string sanitize(const std::string& code);
    // Puts plimmSetLocale on the page; accepted codes go to on_change.
    static void install(std::function<void(const std::string&)> on_change);
    static void publish(const std::string& code);
    // The one-line script publish runs; both values are JSON literals.
    static std::string publish_script(const std::string& code);
};
