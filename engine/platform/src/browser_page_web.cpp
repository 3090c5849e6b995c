// The hosting page as the engine's WebPage, over Emscripten's JavaScript interface. Values
// cross as JSON text; a text the page hands over waits in the page until the program has
// made room for it and copied it (no memory is allocated from the page's side).

#include <emscripten.h>

#include <map>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/browser_page.h"

namespace engine {

namespace {

// The page's callbacks by id; the page holds them weakly, as the interface says.
std::map<int, std::weak_ptr<PageCallback>>& callbacks() {
    static std::map<int, std::weak_ptr<PageCallback>> table;
    return table;
}

// The bodies are JavaScript, not for the C++ formatter.
// clang-format off
// The script's result as JSON text kept for page_take_text; its size in bytes, or -1 when it
// threw or gave nothing JSON can hold (undefined, a function).
EM_JS(int, page_eval, (const char* script), {
  try {
    const json = JSON.stringify((0, eval)(UTF8ToString(script)));
    if (json === undefined) return -1;
    Module.pageText = json;
    return lengthBytesUTF8(json);
  } catch (e) {
    console.warn('A script of the game failed in the page: ' + e);
    return -1;
  }
});

EM_JS(void, page_take_text, (char* out, int size), {
  stringToUTF8(Module.pageText, out, size + 1);
  Module.pageText = "";
});

EM_JS(int, page_has_window, (), { return typeof window === 'object' && window !== null ? 1 : 0; });

// window[name] calls the program with its arguments as a JSON array.
EM_JS(void, page_set_callback, (const char* name, int id), {
  window[UTF8ToString(name)] = function() {
    let json;
    try {
      json = JSON.stringify(Array.from(arguments));
    } catch (e) {
      return;  // arguments JSON cannot hold are no call the game understands
    }
    Module.pageText = json;
    _engine_page_call(id, lengthBytesUTF8(json));
  };
});

EM_JS(void, page_set_property, (const char* name, const char* json), {
  window[UTF8ToString(name)] = JSON.parse(UTF8ToString(json));
});
// clang-format on

std::string take_text(int size) {
    std::vector<char> buffer(size_t(size) + 1);
    page_take_text(buffer.data(), size);
    return std::string(buffer.data(), size_t(size));
}

class BrowserPage : public WebPage {
public:
    std::optional<PageValue> eval(const std::string& script) override {
        const int size = page_eval(script.c_str());
        if (size < 0) return std::nullopt;
        PageValue value = PageValue::parse(take_text(size), nullptr, false);
        if (value.is_discarded()) return std::nullopt;
        return value;
    }

    bool has_window() const override { return page_has_window() != 0; }

    std::shared_ptr<PageCallback> create_callback(PageCallback::Handler handler) override {
        auto callback = std::make_shared<PageCallback>(std::move(handler));
        callbacks()[_next_id++] = callback;
        return callback;
    }

    void set_window_callback(const std::string& name, std::shared_ptr<PageCallback> callback) override {
        for (const auto& [id, kept] : callbacks())
            if (callback && kept.lock() == callback) {
                page_set_callback(name.c_str(), id);
                return;
            }
        log_error("BrowserPage: %s is not a callback of this page", name.c_str());
    }

    void set_window_property(const std::string& name, const PageValue& value) override {
        page_set_property(name.c_str(), value.dump().c_str());
    }

private:
    int _next_id = 1;
};

}  // namespace

std::unique_ptr<WebPage> make_browser_page() { return std::make_unique<BrowserPage>(); }

}  // namespace engine

// The page calls a callback: its arguments wait as JSON text of `size` bytes.
extern "C" EMSCRIPTEN_KEEPALIVE void engine_page_call(int id, int size) {
    using namespace engine;
    PageValue args = PageValue::parse(take_text(size), nullptr, false);
    auto it = callbacks().find(id);
    if (it == callbacks().end() || !args.is_array()) return;
    std::shared_ptr<PageCallback> callback = it->second.lock();
    if (!callback) {
        callbacks().erase(it);
        return;
    }
    callback->call(std::vector<PageValue>(args.begin(), args.end()));
}
