/*
 * Builds a download address from the command line, fetches it through one reused request child and
 * emits the outcome in `loaded`. A download that cannot start emits from inside `fetch` itself, so
 * listeners must connect before calling it. Otherwise a coroutine waits for the answer and
 * `_finish` judges it.
 */
#include "scripts/net/remote_track.h"

#include "engine/base/log.h"

#include "engine/net/http_request_node.h"

std::string RemoteTrack::url_for(const std::string& res_path, const std::vector<std::string>& cmdline) {
    const std::string prefix = ARG_PREFIX;
    std::string base;
    for (const std::string& arg : cmdline) {
        if (arg.rfind(prefix, 0) != 0) continue;
        // A later argument replaces an earlier one. With "--asset-base=/cdn/" the base is "/cdn",
        // and "assets/music/a.ogg" becomes "/cdn/music/a.ogg".
        base = arg.substr(prefix.size());
        while (!base.empty() && base.back() == '/') base.pop_back();
    }
    const std::string assets = ASSET_PREFIX;
    if (base.empty() || res_path.rfind(assets, 0) != 0) return "";
    return base + "/" + res_path.substr(assets.size());
}

void RemoteTrack::fetch(const std::string& url) {
    if (url.empty()) {
        loaded.emit(nullptr);
        return;
    }
    if (!_request) _request = &add_child(std::make_unique<engine::HttpRequestNode>());
    if (!_request->request({.url = url, .max_body_bytes = MAX_TRACK_BYTES})) {
        engine::log_warning("RemoteTrack: cannot start the download of %s", url.c_str());
        loaded.emit(nullptr);
        return;
    }
    // The wait goes on after `fetch` returns; the coroutine holds its own copy of the address for
    // the log line.
    _await_answer(url);
}

// Awaits the child's signal: freeing this node frees the child and cancels the wait.
engine::Task<> RemoteTrack::_await_answer(std::string url) {
    engine::Ref<RemoteTrack> self(this);
    engine::HttpAnswer answer = co_await _request->request_completed;
    if (!self) co_return;
    _finish(answer, url);
}

void RemoteTrack::_finish(const engine::HttpAnswer& answer, const std::string& url) {
    // An empty body counts as a failure even with status 200.
    if (answer.result != 0 || answer.status < 200 || answer.status > 299 || answer.body.empty()) {
        engine::log_warning("RemoteTrack: fetch failed (%d/%d) for %s", answer.result, answer.status, url.c_str());
        loaded.emit(nullptr);
        return;
    }
    loaded.emit(engine::AudioStream::keep_ogg(answer.body));
}
