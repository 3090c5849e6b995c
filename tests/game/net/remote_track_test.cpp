// The music download against a real HTTP server on loopback, and the music player that
// waits for it when the track is not packaged.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "engine/base/file_util.h"
#include "engine/base/log.h"
#include "engine/base/os.h"
#include "engine/core/scene_tree.h"
#include "scripts/audio/music_player.h"
#include "scripts/net/remote_track.h"
#include "tests/support/loopback_server.h"
#include "tests/support/wait_bound.h"

namespace {

// Relative to the working directory. The same string serves as the game's asset path and as the
// file the server reads, so the tests must run from the folder that holds assets.
const std::string TRACK = "assets/music/brindel_nocturne.ogg";

std::string file_bytes(const std::string& path) {
    auto bytes = engine::read_text_file(path);
    // A missing file gives an empty string, so the server would then answer with an empty body.
    return bytes ? *bytes : "";
}

// A server with the track at /play/music/brindel_nocturne.ogg and a few bad answers.
class RemoteTrackTest : public ::testing::Test {
protected:
    RemoteTrackTest() {
        server.set_keep_alive_max_count(1);  // no idle connection keeps the server from stopping
        server.Get("/play/music/brindel_nocturne.ogg", [this](const httplib::Request&, httplib::Response& res) {
            ++track_requests;
            res.set_content(file_bytes(TRACK), "audio/ogg");
        });
        server.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            ++held_requests;
            // Holds the answer until the test lets go, but for 10,000 naps of 1 ms at most, so a
            // test that stops early does not block the server's thread for good.
            for (int i = 0; i < 10000 && !release_held; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            res.set_content(file_bytes(TRACK), "audio/ogg");
        });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "audio/ogg"); });
        server.Get("/junk", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not music</html>", "text/html");
        });
        // Larger than any answer of the server API, within the track's own cap.
        server.Get("/large", [](const httplib::Request&, httplib::Response& res) {
            // 6 << 20 is 6,291,456 bytes, well below the track's cap of 16,777,216, and the
            // content is not Ogg, so it arrives whole and fails later.
            res.set_content(std::string(6 << 20, 'o'), "audio/ogg");
        });
        server.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            // Sent in chunks, so no total length is announced and the client has to notice the
            // excess while receiving. The 64 MiB written at most are four times the cap, and a
            // failed write ends the loop once the client has hung up.
            res.set_chunked_content_provider("audio/ogg", [this](size_t, httplib::DataSink& sink) {
                const std::string chunk(64 << 10, 'o');
                for (size_t sent = 0; sent < (64u << 20) && !stop_endless && sink.write(chunk.data(), chunk.size());)
                    sent += chunk.size();
                sink.done();
                return true;
            });
        });
    }
    ~RemoteTrackTest() override {
        // Set before the members are destroyed, so a handler still sending sees it and returns
        // instead of holding up the server's stop.
        stop_endless = true;
        // The arguments are process-wide; an asset base left behind would make later music players
        // start downloads.
        engine::OS::set_cmdline_args(std::vector<std::string>{});
    }

    // Frames until `done` (bounded); the answer comes from another thread.
    template <class F>
    void run_until(F done) {
        // Each round steps the tree by 1/60 s and then sleeps 1 ms, which gives the network and
        // server threads time to work. Running out of the bound is not reported here, so callers
        // check their result afterwards.
        for (WaitBound bound; !done() && bound.more();) {
            tree.update(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    httplib::Server server;
    // Counters and flags are atomic, because the handlers run on the server's threads while the
    // test reads and sets them on its own.
    std::atomic<int> track_requests{0};
    std::atomic<int> held_requests{0};
    std::atomic<bool> release_held{false};  // /held answers once this is set
    std::atomic<bool> stop_endless{false};  // /endless stops sending once this is set
    // Declared after the server and the flags, and so destroyed before them: handlers must not
    // outlive what they use.
    LoopbackServer loop{server};
    // Declared last and so destroyed first, which takes the nodes and their running requests away
    // while the server still exists.
    engine::SceneTree tree;
};

struct Outcome {
    // Tells a null delivered once from no signal at all; the stream alone is null in both cases.
    int count = 0;
    engine::AudioStreamRef stream;
};

}  // namespace

TEST(RemoteTrackUrl, TheLastAssetBaseWinsAndOnlyAssetsResolve) {
    struct Case {
        std::vector<std::string> args;
        std::string path, url;
    } cases[] = {
        {{"--server=http://10.0.0.2:8080", "--asset-base=https://cats.example/play/"},
         TRACK,
         "https://cats.example/play/music/brindel_nocturne.ogg"},
        {{"--asset-base=https://cats.example/play///"}, TRACK, "https://cats.example/play/music/brindel_nocturne.ogg"},
        {{"--server=http://10.0.0.2:8080"}, TRACK, ""},
        {{}, TRACK, ""},
        {{"--asset-base=https://a.example/", "--asset-base=https://b.example/web"},
         TRACK,
         "https://b.example/web/music/brindel_nocturne.ogg"},
        {{"--asset-base=https://a.example/", "--asset-base="}, TRACK, ""},
        {{"--asset-base=https://a.example/"}, "music/brindel_nocturne.ogg", ""},
        {{"--asset-base=https://a.example/"}, "locale/strings.csv", ""},
        {{"--asset-base=https://a.example"}, "assets/sfx/click.ogg", "https://a.example/sfx/click.ogg"},
    };
    for (const Case& c : cases) EXPECT_EQ(RemoteTrack::url_for(c.path, c.args), c.url) << c.path;
}

// Kept encoded, as the packaged track: decoded whole it would hold 10 MB for the whole run.
TEST_F(RemoteTrackTest, ADownloadedTrackArrivesOnceKeptEncoded) {
    auto& remote = tree.root().add_child(std::make_unique<RemoteTrack>());
    Outcome got;
    remote.loaded.connect([&](engine::AudioStreamRef s) { ++got.count, got.stream = s; });
    remote.fetch(RemoteTrack::url_for(TRACK, {"--asset-base=" + loop.url("/play/")}));
    run_until([&] { return got.count > 0; });
    ASSERT_EQ(got.count, 1);
    ASSERT_TRUE(got.stream);
    EXPECT_EQ(got.stream->channels, 2);
    EXPECT_GT(got.stream->length_seconds(), 40.0);
    // No decoded samples, and as many encoded bytes as the file has: the stream holds the download
    // as it came and is decoded while playing.
    EXPECT_TRUE(got.stream->pcm.empty());
    EXPECT_EQ(got.stream->ogg.size(), std::filesystem::file_size(TRACK));
    EXPECT_EQ(track_requests.load(), 1);
}

TEST_F(RemoteTrackTest, FailuresEndInOneNullAndAWarning) {
    struct Case {
        std::string url;
        std::string logged;  // "" when nothing is logged
    } cases[] = {
        {loop.url("/missing.ogg"), "fetch failed (0/404) for " + loop.url("/missing.ogg")},
        {loop.url("/empty"), "fetch failed (0/200) for " + loop.url("/empty")},
        {"http://127.0.0.1:1/track.ogg", "RemoteTrack: fetch failed ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        engine::LogCapture log;
        auto& remote = tree.root().add_child(std::make_unique<RemoteTrack>());
        Outcome got;
        remote.loaded.connect([&](engine::AudioStreamRef s) { ++got.count, got.stream = s; });
        remote.fetch(c.url);
        run_until([&] { return got.count > 0; });
        // One more frame after the first signal, so that a second one would show up in the count.
        tree.update(1.0 / 60);
        EXPECT_EQ(got.count, 1);
        EXPECT_FALSE(got.stream);
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.logged));
        // Frees the node before the next case, so that its request and signal cannot reach into
        // the following round.
        remote.queue_free();
        tree.update(1.0 / 60);
    }
}

