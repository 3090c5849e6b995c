#pragma once
// Fetches the music track over HTTP for builds whose packaged data lacks it (the web
// build): the address comes from the "--asset-base=" argument, the answer is checked to be
// Ogg Vorbis, kept encoded (decoded as it plays) and handed over in `loaded` (nullptr on any
// failure). One download per node.
//
//   std::string url = RemoteTrack::url_for(MusicPlayer::TRACK_PATH, engine::OS::cmdline_args());
//   track.loaded.connect(this, [this](engine::AudioStreamRef stream) { ... });
//   track.fetch(url);

#include <string>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"

namespace engine {
class HttpRequestNode;
struct HttpAnswer;
}  // namespace engine

class RemoteTrack : public engine::Node {
public:
    static constexpr const char* ARG_PREFIX = "--asset-base=";
    static constexpr const char* ASSET_PREFIX = "assets/";  // packaged asset paths start here
    // The track is the largest answer the game takes: 16 MiB holds minutes of Ogg Vorbis.
    static constexpr size_t MAX_TRACK_BYTES = 16 << 20;

    // The download address of a packaged asset path, or "" when there is none.
    static std::string url_for(const std::string& res_path, const std::vector<std::string>& cmdline);

    // Exactly one `loaded` follows, unless this node is freed before the answer.
    void fetch(const std::string& url);

    engine::Signal<engine::AudioStreamRef> loaded;

private:
    engine::Task<> _await_answer(std::string url);
    void _finish(const engine::HttpAnswer& answer, const std::string& url);

    engine::HttpRequestNode* _request = nullptr;  // our child, made at the first fetch
};
