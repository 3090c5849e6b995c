// A stream kept encoded plays exactly as its decoded twin, while its reader holds no more
// than a chunk of decoded frames. stereo_sweep.ogg: 2.5 s of a rising sweep on the left and
// a pulsing 440 Hz tone on the right, encoded with oggenc -q 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/base/log.h"

namespace {

constexpr const char* SWEEP = "tests/engine/audio/stereo_sweep.ogg";  // tests run in the project folder
constexpr int PULL = 1024;

// `frames` output frames of one voice on a mixer of its own, pulled as the frame loop does.
std::vector<float> play(engine::AudioMixer::Voice& voice, int frames, size_t* most_held = nullptr) {
    engine::AudioMixer mixer;
    mixer.add(voice);
    std::vector<float> out;
    for (int done = 0; done < frames; done += PULL) {
        std::vector<float> part = mixer.pull(PULL);
        out.insert(out.end(), part.begin(), part.end());
        if (most_held && voice.reader) *most_held = std::max(*most_held, voice.reader->held_frames());
    }
    return out;
}

}  // namespace

TEST(AudioReader, AnEncodedLoopSoundsLikeItsDecodedTwinAtAnyPitchAndAfterARestart) {
    auto encoded = engine::AudioStream::stream_ogg(SWEEP);
    auto decoded = engine::AudioStream::load_ogg(SWEEP);
    ASSERT_TRUE(encoded && decoded);
    EXPECT_TRUE(encoded->pcm.empty());
    EXPECT_EQ(encoded->ogg.size(), std::filesystem::file_size(SWEEP));
    EXPECT_EQ(encoded->frame_count(), decoded->frame_count());
    EXPECT_EQ(encoded->channels, 2);
    encoded->loop = decoded->loop = true;
    const int frames = 6 * engine::AudioMixer::RATE;  // past the join two or three times
    for (float pitch : {1.f, 1.5f, 0.75f}) {
        SCOPED_TRACE(pitch);
        engine::AudioMixer::Voice from_file{.stream = encoded, .pitch = pitch, .playing = true};
        engine::AudioMixer::Voice in_memory{.stream = decoded, .pitch = pitch, .playing = true};
        size_t most_held = 0;
        EXPECT_EQ(play(from_file, frames, &most_held), play(in_memory, frames));
        EXPECT_GT(most_held, 0u);
        EXPECT_LE(most_held, engine::AudioReader::CHUNK_FRAMES + 1);
        // play() starts again from the first frame.
        from_file.position = in_memory.position = 0;
        EXPECT_EQ(play(from_file, PULL * 4), play(in_memory, PULL * 4));
    }
}

TEST(AudioReader, AnEncodedOneShotEndsLikeItsTwinAndTheSilentVoiceLetsItsDecoderGo) {
    auto encoded = engine::AudioStream::stream_ogg(SWEEP);
    auto decoded = engine::AudioStream::load_ogg(SWEEP);
    ASSERT_TRUE(encoded && decoded);
    engine::AudioMixer::Voice from_file{.stream = encoded, .playing = true};
    engine::AudioMixer::Voice in_memory{.stream = decoded, .playing = true};
    const int frames = 3 * engine::AudioMixer::RATE;
    EXPECT_EQ(play(from_file, frames), play(in_memory, frames));
    EXPECT_TRUE(from_file.finished);
    EXPECT_FALSE(from_file.playing);
    EXPECT_EQ(from_file.reader, nullptr);
}

TEST(AudioReader, WhatIsNotOggVorbisIsNotKeptAndIsLogged) {
    const auto dir = std::filesystem::temp_directory_path() / ("audio_reader_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string junk = (dir / "junk.ogg").string();
    std::ofstream(junk) << "not a sound at all";
    for (const std::string& path : {junk, (dir / "missing.ogg").string()}) {
        engine::LogCapture log;
        EXPECT_FALSE(engine::AudioStream::stream_ogg(path)) << path;
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "AudioStream.stream_ogg")) << path;
    }
    std::filesystem::remove_all(dir);
}