// The track has a cap of its own, above the one of every other answer: a body past the
// API's cap still arrives (and is then judged as music), an endless one fails cleanly.
TEST_F(RemoteTrackTest, TheTrackHasItsOwnCapOnTheAnswersSize) {
    for (const std::string path : {"/large", "/endless"}) {
        SCOPED_TRACE(path);
        engine::LogCapture log;
        auto& remote = tree.root().add_child(std::make_unique<RemoteTrack>());
        Outcome got;
        remote.loaded.connect([&](engine::AudioStreamRef s) { ++got.count, got.stream = s; });
        remote.fetch(loop.url(path));
        run_until([&] { return got.count > 0; });
        EXPECT_EQ(got.count, 1);
        EXPECT_FALSE(got.stream);
        // Both paths end in one null, so only the log tells them apart: the endless body is
        // stopped by the cap, while the large one reaches the decoder and is refused there.
        const bool capped = path == "/endless";
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, "RemoteTrack: fetch failed (23/0) for " + loop.url(path)),
                  capped);
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, "cap of 16777216 bytes"), capped);
        EXPECT_EQ(log.contains(engine::LogLevel::Error, "AudioStream.keep_ogg"), !capped);  // it got the bytes
        remote.queue_free();
        tree.update(1.0 / 60);
    }
}

