#pragma once
// The bridge to the web page that hosts a browser build: evaluate a script in the page,
// create functions the page can call, and set properties of the page's window object.
// Desktop builds have no page (`OS::web_page()` is null); tests install RecordingWebPage.

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using PageValue = nlohmann::json;  // a value crossing the bridge (JSON-shaped)

// A function the page can call. The page may call it only while this object lives.
class PageCallback {
public:
    using Handler = std::function<void(const std::vector<PageValue>& args)>;
    explicit PageCallback(Handler handler) : _handler(std::move(handler)) {}
    void call(const std::vector<PageValue>& args) const {
        if (_handler) _handler(args);
    }

private:
    Handler _handler;
};

class WebPage {
public:
    virtual ~WebPage() = default;

    // Runs a script in the page; its result, or nullopt when it failed or gave nothing.
    virtual std::optional<PageValue> eval(const std::string& script) = 0;
    // Whether the page offers a window object to hang properties on.
    virtual bool has_window() const = 0;
    virtual std::shared_ptr<PageCallback> create_callback(PageCallback::Handler handler) = 0;
    // window[name] = the callback (the page holds it weakly: keep the shared_ptr).
    virtual void set_window_callback(const std::string& name, std::shared_ptr<PageCallback> callback) = 0;
    virtual void set_window_property(const std::string& name, const PageValue& value) = 0;
};

}  // namespace engine
