#pragma once
// A stand-in for the hosting web page, for tests: records every script the game runs,
// answers `eval` through a responder the test sets, keeps the window's properties, and
// lets the test call a window function as the page would.

#include <map>

#include "engine/base/web_page.h"

namespace engine {

class RecordingWebPage : public WebPage {
public:
    std::function<std::optional<PageValue>(const std::string& script)> responder;
    bool window = true;

    std::optional<PageValue> eval(const std::string& script) override {
        scripts.push_back(script);
        return responder ? responder(script) : std::nullopt;
    }
    bool has_window() const override { return window; }
    std::shared_ptr<PageCallback> create_callback(PageCallback::Handler handler) override {
        return std::make_shared<PageCallback>(std::move(handler));
    }
    void set_window_callback(const std::string& name, std::shared_ptr<PageCallback> callback) override {
        callbacks[name] = callback;
    }
    void set_window_property(const std::string& name, const PageValue& value) override { properties[name] = value; }

    // What the page does when its script calls window[name](args...); false when the
    // window holds no live function of that name.
    bool page_calls(const std::string& name, const std::vector<PageValue>& args) {
        auto it = callbacks.find(name);
        if (it == callbacks.end()) return false;
        auto callback = it->second.lock();
        if (!callback) return false;
        callback->call(args);
        return true;
    }

    std::vector<std::string> scripts;
    std::map<std::string, PageValue> properties;
    std::map<std::string, std::weak_ptr<PageCallback>> callbacks;
};

}  // namespace engine