TEST_F(RemoteTrackTest, BytesThatAreNotOggVorbisGiveNull) {
    engine::LogCapture log;
    auto& remote = tree.root().add_child(std::make_unique<RemoteTrack>());
    Outcome got;
    remote.loaded.connect([&](engine::AudioStreamRef s) { ++got.count, got.stream = s; });
    // The transfer itself succeeds with status 200. The failure comes from reading the bytes as
    // music, which is why an error of the audio code is expected and not a fetch warning.
    remote.fetch(loop.url("/junk"));
    run_until([&] { return got.count > 0; });
    EXPECT_EQ(got.count, 1);
    EXPECT_FALSE(got.stream);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "AudioStream.keep_ogg"));
}

TEST_F(RemoteTrackTest, AnEmptyAddressOrASecondFetchEmitsNullAtOnce) {
    auto& remote = tree.root().add_child(std::make_unique<RemoteTrack>());
    std::vector<bool> got;
    remote.loaded.connect([&](engine::AudioStreamRef s) { got.push_back(s != nullptr); });
    remote.fetch("");
    // No frame has run yet, so the null was emitted inside the call; a listener has to be
    // connected before fetch.
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_EQ(remote.child_count(), 0);  // no request was made

    remote.fetch(loop.url("/play/music/brindel_nocturne.ogg"));
    remote.fetch(loop.url("/play/music/brindel_nocturne.ogg"));  // the first still runs
    // The second call is turned away with a null of its own while the first goes on and still
    // delivers. A null therefore does not say that the running download has failed.
    EXPECT_EQ(got, (std::vector<bool>{false, false}));
    run_until([&] { return got.size() == 3; });
    EXPECT_EQ(got, (std::vector<bool>{false, false, true}));
}

TEST_F(RemoteTrackTest, FreedBeforeTheAnswerItEmitsNothing) {
    auto& remote = tree.root().add_child(std::make_unique<RemoteTrack>());
    int count = 0;
    remote.loaded.connect([&](engine::AudioStreamRef) { ++count; });
    remote.fetch(loop.url("/held"));
    // Waits until the server has the request in hand, so the node is freed in the middle of a
    // download and not before it started.
    run_until([&] { return held_requests.load() > 0; });
    ASSERT_EQ(held_requests.load(), 1);
    remote.queue_free();
    tree.update(1.0 / 60);
    // Released after the node is gone. The server now sends a complete, valid track, so a signal
    // that got through would be counted in the frames that follow.
    release_held = true;
    for (int i = 0; i < 30; ++i) tree.update(1.0 / 60);
    EXPECT_EQ(count, 0);
}

TEST_F(RemoteTrackTest, AnUnpackagedTrackIsDownloadedOnceAndStartsOnArrivalWhenAskedFor) {
    engine::OS::set_cmdline_args(std::vector<std::string>{"game", "--asset-base=" + loop.url("/play/")});
    auto player = std::make_unique<MusicPlayer>();
    // Set while the test still owns the player: whether to download is settled when the node joins
    // the tree, so a later change would come too late.
    player->track_in_pack = false;
    MusicPlayer& music = tree.root().add_child(std::move(player));
    ASSERT_NE(music.remote_track(), nullptr);
    // Asked for before there is a track. The wish is remembered while both players stay silent,
    // and the arrival of the track then starts the music without another call.
    music.play_menu();
    EXPECT_FALSE(music.player(0)->is_playing());
    EXPECT_FALSE(music.player(1)->is_playing());
    run_until([&] { return music.track() != nullptr; });
    ASSERT_TRUE(music.track());
    EXPECT_TRUE(music.track()->loop);
    EXPECT_TRUE(music.player(music.active())->is_playing());
    EXPECT_EQ(music.player(music.active())->stream(), music.track());
    // 80 frames are about 1.33 s, time for the volume to reach its menu level.
    for (int i = 0; i < 80; ++i) tree.update(1.0 / 60);
    EXPECT_FLOAT_EQ(music.player(music.active())->volume_db(), MusicPlayer::MENU_VOLUME_DB);
    // Asking to play and the arrival itself must not set off another download.
    EXPECT_EQ(track_requests.load(), 1);
}

TEST_F(RemoteTrackTest, WithoutAnAssetBaseThereIsNoMusicAndRequestsStayQuiet) {
    engine::LogCapture log;
    auto player = std::make_unique<MusicPlayer>();
    player->track_in_pack = false;
    MusicPlayer& music = tree.root().add_child(std::move(player));
    music.play_for_level(0);
    // Switching music on is a second chance to start something; with no track and no address both
    // requests have to pass without effect.
    music.set_enabled(true);
    for (int i = 0; i < 10; ++i) tree.update(1.0 / 60);
    EXPECT_FALSE(music.track());
    EXPECT_FALSE(music.player(0)->is_playing() || music.player(1)->is_playing());
    EXPECT_EQ(track_requests.load(), 0);
}
